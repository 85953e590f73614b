// How much a display costs a listing that yields after every row, as the
// windows' pane fillers do: the same 20,000 rows listed headless and with
// the window drawn by Qt (offscreen unless QT_QPA_PLATFORM says otherwise).
// The display may cost at most a fifth more: the ratio must stay <= 1.2
// (bench/qt/window_listing_bench.cpp times the real window against a server).
#include <QTest>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/datawindow/datawindow_control.h"
#include "platform/qt/application.h"
#include "platform/qt/display.h"
#include "platform/qt/window_peer.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
namespace dw = platform::datawindow;

namespace {

constexpr int kRows = 20000;
constexpr int kRounds = 7;

class Pane : public rt::Window {
 public:
  Pane() : Window({.name = "w_bench", .width = 2976, .height = 1896, .back_colour = 33287918, .client_edge = true}) {}
  dw::DataWindowControl& dw_local = add<dw::DataWindowControl>(
      {.name = "dw_local", .x = 32, .y = 536, .width = 1353, .height = 1088, .tab_order = 200,
       .border = rt::BorderStyle::None});
  rt::StaticText& st_info = add<rt::StaticText>(
      {.name = "st_info", .x = 197, .y = 1664, .width = 2674, .height = 64, .text_colour = 32768});

  // The shape of a pane filler: reset, one row per entry with a Yield
  // after each, then the windows' sort.
  void list() {
    st_info.set_text("正在列出本地文件...");
    dw_local.Reset();
    for (int i = 0; i < kRows; ++i) {
      const int32_t row = dw_local.InsertRow(0);
      dw_local.SetItem(row, "filename", "file" + std::to_string(i) + ".txt");
      dw_local.SetItem(row, "filesize", i % 7 == 0 ? -1 : i * 13);
      dw_local.SetItem(row, "filetime", platform::text::DateTime{2024, 5, 3, 14, 7, i % 60});
      rt::yield();
    }
    dw_local.SetSort("filesize,filename");
    dw_local.Sort();
    st_info.set_text("列出本地文件完成");
  }
};

double best_of_rounds(Pane& pane) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    rt::runtime().as_input([&] { pane.list(); });
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::qt::Application app(argc, argv);

  rt::runtime().reset();  // headless: no display attached
  Pane& headless = rt::runtime().open_window<Pane>();
  const double headless_ms = best_of_rounds(headless);

  rt::runtime().reset();
  app.attach();
  Pane& shown = rt::runtime().open_window<Pane>();
  QWidget* window = app.display().window_peer(shown);
  if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
    std::fprintf(stderr, "the window was not shown\n");
    return 2;
  }
  const double shown_ms = best_of_rounds(shown);

  const double ratio = shown_ms / headless_ms;
  std::printf("listing %d rows with a Yield after each (best of %d):\n", kRows, kRounds);
  const std::string drawn = "drawn by Qt (" + QGuiApplication::platformName().toStdString() + ")";
  std::printf("  %-26s %8.1f ms\n", "headless", headless_ms);
  std::printf("  %-26s %8.1f ms\n", drawn.c_str(), shown_ms);
  std::printf("  %-26s %8.2f (at most 1.2)\n", "ratio", ratio);
  rt::runtime().reset();
  return ratio <= 1.2 ? 0 : 1;
}
