// Tests of the transfer windows: each runs headless in a fresh temporary
// folder as the process's current directory (the local pane's folder,
// where Ftp.Dat lives), with the runtime reset and the settings taken from
// an empty file of its own, so every configuration value is its default
// unless the test sets it (and the per-user key file is its own too).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel32/kernel32.h"
#include "platform/protect/protect.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "platform/wininet/connected_state.h"
#include "platform/text/text.h"
#include "support/temp_dir.h"

namespace transfer_test {

namespace rt = platform::runtime;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    platform::settings::use_file((config_ / "settings.ini").string());
    ::setenv("FTPWIN_KEYFILE", (config_ / "protect.key").c_str(), 1);
    platform::settings::set_override("Ftp", "ConnectTimeout", "3");
    platform::settings::set_override("Ftp", "ReplyTimeout", "5");
    platform::settings::set_override("Ftp", "DataTimeout", "5");
    previous_ = platform::kernel32::get_current_directory().value_or("C:\\");
    folder_ = platform::kernel32::windows_path(dir_.path().string()).value();
    ASSERT_TRUE(platform::kernel32::set_current_directory(folder_));
  }
  void TearDown() override {
    platform::kernel32::set_current_directory(previous_);
    platform::kernel32::set_share_map({});
    platform::settings::clear_overrides();
    platform::settings::use_file("");
    platform::wininet::set_connected_state_source({});
    ::unsetenv("FTPWIN_KEYFILE");
    rt::runtime().reset();
  }

  // Ftp.Dat in the test's folder, line by line, as UTF-8 ("\r\n" line ends).
  std::vector<std::string> ftp_dat_lines() const {
    const std::string bytes = platform::text::gb18030_to_utf8_lossy(test_support::read_file(dir_ / "Ftp.Dat"));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find("\r\n", start);
      if (end == std::string::npos) end = bytes.size();
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  bool ftp_dat_exists() const { return std::filesystem::exists(dir_ / "Ftp.Dat"); }
  // Writes Ftp.Dat as a person or an older program would have left it.
  void write_ftp_dat(const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    test_support::write_file(dir_ / "Ftp.Dat", platform::text::utf8_to_gb18030(text).value());
  }

  // The texts of the boxes shown so far.
  static std::vector<std::string> box_texts() {
    std::vector<std::string> texts;
    for (const auto& box : rt::runtime().boxes.shown()) texts.push_back(box.text);
    return texts;
  }

  test_support::TempDir dir_;
  test_support::TempDir config_;
  std::string folder_;  // the test folder's Windows-style path
  std::string previous_;
};

// Compares Ftp.Dat's lines with the expected ones. An expected line
// "PassWord=<digest of X>" stands for a PassWord holding a digest of X.
inline ::testing::AssertionResult lines_match(const std::vector<std::string>& actual,
                                              const std::vector<std::string>& expected) {
  const std::string digest_mark = "PassWord=<digest of ";
  std::ostringstream shown;
  for (const auto& line : actual) shown << "\n  " << line;
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " lines, expected " << expected.size() << ":"
                                         << shown.str();
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const std::string& want = expected[i];
    bool same = actual[i] == want;
    if (want.starts_with(digest_mark) && want.ends_with(">")) {
      const std::string password = want.substr(digest_mark.size(), want.size() - digest_mark.size() - 1);
      const std::string stored = actual[i].starts_with("PassWord=") ? actual[i].substr(9) : "";
      same = platform::protect::is_digest(stored) && platform::protect::digest_matches(stored, password);
    }
    if (!same)
      return ::testing::AssertionFailure() << "line " << i + 1 << " is \"" << actual[i] << "\", expected \"" << want
                                           << "\":" << shown.str();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace transfer_test
