// Filling the combined transfer window's remote pane, headless, against the
// FTP session object's own listing of the same folder, in one process, round
// by round (session, window, session, window ...):
//
//   bench_listing_pane [--rounds 7] HOST PORT USER PASSWORD FOLDER
//
// The session figure is the iterator alone: uf_remotefilelist until "?" on a
// fresh connection already in FOLDER. The window figure is wf_remotefilelist
// on a fresh connection already in FOLDER (the folder query, the listing into
// the pane with its status texts and a yield after every row, the sort). The
// connect itself is outside both. Prints the median and min-max of each and
// of the per-round ratio window / session (the aim is at most 1.2).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "transfer/w_updown.h"

namespace rt = platform::runtime;

namespace {

double seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Spread {
  double min, median, max;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 5) {
    std::fprintf(stderr, "usage: %s [--rounds 7] HOST PORT USER PASSWORD FOLDER\n", argv[0]);
    return 2;
  }
  const std::string host = positional[0], user = positional[2], password = positional[3], folder = positional[4];
  const int port = std::atoi(positional[1].c_str());
  const std::string settings = "/tmp/bench-listing-pane-" + std::to_string(::getpid()) + ".ini";
  if (FILE* f = std::fopen(settings.c_str(), "w")) std::fclose(f);
  platform::settings::use_file(settings);
  rt::runtime().boxes.set_responder([](const rt::MessageBoxRequest& box) -> std::optional<rt::Answer> {
    std::fprintf(stderr, "box: %s\n", box.text.c_str());
    return std::nullopt;
  });

  std::vector<double> session_s, window_s, ratio;
  long listed = 0, rows = 0;
  for (int round = 0; round < rounds; ++round) {
    ftp::nvo_ftp n_ftp;
    n_ftp.uf_ftpconnect(host, user, password, port);
    n_ftp.uf_ftpsetcurrentdir(folder);
    listed = 0;
    const double s = seconds([&] {
      while (n_ftp.uf_remotefilelist("*.*") != ftp::kEndOfList) ++listed;
    });
    n_ftp.uf_internetclose();

    rt::runtime().reset();
    auto& w = rt::runtime().open_window<transfer::w_updown>();
    w.n_ftp->uf_ftpconnect(host, user, password, port);
    w.n_ftp->uf_ftpsetcurrentdir(folder);
    const double p = seconds([&] { w.wf_remotefilelist(); });
    rows = w.dw_remote->RowCount();
    session_s.push_back(s);
    window_s.push_back(p);
    ratio.push_back(p / s);
  }
  rt::runtime().reset();
  std::remove(settings.c_str());
  const Spread a = spread(window_s), b = spread(session_s), r = spread(ratio);
  std::printf("entries %ld, pane rows %ld, %d rounds\n", listed, rows, rounds);
  std::printf("window (pane fill) s  %8.3f %8.3f %8.3f   (min median max)\n", a.min, a.median, a.max);
  std::printf("session iterator s    %8.3f %8.3f %8.3f\n", b.min, b.median, b.max);
  std::printf("window / session      %8.2f %8.2f %8.2f   (aim: at most 1.2)\n", r.min, r.median, r.max);
  return 0;
}
