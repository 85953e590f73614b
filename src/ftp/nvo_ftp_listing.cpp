// Directory listings of the session object: two iterators, one for the
// remote and one for the local current directory, each giving one file
// info record ("name?size?yyyy.mm.dd hh:mm:ss") a call and "?" at the end.
#include <algorithm>
#include <array>

#include "ftp/nvo_ftp.h"
#include "ftp/remote_find.h"
#include "platform/kernel32/kernel32.h"

namespace ftp {

namespace {

// The attribute values that count as a folder: a fixed list, compared for
// equality, so that other combinations with the folder bit list as files.
constexpr std::array<uint32_t, 13> kFolderAttributes = {16, 17, 18, 20, 21, 22, 23, 48, 49, 50, 52, 53, 2066};

win32_find_data from_local(const platform::kernel32::FindData& d) {
  win32_find_data r;
  r.dwfileattributes = d.attributes;
  r.ftlastwritetime = filetime::from(d.last_write_time);
  r.nfilesizehigh = static_cast<uint32_t>(d.size >> 32);
  r.nfilesizelow = static_cast<uint32_t>(d.size);
  r.cfilename = d.name;
  return r;
}

// The calendar fields of a time that is already a clock reading.
platform::text::DateTime clock_reading(const filetime& reading) {
  auto st = platform::kernel32::file_time_to_system_time(reading.value());
  if (!st) return {1601, 1, 1, 0, 0, 0};
  return {st->year, st->month, st->day, st->hour, st->minute, st->second};
}

// A mask names entries of the current folder only.
bool is_plain_mask(std::string_view mask) { return mask.find_first_of("/\\") == std::string_view::npos; }

}  // namespace

std::string nvo_ftp::of_markfileinfo(const win32_find_data& astr_data) {
  std::string info;
  // The name, two separators, a size of up to 20 digits and the time.
  info.reserve(astr_data.cfilename.size() + 2 * kRecordSeparator.size() + 20 + 19);
  info += astr_data.cfilename;
  info += kRecordSeparator;
  bool folder = std::find(kFolderAttributes.begin(), kFolderAttributes.end(), astr_data.dwfileattributes) !=
                kFolderAttributes.end();
  if (folder) {
    info += "-1";
  } else {
    uint64_t size = (uint64_t{astr_data.nfilesizehigh} << 32) | astr_data.nfilesizelow;
    info += std::to_string(size);
  }
  info += kRecordSeparator;
  platform::text::append_datetime(info, astr_data.time_is_reading ? clock_reading(astr_data.ftlastwritetime)
                                                                 : of_filetime2systemtime(astr_data.ftlastwritetime));
  return info;
}

platform::text::DateTime nvo_ftp::of_filetime2systemtime(const filetime& astr_filetime) {
  // A zero time is no time at all (a listing gave none): it shows as the
  // first instant, 1601.01.01 00:00:00, in every zone, not moved by the
  // zone's 1601 offset. Other times are shown on the machine's clock.
  if (astr_filetime.value() == 0) return {1601, 1, 1, 0, 0, 0};
  uint64_t local = platform::kernel32::file_time_to_local_file_time(astr_filetime.value());
  auto st = platform::kernel32::file_time_to_system_time(local);
  if (!st) return {1601, 1, 1, 0, 0, 0};
  return {st->year, st->month, st->day, st->hour, st->minute, st->second};
}

std::string nvo_ftp::uf_remotefilelist(const std::string& as_filemask) {
  if (il_findfile != 0) return uf_ftpfindnextfile();
  return uf_ftpfindfirstfile(as_filemask);
}

std::string nvo_ftp::uf_localfilelist(const std::string& as_filemask) {
  if (il_localfindfile != 0) return uf_findnextfile();
  return uf_findfirstfile(as_filemask);
}

std::string nvo_ftp::uf_ftpfindfirstfile(const std::string& as_filemask) {
  ib_remotelistbroken = true;
  if (!of_ftpconnect()) return std::string(kEndOfList);
  if (il_findfile != 0) return std::string(kEndOfList);
  win32_find_data data;
  il_findfile = remote_find_first(il_netconn, as_filemask, data);
  if (il_findfile == 0) {
    ib_remotelistbroken = remote_find_failed();
    return std::string(kEndOfList);
  }
  ib_remotelistbroken = false;
  return of_markfileinfo(data);
}

std::string nvo_ftp::uf_ftpfindnextfile() {
  if (il_findfile == 0) {
    show_notice("不能确定文件的位置。");
    return std::string(kEndOfList);
  }
  win32_find_data data;
  if (!remote_find_next(il_findfile, data)) {
    ib_remotelistbroken = remote_find_failed();
    return std::string(kEndOfList);
  }
  return of_markfileinfo(data);
}

std::string nvo_ftp::uf_findfirstfile(const std::string& as_filemask) {
  release_local_find();
  ib_locallistbroken = false;
  if (!is_plain_mask(as_filemask)) return std::string(kEndOfList);
  platform::kernel32::FindData found;
  il_localfindfile = platform::kernel32::find_first_file(as_filemask, found);
  if (il_localfindfile == 0) {
    ib_locallistbroken = platform::kernel32::find_failed();
    return std::string(kEndOfList);
  }
  return of_markfileinfo(from_local(found));
}

std::string nvo_ftp::uf_findnextfile() {
  if (il_localfindfile == 0) {
    show_notice("不能确定本地文件的位置。");
    return std::string(kEndOfList);
  }
  platform::kernel32::FindData found;
  if (!platform::kernel32::find_next_file(il_localfindfile, found)) {
    ib_locallistbroken = platform::kernel32::find_failed();
    return std::string(kEndOfList);
  }
  return of_markfileinfo(from_local(found));
}

void nvo_ftp::uf_resetremotefind() { release_remote_find(); }

void nvo_ftp::uf_resetlocalfind() { release_local_find(); }

// A forgotten search is released at once, so long sessions hold no stale
// searches; the iterators behave as if it had only been forgotten.
void nvo_ftp::release_remote_find() {
  if (il_findfile != 0) remote_find_close(il_findfile);
  il_findfile = 0;
}

void nvo_ftp::release_local_find() {
  if (il_localfindfile != 0) platform::kernel32::find_close(il_localfindfile);
  il_localfindfile = 0;
}

}  // namespace ftp
