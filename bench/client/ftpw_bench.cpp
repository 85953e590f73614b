// ftpw-bench: one FTP operation a process, for timing our client as a whole
// process beside curl and lftp (the loopback harness's clients/ adapters).
// Every operation goes through the FTP session object ftp::nvo_ftp, the way
// the windows use it; with --window, through the combined transfer window
// itself (headless): its fields typed, 连接 clicked, rows selected and the
// 上传 / 下载 button clicked, every question answered Yes.
//
//   ftpw-bench [--passive | --active] [--window] [--state DIR] --user USER:PASS OPERATION ...
//     get URL LOCAL                   RETR into LOCAL (/dev/null: see below)
//     put LOCAL URL                   STOR
//     list URL/ OUTFILE               the folder's records, one line each: size, time, name
//     get-many URL/ OUTDIR NAME...    RETR of each NAME of the folder into OUTDIR, one connection
//     put-many LOCALDIR URL/ NAME...  STOR of each NAME of LOCALDIR into the folder
//   URL is ftp://HOST:PORT/PATH. Exit status 0 when everything was moved.
//
// The session object always downloads into a temporary file renamed into
// place, so a get into /dev/null goes into a file under /dev/shm (or $TMPDIR)
// that is removed afterwards: the figure includes that write into memory.
// --window opens the window in --state DIR (default: the current folder),
// where it keeps its Ftp.Dat as a person's window does in the folder it was
// opened in, connects, and then points the local pane at the operation's
// folder through the drive list and double clicks. FTPW_BENCH_TIMES=1 also
// prints how long 连接 and the rest took and the memory resident at the end
// and at the peak.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "transfer/w_updown.h"

namespace fs = std::filesystem;
namespace rt = platform::runtime;

namespace {

struct Url {
  std::string host;
  int port = 21;
  std::string path;  // "/big.bin", "/s64k/"
};

std::optional<Url> parse_url(const std::string& text) {
  const std::string scheme = "ftp://";
  if (text.rfind(scheme, 0) != 0) return std::nullopt;
  const std::string rest = text.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  Url url;
  url.path = slash == std::string::npos ? "/" : rest.substr(slash);
  const std::size_t colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (colon != std::string::npos) url.port = std::atoi(authority.c_str() + colon + 1);
  if (url.host.empty() || url.port <= 0) return std::nullopt;
  return url;
}

// "/s64k/f001.bin" -> "/s64k" and "f001.bin"; "/big.bin" -> "/" and "big.bin".
std::string remote_folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}
std::string remote_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string windows(const fs::path& native) {
  return platform::kernel32::windows_path(fs::absolute(native).lexically_normal().string()).value_or("?");
}

bool enter(ftp::nvo_ftp& n_ftp, const fs::path& folder) { return n_ftp.uf_setcurrentdir(windows(folder)); }

// A file info record "name?size?time" as a listing line "size time name"
// (size and time are cut from the end, so a name may hold "?").
std::string listing_line(const std::string& record) {
  const std::size_t t = record.rfind('?');
  const std::size_t s = t == std::string::npos || t == 0 ? std::string::npos : record.rfind('?', t - 1);
  if (s == std::string::npos) return record;
  return record.substr(s + 1, t - s - 1) + " " + record.substr(t + 1) + " " + record.substr(0, s);
}

// Every message box of the session object or the window answered without a
// person: Yes to the questions, OK to the notices. The boxes shown are kept
// for the error report.
void answer_every_box() {
  rt::runtime().boxes.set_responder([](const rt::MessageBoxRequest& box) -> std::optional<rt::Answer> {
    if (box.buttons == rt::Buttons::YesNo) return rt::Answer::Yes;
    if (box.icon == rt::Icon::StopSign || box.text.find("不能") != std::string::npos ||
        box.text.find("错误") != std::string::npos)
      std::cerr << "ftpw-bench: box: " << box.text << "\n";
    return std::nullopt;
  });
}

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM").
std::string status_kib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::to_string(std::stol(line.substr(key.size() + 1)));
  }
  return "?";
}

struct Operation {
  std::string name;
  std::vector<std::string> args;
};

class Client {
 public:
  Client(std::string user, std::string password) : user_(std::move(user)), password_(std::move(password)) {}

  // ---- Through the session object.
  int session(const Operation& op) {
    ftp::nvo_ftp n_ftp;
    n_ftp.uf_sendmode("BIN");
    n_ftp.uf_overfile(true);
    const std::vector<std::string>& a = op.args;
    const bool put = op.name == "put" || op.name == "put-many";
    auto url = parse_url(put ? a.at(1) : a.at(0));
    if (!url) return usage("not an ftp:// URL");
    if (n_ftp.uf_ftpconnect(url->host, user_, password_, url->port) == 0) return 1;
    bool ok = true;
    if (op.name == "get") {
      ok = get_one(n_ftp, url->path, a.at(1));
    } else if (op.name == "put") {
      ok = n_ftp.uf_ftpputfile(windows(a.at(0)), url->path);
    } else if (op.name == "list") {
      ok = n_ftp.uf_ftpsetcurrentdir(url->path) && list_into(n_ftp, a.at(1));
    } else if (op.name == "get-many") {
      fs::create_directories(a.at(1));
      ok = enter(n_ftp, a.at(1)) && n_ftp.uf_ftpsetcurrentdir(url->path);
      for (std::size_t i = 2; ok && i < a.size(); ++i) ok = n_ftp.uf_ftpgetfile(a[i], a[i]);
    } else if (op.name == "put-many") {
      ok = n_ftp.uf_ftpsetcurrentdir(url->path);
      for (std::size_t i = 2; ok && i < a.size(); ++i) ok = n_ftp.uf_ftpputfile(windows(fs::path(a[0]) / a[i]), a[i]);
    } else {
      return usage("unknown operation " + op.name);
    }
    n_ftp.uf_internetclose();
    return ok ? 0 : 1;
  }

  // ---- Through the combined transfer window.
  int window(const Operation& op, std::optional<fs::path> state) {
    const std::vector<std::string>& a = op.args;
    const bool put = op.name == "put" || op.name == "put-many";
    auto url = parse_url(put ? a.at(1) : a.at(0));
    if (!url) return usage("not an ftp:// URL");
    // The local folder the window works in, the remote one, and the names.
    fs::path local;
    std::string remote = url->path;
    std::vector<std::string> names(a.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(a.size())),
                                   a.end());
    if (op.name == "get" || op.name == "put") {
      const fs::path file = put ? a.at(0) : a.at(1);
      local = file.parent_path();
      remote = remote_folder(url->path);
      names = {remote_name(url->path)};
      if (file.filename() != names[0]) return usage("--window keeps the remote file's name: LOCAL must end in it");
    } else if (op.name == "get-many" || op.name == "put-many") {
      local = put ? a.at(0) : a.at(1);
      fs::create_directories(local);
    } else if (op.name != "list") {
      return usage("unknown operation " + op.name);
    }
    if (local.empty()) local = ".";
    local = fs::absolute(local);  // before the window's folder becomes the current one
    const fs::path list_file = op.name == "list" ? fs::absolute(a.at(1)) : fs::path();
    const fs::path home = state.value_or(fs::current_path());
    fs::create_directories(home);
    if (::chdir(home.c_str()) != 0) return usage("cannot enter " + home.string());

    answer_every_box();
    using Clock = std::chrono::steady_clock;
    const auto opening = Clock::now();
    auto& w = rt::runtime().open_window<transfer::w_updown>();
    const auto opened = Clock::now();
    w.sle_server->set_text(url->host);
    w.sle_user->set_text(user_);
    w.sle_pass->set_text(password_);
    w.cb_dk->click();  // the port and remote folder fields are editable after a disconnect
    w.sle_port->set_text(std::to_string(url->port));
    w.sle_remotedir->set_text(remote);
    if (!w.cbx_1->checked()) w.cbx_1->click();  // 可覆盖: a repeated run replaces its files
    w.cb_lj->click();
    const auto connected = Clock::now();
    auto entered = connected, selected = connected;
    if (!w.n_ftp || !w.n_ftp->uf_isconnected()) {
      std::cerr << "ftpw-bench: not connected: " << w.st_info->text() << "\n";
      return 1;
    }

    bool ok = true;
    if (op.name == "list") {
      std::ofstream out(list_file, std::ios::binary);
      for (int32_t row = 1; row <= w.dw_remote->RowCount(); ++row) {
        const std::string name = w.dw_remote->GetItemString(row, "filename");
        if (name == "." || name == "..") continue;
        out << w.dw_remote->GetItemString(row, "filesize") << ' ' << w.dw_remote->GetItemString(row, "filetime")
            << ' ' << name << '\n';
      }
      ok = static_cast<bool>(out.flush());
    } else {
      ok = enter_local_folder(w, local);
      if (!ok) std::cerr << "ftpw-bench: cannot enter " << local << "\n";
      entered = Clock::now();
      filelist::uo_datawindow& pane = put ? *w.dw_local : *w.dw_remote;
      ok = ok && select_rows(pane, names);
      selected = Clock::now();
      if (ok) (put ? w.cb_upload : w.cb_download)->click();
      const std::string total = "共" + std::to_string(names.size()) + (put ? "个文件被上传。" : "个文件被下载。");
      if (ok && w.st_info->text() != total) {
        std::cerr << "ftpw-bench: " << w.st_info->text() << "\n";
        ok = false;
      }
    }
    const auto done = Clock::now();
    w.cb_dk->click();
    w.cb_tc->click();
    const auto closed = Clock::now();
    if (std::getenv("FTPW_BENCH_TIMES")) {
      const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
      std::fprintf(stderr,
                   "ftpw-bench: ms open %.1f, 连接 %.1f, local folder %.1f, selection %.1f, %s %.1f, 断开 and "
                   "close %.1f; resident %s KiB now, %s KiB at the peak\n",
                   ms(opened - opening), ms(connected - opened), ms(entered - connected), ms(selected - entered),
                   put ? "上传" : "下载", ms(done - selected), ms(closed - done), status_kib("VmRSS").c_str(),
                   status_kib("VmHWM").c_str());
    }
    return ok ? 0 : 1;
  }

 private:
  int usage(const std::string& why) {
    std::cerr << "ftpw-bench: " << why << "\n";
    return 2;
  }

  bool get_one(ftp::nvo_ftp& n_ftp, const std::string& remote, const fs::path& target) {
    if (target != "/dev/null") return enter(n_ftp, target.parent_path().empty() ? "." : target.parent_path()) &&
                                      n_ftp.uf_ftpgetfile(remote, target.filename().string());
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(fs::is_directory("/dev/shm") ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp") +
                         "/ftpw-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) return false;
    const bool ok = enter(n_ftp, folder) && n_ftp.uf_ftpgetfile(remote, "null.bin");
    std::error_code ec;
    fs::remove_all(folder, ec);
    return ok;
  }

  bool list_into(ftp::nvo_ftp& n_ftp, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    for (std::string record = n_ftp.uf_remotefilelist("*.*"); record != ftp::kEndOfList;
         record = n_ftp.uf_remotefilelist("*.*"))
      out << listing_line(record) << '\n';
    return !n_ftp.remote_listing_broken() && out.flush();
  }

  // Points the local pane at `folder` as a person does: drive C: from the
  // drive list, then a double click on each folder down to it.
  static bool enter_local_folder(transfer::w_updown& w, const fs::path& folder) {
    const std::string target = windows(folder);
    if (target.rfind("C:\\", 0) != 0) return false;
    rt::EventArgs drive;
    drive.index = w.ddlb_localdir->find_item("C:\\");
    if (drive.index < 1) return false;
    w.ddlb_localdir->trigger("selectionchanged", drive);
    std::size_t from = 3;
    while (from < target.size()) {
      const std::size_t to = std::min(target.find('\\', from), target.size());
      const std::string name = target.substr(from, to - from);
      filelist::uo_datawindow& pane = *w.dw_local;
      int32_t row = 1;
      while (row <= pane.RowCount() && pane.GetItemString(row, "filename") != name) ++row;
      if (row > pane.RowCount() || !pane.double_click(pane.point_at_cell(row, "filename"))) return false;
      from = to + 1;
    }
    return w.n_ftp && w.n_ftp->uf_getcurrentdir() == target;
  }

  // Clicks the first named row and Ctrl-clicks the others, as a person does.
  static bool select_rows(filelist::uo_datawindow& pane, const std::vector<std::string>& names) {
    bool first = true;
    for (const std::string& name : names) {
      int32_t row = 1;
      while (row <= pane.RowCount() && pane.GetItemString(row, "filename") != name) ++row;
      if (row > pane.RowCount()) {
        std::cerr << "ftpw-bench: no row " << name << "\n";
        return false;
      }
      rt::runtime().keys.set_down(rt::Key::Control, !first);
      pane.click(pane.point_at_cell(row, "filename"));
      first = false;
    }
    rt::runtime().keys.set_down(rt::Key::Control, false);
    return true;
  }

  std::string user_;
  std::string password_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool passive = false, through_window = false;
  std::string user = "anonymous", password;
  std::optional<fs::path> state;
  std::size_t i = 0;
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    if (args[i] == "--passive") {
      passive = true;
    } else if (args[i] == "--active") {
      passive = false;
    } else if (args[i] == "--window") {
      through_window = true;
    } else if (args[i] == "--state" && i + 1 < args.size()) {
      state = args[++i];
    } else if (args[i] == "--user" && i + 1 < args.size()) {
      const std::string& u = args[++i];
      const std::size_t colon = u.find(':');
      user = u.substr(0, colon);
      password = colon == std::string::npos ? "" : u.substr(colon + 1);
    } else {
      std::cerr << "ftpw-bench: unknown option " << args[i] << "\n";
      return 2;
    }
  }
  if (i >= args.size()) {
    std::cerr << "usage: ftpw-bench [--passive|--active] [--window] [--state DIR] --user USER:PASS "
                 "get|put|list|get-many|put-many ...\n";
    return 2;
  }
  Operation op{args[i], std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end())};
  const std::size_t needed = op.name == "get-many" || op.name == "put-many" ? 3 : 2;
  if (op.args.size() < needed) {
    std::cerr << "ftpw-bench: " << op.name << " needs " << needed << " arguments or more\n";
    return 2;
  }
  // The user's own settings stay out of the figures; only the mode is set.
  platform::settings::use_file("/nonexistent/ftpw-bench-settings.ini");
  platform::settings::set_override("Ftp", "Passive", passive ? "1" : "0");
  platform::settings::apply_to_platform();

  Client client(user, password);
  try {
    return through_window ? client.window(op, state) : client.session(op);
  } catch (const std::exception& e) {
    std::cerr << "ftpw-bench: " << e.what() << "\n";
    return 2;
  }
}
