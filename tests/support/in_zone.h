// Runs the rest of a scope in a time zone, and tells whether a named zone
// is installed. Named zones ("Europe/Amsterdam") come from tzdata, which
// scripts/install-deps.sh installs; without the zone's file the C library
// quietly keeps to UTC, so a test that needs one skips when it is missing.
// POSIX forms ("CST-8", "UTC") need no file.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace test_support {

class InZone {
 public:
  explicit InZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~InZone() {
    had_ ? ::setenv("TZ", saved_.c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
  }
  InZone(const InZone&) = delete;
  InZone& operator=(const InZone&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

// The first of the zones whose file is missing, or empty when all are there.
inline std::string missing_zone(std::initializer_list<const char*> zones) {
  const char* dir = std::getenv("TZDIR");
  const std::string folder = dir && *dir ? dir : "/usr/share/zoneinfo";
  for (const char* zone : zones) {
    struct stat st {};
    if (std::string(zone).find('/') != std::string::npos && ::stat((folder + "/" + zone).c_str(), &st) != 0) return zone;
  }
  return {};
}

}  // namespace test_support

// Skips the test when one of the zones is not installed.
#define SKIP_WITHOUT_ZONES(...)                                                                           \
  if (const std::string missing = test_support::missing_zone({__VA_ARGS__}); !missing.empty())            \
  GTEST_SKIP() << "time zone " << missing << " is not installed (tzdata; scripts/install-deps.sh installs it)"
