// One remote listing as one whole process, to be timed beside curl:
//
//   bench_listing_client [--via session|wininet|pane] [--list] [--passive] [--out FILE]
//                        HOST PORT USER PASSWORD FOLDER
//
//   --via session  (default) the FTP session object's iterator, as the windows
//                  use it: connect, enter FOLDER, uf_remotefilelist until "?";
//                  every record is written to FILE, one a line
//   --via wininet  the FTP layer's own search (ftp_find_first_file / next);
//                  every name is written to FILE; --list forces LIST where
//                  the server offers MLSD
//   --via pane     the combined transfer window, headless: connect into
//                  FOLDER by its buttons, which fills the remote pane; the
//                  rows are written to FILE
//
// Prints the number of entries and the process's peak resident memory on
// standard error; exit status 0 only when the listing was complete.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "platform/wininet/wininet.h"
#include "transfer/w_updown.h"

namespace wi = platform::wininet;
namespace rt = platform::runtime;

namespace {

struct Args {
  std::string via = "session";
  bool list = false;
  bool passive = false;
  std::string out = "/dev/null";
  std::string host, user, password, folder;
  int port = 21;
};

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A plain buffered writer: the listing's own cost, not the stream library's.
class Output {
 public:
  explicit Output(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~Output() {
    flush();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void line(const std::string& text) {
    buffer_ += text;
    buffer_ += '\n';
    if (buffer_.size() >= (1u << 20)) flush();
  }

 private:
  void flush() {
    for (std::string_view rest = buffer_; !rest.empty();) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();
  }
  int fd_;
  std::string buffer_;
};

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

int via_session(const Args& a, Output& out, long& entries) {
  const auto start = Clock::now();
  ftp::nvo_ftp n_ftp;
  if (n_ftp.uf_ftpconnect(a.host, a.user, a.password, a.port) == 0) return 2;
  if (!a.folder.empty() && !n_ftp.uf_ftpsetcurrentdir(a.folder)) return 2;
  const double connected = since(start);
  double first = 0;
  for (std::string record = n_ftp.uf_remotefilelist("*.*"); record != ftp::kEndOfList;
       record = n_ftp.uf_remotefilelist("*.*")) {
    if (entries == 0) first = since(start);
    out.line(record);
    ++entries;
  }
  const double listed = since(start);
  const bool broken = n_ftp.remote_listing_broken();
  n_ftp.uf_internetclose();
  // Where the time went: logged in and in the folder, the listing received
  // (the first record), every record handed out, and the goodbye.
  std::fprintf(stderr, "seconds: in folder %.3f, first record %.3f, last record %.3f, closed %.3f\n", connected,
               first, listed, since(start));
  return broken ? 1 : 0;
}

int via_wininet(const Args& a, Output& out, long& entries) {
  wi::Options options;
  options.passive = a.passive;
  options.use_mlsd = !a.list;
  const wi::Handle session = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, options);
  const wi::Handle c = wi::internet_connect(session, a.host, a.port, a.user, a.password);
  if (!c) return 2;
  if (!a.folder.empty() && !wi::ftp_set_current_directory(c, a.folder)) return 2;
  auto first = wi::ftp_find_first_file(c, "*.*");
  bool complete = first.find != 0 || wi::last_error().code == wi::Error::no_more_files;
  if (first.find) {
    out.line(first.entry->name);
    ++entries;
    while (auto next = wi::internet_find_next_file(first.find)) {
      out.line(next->name);
      ++entries;
    }
    complete = wi::last_error().code == wi::Error::no_more_files;
  }
  wi::internet_close_handle(session);
  return complete ? 0 : 1;
}

int via_pane(const Args& a, Output& out, long& entries) {
  auto& w = rt::runtime().open_window<transfer::w_updown>();
  w.sle_user->type(a.user);
  w.sle_pass->type(a.password);
  w.cb_dk->click();
  w.sle_port->type(std::to_string(a.port));
  w.sle_remotedir->type(a.folder);
  w.cb_lj->click();
  const int32_t rows = w.dw_remote->RowCount();
  for (int32_t row = 1; row <= rows; ++row) {
    const std::string name = w.dw_remote->GetItemString(row, "filename");
    if (name == "." || name == "..") continue;
    out.line(name);
    ++entries;
  }
  const bool complete = w.st_info->text() == "已成功地连接到服务器端";
  rt::runtime().reset();
  return complete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--via" && i + 1 < argc) {
      a.via = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      a.out = argv[++i];
    } else if (arg == "--list") {
      a.list = true;
    } else if (arg == "--passive") {
      a.passive = true;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 5) {
    std::fprintf(stderr, "usage: %s [--via session|wininet|pane] [--list] [--passive] [--out FILE] "
                         "HOST PORT USER PASSWORD FOLDER\n", argv[0]);
    return 2;
  }
  a.host = positional[0];
  a.port = std::atoi(positional[1].c_str());
  a.user = positional[2];
  a.password = positional[3];
  a.folder = positional[4];

  // The session object and the window take passive mode from the settings;
  // a settings file of our own keeps the person's settings out of it.
  const std::string settings = "/tmp/bench-listing-client-" + std::to_string(::getpid()) + ".ini";
  if (FILE* f = std::fopen(settings.c_str(), "w")) {
    std::fprintf(f, "[Ftp]\nPassive=%d\n", a.passive ? 1 : 0);
    std::fclose(f);
  }
  platform::settings::use_file(settings);
  rt::runtime().boxes.set_responder([](const rt::MessageBoxRequest& box) -> std::optional<rt::Answer> {
    std::fprintf(stderr, "box: %s\n", box.text.c_str());
    return std::nullopt;
  });

  Output out(a.out);
  if (!out.ok()) return 2;
  long entries = 0;
  int status = 2;
  if (a.via == "session") status = via_session(a, out, entries);
  if (a.via == "wininet") status = via_wininet(a, out, entries);
  if (a.via == "pane") status = via_pane(a, out, entries);
  std::remove(settings.c_str());
  std::fprintf(stderr, "entries %ld peak_rss_kib %ld status %d\n", entries, peak_rss_kib(), status);
  return status;
}
