// The FTP session object of a transfer window: one FTP session at a time,
// the listings of the remote and the local current directory as file info
// records, single-file get, put and delete, and the local file, shell and
// INI services the windows need, so that no window calls the platform.
//
// Every operation blocks until it is done and reports failure by a neutral
// result (0, false, "?" or ""), never by an exception.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ftp/structures.h"
#include "platform/text/text.h"

namespace ftp {

// The end-of-list value: what a listing call gives when there is no
// (further) record, also when the listing could not be made.
inline constexpr std::string_view kEndOfList = "?";
// What a current-folder query (uf_getcurrentdir, uf_ftpgetcurrentdir) gives
// when it fails: the same "?" as the end of a listing, named for what it
// means there.
inline constexpr std::string_view kUnknownFolder = kEndOfList;
// The separator of a file info record's fields.
inline constexpr std::string_view kRecordSeparator = "?";

class nvo_ftp {
 public:
  nvo_ftp();
  ~nvo_ftp();
  nvo_ftp(const nvo_ftp&) = delete;
  nvo_ftp& operator=(const nvo_ftp&) = delete;

  // Session and remote operations.
  int32_t uf_ftpconnect(const std::string& as_servername, const std::string& as_username,
                        const std::string& as_password, int32_t ai_port);
  bool uf_internetclose();
  bool uf_ftpsetcurrentdir(const std::string& as_currentdir);
  // As uf_ftpsetcurrentdir, but a folder the server refuses shows no box:
  // for a window that has another form of the path to try first.
  bool uf_trysetcurrentdir(const std::string& as_currentdir);
  std::string uf_ftpgetcurrentdir();
  bool uf_ftpgetfile(const std::string& as_remotefile, const std::string& as_newfile);
  bool uf_ftpputfile(const std::string& as_localfile, const std::string& as_remotefile);
  bool uf_ftpdeletefile(const std::string& as_remotefile);
  void uf_sendmode(std::string_view as_mode);
  void uf_overfile(bool ab_flag);
  // A check, not a connect: 1 when the machine has a network connection
  // (the platform's connected state), else 0. Nothing is dialled or opened.
  int16_t uf_internetconnect();
  // True while a connection is open (the windows ask before an upload).
  bool uf_isconnected() const { return il_netconn != 0; }

  // Directory listings, one file info record a call, "?" at the end.
  std::string uf_remotefilelist(const std::string& as_filemask);
  std::string uf_localfilelist(const std::string& as_filemask);
  std::string uf_ftpfindfirstfile(const std::string& as_filemask);
  std::string uf_ftpfindnextfile();
  std::string uf_findfirstfile(const std::string& as_filemask);
  std::string uf_findnextfile();
  void uf_resetremotefind();
  // True when the last remote listing ended because it failed (the
  // connection dropped, the server refused it) rather than at its end, so
  // the records it gave are not all there are.
  bool remote_listing_broken() const { return ib_remotelistbroken; }
  void uf_resetlocalfind();
  // The same for the last local listing: it ended because the folder, or
  // an entry it lists, could not be read.
  bool local_listing_broken() const { return ib_locallistbroken; }
  static std::string of_markfileinfo(const win32_find_data& astr_data);
  static platform::text::DateTime of_filetime2systemtime(const filetime& astr_filetime);

  // Local file, shell and INI services.
  std::string uf_getcurrentdir();
  bool uf_setcurrentdir(const std::string& as_currentdir);
  int16_t uf_getdrivetype(const std::string& as_diskpath);
  bool uf_deletefile(const std::string& as_filename);
  bool uf_actionfile(uint32_t aul_hwnd, const std::string& as_filename);
  static std::string uf_cutstring(std::string_view as_string, std::string_view as_posstring, int32_t ai_pos);
  std::string uf_readini(const std::string& as_filename, const std::string& as_section, const std::string& as_key,
                         const std::string& as_default);

  // Transfer type of gets and puts: 1 ASCII, 2 binary.
  int32_t transfer_type() const { return il_dwflags; }
  bool overwrite() const { return ib_overfile; }

 private:
  uint32_t of_internetopen();
  bool of_internetclose();
  bool of_ftpconnect();
  void release_remote_find();
  void release_local_find();

  int32_t il_dwflags = 1;
  bool ib_overfile = false;
  uint32_t il_handle = 0;
  uint32_t il_netconn = 0;
  uint32_t il_findfile = 0;
  uint32_t il_localfindfile = 0;
  bool ib_remotelistbroken = false;
  bool ib_locallistbroken = false;
  std::string is_servername;
  std::string is_username;
  std::string is_password;
  int32_t ii_port = 0;
};

// The message boxes of the object: a notice titled "提示".
void show_notice(std::string_view text);

}  // namespace ftp
