// Session and remote operations of the session object.
#include "ftp/nvo_ftp.h"
#include "ftp/session_options.h"
#include "platform/kernel32/kernel32.h"
#include "platform/wininet/wininet.h"

namespace ftp {

namespace wi = platform::wininet;

nvo_ftp::nvo_ftp() = default;

// Destruction does not disconnect the session in the windows' sense, but
// the handles it still holds are released.
nvo_ftp::~nvo_ftp() {
  release_remote_find();
  release_local_find();
  if (il_handle != 0) wi::internet_close_handle(il_handle);
}

uint32_t nvo_ftp::of_internetopen() {
  uint32_t handle = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, session_options());
  if (handle == 0) show_notice("不能打开Ftp控制。");
  return handle;
}

int32_t nvo_ftp::uf_ftpconnect(const std::string& as_servername, const std::string& as_username,
                               const std::string& as_password, int32_t ai_port) {
  il_handle = of_internetopen();
  if (il_handle == 0) return 0;
  il_netconn = wi::internet_connect(il_handle, as_servername, ai_port, as_username, as_password, wi::kServiceFtp,
                                    connect_flags());
  if (il_netconn != 0) {
    is_servername = as_servername;
    is_username = as_username;
    is_password = as_password;
    ii_port = ai_port;
    return static_cast<int32_t>(il_netconn);
  }
  release_remote_find();
  release_local_find();
  wi::internet_close_handle(il_handle);
  il_handle = 0;
  show_notice("不能连接主机 " + as_servername + " 。");
  return 0;
}

bool nvo_ftp::of_internetclose() {
  if (!wi::internet_close_handle(il_netconn)) return false;
  il_netconn = 0;
  // Closing the connection ended its search; the local one is released here.
  il_findfile = 0;
  release_local_find();
  if (!wi::internet_close_handle(il_handle)) return false;
  il_handle = 0;
  return true;
}

bool nvo_ftp::uf_internetclose() { return of_internetclose(); }

bool nvo_ftp::of_ftpconnect() {
  if (il_netconn != 0) return true;
  show_notice("请先连接FTP服务器。");
  return false;
}

bool nvo_ftp::uf_ftpsetcurrentdir(const std::string& as_currentdir) {
  if (!of_ftpconnect()) return false;
  if (!wi::ftp_set_current_directory(il_netconn, as_currentdir)) {
    show_notice("设置远程目录错误。");
    return false;
  }
  return true;
}

bool nvo_ftp::uf_trysetcurrentdir(const std::string& as_currentdir) {
  if (!of_ftpconnect()) return false;
  return wi::ftp_set_current_directory(il_netconn, as_currentdir);
}

std::string nvo_ftp::uf_ftpgetcurrentdir() {
  if (!of_ftpconnect()) return std::string(kUnknownFolder);
  auto dir = wi::ftp_get_current_directory(il_netconn);
  if (!dir) {
    show_notice("取远程目录错误。");
    return std::string(kUnknownFolder);
  }
  return *dir;
}

namespace {

// The local name of a download is a bare file name in the current folder:
// a name that could lead anywhere else is refused. So is the drive form, a
// letter and a colon first ("D:name" names a file on drive D, not in the
// current folder); a colon anywhere else ("12:30.log") is a name's own.
bool is_bare_file_name(std::string_view name) {
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const bool drive_form = name.size() >= 2 && is_letter(name[0]) && name[1] == ':';
  return !name.empty() && name != "." && name != ".." && !drive_form &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

bool nvo_ftp::uf_ftpgetfile(const std::string& as_remotefile, const std::string& as_newfile) {
  if (!of_ftpconnect()) return false;
  if (!is_bare_file_name(as_newfile)) return false;
  auto local = platform::kernel32::native_path(as_newfile);
  if (!local) return false;
  bool not_over = !ib_overfile;
  return wi::ftp_get_file(il_netconn, as_remotefile, *local, not_over, static_cast<uint32_t>(il_dwflags));
}

bool nvo_ftp::uf_ftpputfile(const std::string& as_localfile, const std::string& as_remotefile) {
  if (!of_ftpconnect()) return false;
  auto local = platform::kernel32::native_path(as_localfile);
  if (!local) return false;
  return wi::ftp_put_file(il_netconn, *local, as_remotefile, static_cast<uint32_t>(il_dwflags));
}

bool nvo_ftp::uf_ftpdeletefile(const std::string& as_remotefile) {
  if (!of_ftpconnect()) return false;
  return wi::ftp_delete_file(il_netconn, as_remotefile);
}

void nvo_ftp::uf_sendmode(std::string_view as_mode) {
  il_dwflags = platform::text::upper(as_mode) == "BIN" ? 2 : 1;
}

void nvo_ftp::uf_overfile(bool ab_flag) { ib_overfile = ab_flag; }

int16_t nvo_ftp::uf_internetconnect() {
  uint32_t flags = 0;
  return wi::internet_get_connected_state(&flags) ? 1 : 0;
}

}  // namespace ftp
