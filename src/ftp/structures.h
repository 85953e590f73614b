// The library's records, with the fields and widths of the platform records
// of the same meaning.
#pragma once

#include <cstdint>
#include <string>

namespace ftp {

// A count of 100-nanosecond intervals since 1601-01-01 00:00 UTC, in halves.
struct filetime {
  uint32_t dwlowdatetime = 0;
  uint32_t dwhighdatetime = 0;
  uint64_t value() const { return (uint64_t{dwhighdatetime} << 32) | dwlowdatetime; }
  static filetime from(uint64_t v) { return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)}; }
};

// One directory entry as the searches give it. The name is held whole, in
// UTF-8, instead of the platform's fixed 260-byte field.
struct win32_find_data {
  uint32_t dwfileattributes = 0;
  filetime ftcreationtime;
  filetime ftlastaccesstime;
  filetime ftlastwritetime;
  uint32_t nfilesizehigh = 0;
  uint32_t nfilesizelow = 0;
  uint32_t dwreserved0 = 0;
  uint32_t dwreserved1 = 0;
  std::string cfilename;
  std::string calternate;
  // Set for a remote LIST time: the server's clock reading, shown as it
  // reads, where every other time is UTC and shown on this machine's clock.
  bool time_is_reading = false;
};

// Calendar fields of a time.
struct systemtime {
  int16_t wyear = 0;
  int16_t wmonth = 0;
  int16_t wdayofweek = 0;
  int16_t wday = 0;
  int16_t whour = 0;
  int16_t wminute = 0;
  int16_t wsecond = 0;
  int16_t wmilliseconds = 0;
};

// Passed with every field 0 (default security, not inheritable) when the
// folder-creation button creates a folder.
struct security_attributes {
  int64_t nlength = 0;
  int32_t lpsecuritydescriptor = 0;
  int32_t binherithandle = 0;
};

// Declared for hosts; nothing in the library uses these two.
struct str_hostent {
  uint32_t h_name = 0;
  uint32_t h_aliases = 0;
  uint16_t h_addrtype = 0;
  uint16_t h_length = 0;
  uint32_t h_addrlist = 0;
};

struct str_wsadata {
  uint16_t wversion = 0;
  uint16_t whighversion = 0;
  char szdescription[257] = {};
  char szsystemstatus[129] = {};
  uint16_t imaxsockets = 0;
  uint16_t imaxudpdg = 0;
  std::string lpvendorinfo;
};

}  // namespace ftp
