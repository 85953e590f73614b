// How long a pane of 100,000 rows takes for a Shift range selection (as a
// person does it: a click, then Shift+End) and for the windows' sort by
// "filesize,filename", and how often the range repaints.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "filelist/uo_datawindow.h"
#include "platform/datawindow/observer.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;

namespace {

constexpr int32_t kRows = 100000;

struct RepaintCounter : platform::datawindow::Observer {
  int repaints = 0;
  void redraw_changed(bool on) override { repaints += on ? 1 : 0; }
};

template <class F>
double milliseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory in kilobytes, 0 where it cannot be read.
long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * 4;
}

// Names and sizes like a real folder: a few folders, many files, sizes
// that repeat so the second key matters.
void fill(filelist::uo_datawindow& pane) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> size(0, 5000);
  std::uniform_int_distribution<int> letter('a', 'z');
  for (int32_t n = 0; n < kRows; ++n) {
    std::string name;
    for (int i = 0; i < 12; ++i) name += static_cast<char>(letter(random));
    name += n % 7 == 0 ? "" : ".txt";
    const int32_t row = pane.InsertRow(0);
    pane.SetItem(row, "filename", name);
    pane.SetItem(row, "filesize", n % 50 == 0 ? -1 : size(random));
    pane.SetItem(row, "filetime", platform::text::DateTime{2024, 1 + n % 12, 1 + n % 28, n % 24, n % 60, n % 60});
  }
}

}  // namespace

int main() {
  rt::Window w{{.name = "w_updown", .width = 2976, .height = 1896}};
  auto& pane = w.add<filelist::uo_datawindow>({.name = "dw_local", .x = 32, .y = 536});
  pane.on("constructor", [&] { pane.uf_setselect(3); });
  rt::open(w);

  const long before_kb = resident_kb();
  const double fill_ms = milliseconds([&] { fill(pane); });
  const long rows_kb = resident_kb() - before_kb;

  RepaintCounter counter;
  pane.add_observer(&counter);
  pane.click(pane.point_at_cell(1, "filename"));
  counter.repaints = 0;
  double range_ms = milliseconds([&] { pane.press_key(rt::Key::End, rt::key_flags::Shift); });
  const int range_repaints = counter.repaints;
  const int32_t selected_first = pane.GetSelectedRow(0);
  // From the last row back up to the top: the range is walked downwards
  // this time, after every row was cleared.
  pane.press_key(rt::Key::End);
  double back_ms = milliseconds([&] { pane.press_key(rt::Key::Home, rt::key_flags::Shift); });
  const bool all_back = pane.GetSelectedRow(0) == 1 && pane.IsSelected(kRows);
  pane.remove_observer(&counter);

  pane.SetSort("filesize,filename");
  const double sort_ms = milliseconds([&] { pane.Sort(); });
  bool ordered = true;
  for (int32_t row = 2; row <= pane.RowCount() && ordered; ++row) {
    ordered = pane.GetItemNumber(row - 1, "filesize") <= pane.GetItemNumber(row, "filesize");
  }
  pane.SetSort("filename D");
  const double sort_again_ms = milliseconds([&] { pane.Sort(); });

  std::printf("rows                               %d (filled in %.1f ms, about %ld kB resident)\n", kRows, fill_ms,
              rows_kb);
  std::printf("Shift+End from row 1 (every row)   %.2f ms, %d repaint(s), first selected row %d\n", range_ms,
              range_repaints, selected_first);
  std::printf("End, then Shift+Home (every row)    %.2f ms%s\n", back_ms, all_back ? "" : "  (NOT ALL SELECTED)");
  std::printf("Sort \"filesize,filename\"           %.2f ms%s\n", sort_ms, ordered ? "" : "  (NOT ORDERED)");
  std::printf("Sort \"filename D\"                  %.2f ms\n", sort_again_ms);
  const bool fast = range_ms < 100 && back_ms < 100 && sort_ms < 100 && range_repaints == 1 && ordered && all_back;
  std::printf("%s\n", fast ? "within the limits (100 ms, one repaint)" : "OUTSIDE THE LIMITS");
  return fast ? 0 : 1;
}
