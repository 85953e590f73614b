// The combined transfer window's remote listing drawn by Qt against the same
// listing headless, round by round (headless, drawn, headless, drawn ...), in
// one process against a real server:
//
//   bench_qt_window_listing [--rounds 7] HOST PORT USER PASSWORD FOLDER
//
// Each figure is wf_remotefilelist on a fresh connection already in FOLDER
// (the folder query, the rows with their status texts and a yield after
// each, the sort); drawn, the window is shown (offscreen unless
// QT_QPA_PLATFORM says otherwise) and its pane paints while the rows come
// in. Prints the median and min-max of each and of the per-round ratio
// drawn / headless (the aim is at most 1.2).
#include <QTest>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/display.h"
#include "platform/qt/window_peer.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "transfer/w_updown.h"

namespace rt = platform::runtime;

namespace {

struct Spread {
  double min, median, max;
};

Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

struct Server {
  std::string host, user, password, folder;
  int port = 21;
};

// One listing into the window's remote pane; seconds, or a negative value
// when the window could not be shown.
double list_once(platform::qt::Application* shown_by, const Server& s, long& rows) {
  rt::runtime().reset();
  if (shown_by) shown_by->attach();
  auto& w = rt::runtime().open_window<transfer::w_updown>();
  if (shown_by) {
    QWidget* peer = shown_by->display().window_peer(w);
    if (peer == nullptr || !QTest::qWaitForWindowExposed(peer)) return -1;
    w.dw_remote->set_visible(true);
  }
  w.n_ftp->uf_ftpconnect(s.host, s.user, s.password, s.port);
  w.n_ftp->uf_ftpsetcurrentdir(s.folder);
  const auto start = std::chrono::steady_clock::now();
  w.wf_remotefilelist();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  rows = w.dw_remote->RowCount();
  return took.count();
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
  const Server server{positional[0], positional[2], positional[3], positional[4], std::atoi(positional[1].c_str())};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string settings = "/tmp/bench-qt-window-listing-" + std::to_string(QCoreApplication::applicationPid()) + ".ini";
  if (FILE* f = std::fopen(settings.c_str(), "w")) std::fclose(f);
  platform::settings::use_file(settings);
  platform::qt::Application app(argc, argv);

  std::vector<double> headless, drawn, ratio;
  long rows_headless = 0, rows_drawn = 0;
  for (int round = 0; round < rounds; ++round) {
    const double h = list_once(nullptr, server, rows_headless);
    const double d = list_once(&app, server, rows_drawn);
    if (d < 0) {
      std::fprintf(stderr, "the window was not shown\n");
      return 2;
    }
    headless.push_back(h);
    drawn.push_back(d);
    ratio.push_back(d / h);
  }
  rt::runtime().reset();
  std::remove(settings.c_str());
  const Spread a = spread(drawn), b = spread(headless), r = spread(ratio);
  std::printf("rows %ld headless, %ld drawn, %d rounds\n", rows_headless, rows_drawn, rounds);
  std::printf("drawn by Qt (%s) s %8.3f %8.3f %8.3f   (min median max)\n",
              QGuiApplication::platformName().toStdString().c_str(), a.min, a.median, a.max);
  std::printf("headless s             %8.3f %8.3f %8.3f\n", b.min, b.median, b.max);
  std::printf("drawn / headless       %8.2f %8.2f %8.2f   (aim: at most 1.2)\n", r.min, r.median, r.max);
  return 0;
}
