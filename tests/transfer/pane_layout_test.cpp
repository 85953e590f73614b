// The horizontal layout of the combined transfer window: the first layout
// when it is shown, a resize to other widths, and the splitter dragged with
// the mouse and released, with every pane, caption and drive-list figure.
#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/backend.h"
#include "transfer/w_updown.h"
#include "window_fixture.h"

namespace transfer_test {
namespace {

using transfer::w_updown;

struct Box {
  int16_t x, y, width, height;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "{" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}
Box box(const rt::Control& c) { return {c.x(), c.y(), c.width(), c.height()}; }

// Every control's place and size, by name.
std::map<std::string, Box> places(const rt::Window& w) {
  std::map<std::string, Box> all;
  for (const rt::Control* c : w.controls()) all[c->name()] = box(*c);
  return all;
}

// The figures that the layout sets, as a person would read them off the window.
struct Layout {
  int16_t bar_x;
  int16_t remote_width;
  int16_t local_x;
  int16_t local_width;
};

class PaneLayout : public WindowTest {
 protected:
  static constexpr int32_t kWindowColour = 33287918;

  // The remote pane, the splitter, the local pane, both captions and the
  // drive list as the layout leaves them; the y positions and heights are
  // the design's (the remote pane's for the splitter).
  static void expect_layout(const w_updown& w, const Layout& l) {
    EXPECT_EQ(box(*w.dw_remote), (Box{32, 536, l.remote_width, 1088}));
    EXPECT_EQ(box(*w.st_bar), (Box{l.bar_x, 536, 20, 1088}));
    EXPECT_EQ(box(*w.dw_local), (Box{l.local_x, 536, l.local_width, 1092}));
    EXPECT_EQ(box(*w.gb_1), (Box{32, 444, l.remote_width, 68}));
    EXPECT_EQ(box(*w.gb_2), (Box{l.local_x, 440, l.local_width, 68}));
    EXPECT_EQ(box(*w.ddlb_localdir), (Box{l.local_x, 444, 210, 520}));
  }
  // Everything but the six controls of the layout keeps its place.
  static void expect_rest_unchanged(const w_updown& w, std::map<std::string, Box> before) {
    std::map<std::string, Box> now = places(w);
    for (const char* moved : {"dw_remote", "st_bar", "dw_local", "gb_1", "gb_2", "ddlb_localdir"}) {
      before.erase(moved);
      now.erase(moved);
    }
    EXPECT_EQ(now, before);
  }

  // The person presses the left button on the bar, moves the pointer with
  // `flags` held to window x `to`, and lets go there.
  static void drag(w_updown& w, int16_t to, uint32_t flags = rt::mouse_flags::Left) {
    rt::StaticText& bar = *w.st_bar;
    ASSERT_TRUE(bar.mouse_down(rt::mouse_flags::Left, 10, 100));
    ASSERT_TRUE(bar.mouse_move(flags, static_cast<int16_t>(to - bar.window_x()), 120));
    ASSERT_TRUE(bar.mouse_up(0, static_cast<int16_t>(to - bar.window_x()), 120));
  }
};

TEST_F(PaneLayout, TheFirstLayoutAtTheDesignWidth) {
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_EQ(w.width(), 2976);
  expect_layout(w, {.bar_x = 1385, .remote_width = 1353, .local_x = 1405, .local_width = 1535});
  EXPECT_EQ(w.st_bar->back_colour(), kWindowColour);
  EXPECT_FALSE(w.st_bar->bring_to_top());
  EXPECT_EQ(w.st_bar->pointer(), rt::Pointer::SizeWE);
}

TEST_F(PaneLayout, OnlyTheLocalPaneFollowsTheWindowsWidth) {
  auto& w = rt::runtime().open_window<w_updown>();
  const auto before = places(w);
  struct Case {
    int16_t width, height;
    int16_t local_width;
  } cases[] = {
      {3600, 1896, 2159},  // wider
      {2400, 1500, 959},   // narrower and lower
      {8000, 4200, 6559},  // maximised on a large screen: no height follows
      {1441, 1896, 0},     // the remote pane's right edge plus 56
      {1000, 1896, -441},  // nothing clamps the local pane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(w.resize_to(c.width, c.height));
    expect_layout(w, {.bar_x = 1385, .remote_width = 1353, .local_x = 1405, .local_width = c.local_width});
    expect_rest_unchanged(w, before);
  }
}

// The resize repaints the whole window by setting its colour to itself.
TEST_F(PaneLayout, AResizeRepaintsTheWindow) {
  struct Repaints : rt::Backend {
    const rt::Window* window = nullptr;
    int count = 0;
    void property_changed(rt::Object& o, rt::Property p) override {
      if (&o == window && p == rt::Property::BackColour) ++count;
    }
  } repaints;
  auto& w = rt::runtime().open_window<w_updown>();
  repaints.window = &w;
  rt::runtime().attach_backend(&repaints);
  w.resize_to(3000, 1896);
  EXPECT_EQ(repaints.count, 1);
  EXPECT_EQ(w.back_colour(), kWindowColour);
  drag(w, 1000);
  EXPECT_EQ(repaints.count, 1) << "the release does not repaint";
  rt::runtime().attach_backend(nullptr);
}

TEST_F(PaneLayout, TheBarTurnsBlackOnTopAndFollowsTheLeftButtonOnly) {
  auto& w = rt::runtime().open_window<w_updown>();
  rt::StaticText& bar = *w.st_bar;
  const auto before = places(w);

  // The right button is not the bar's.
  ASSERT_TRUE(bar.mouse_down(rt::mouse_flags::Right, 10, 100));
  EXPECT_EQ(bar.back_colour(), kWindowColour);
  EXPECT_EQ(rt::runtime().pointer(), rt::Pointer::Arrow);

  ASSERT_TRUE(bar.mouse_down(rt::mouse_flags::Left, 10, 100));
  EXPECT_EQ(rt::runtime().pointer(), rt::Pointer::SizeWE);
  EXPECT_TRUE(bar.bring_to_top());
  EXPECT_EQ(bar.back_colour(), 0);

  // With Shift or Ctrl held, or no button down, the bar stays and only the
  // pointer shape is set.
  for (uint32_t flags : {5u, 9u, 0u}) {
    SCOPED_TRACE(flags);
    rt::set_pointer(rt::Pointer::Arrow);
    ASSERT_TRUE(bar.mouse_move(flags, -400, 100));
    EXPECT_EQ(rt::runtime().pointer(), rt::Pointer::SizeWE);
    EXPECT_EQ(places(w), before);
  }

  // The left button alone: the bar's left edge goes to the pointer, past the
  // window's edges too, and nothing else moves meanwhile.
  for (int16_t to : {900, -250, 3400, 2100}) {
    SCOPED_TRACE(to);
    ASSERT_TRUE(bar.mouse_move(rt::mouse_flags::Left, static_cast<int16_t>(to - bar.window_x()), 100));
    EXPECT_EQ(box(bar), (Box{to, 536, 20, 1088}));
    EXPECT_EQ(bar.back_colour(), 0);
    auto now = places(w);
    now["st_bar"] = before.at("st_bar");
    EXPECT_EQ(now, before);
  }
}

TEST_F(PaneLayout, TheReleaseSharesTheWidthWithinItsBounds) {
  auto& w = rt::runtime().open_window<w_updown>();
  const auto before = places(w);
  struct Case {
    int16_t released_at;
    Layout after;
  } cases[] = {
      {1000, {.bar_x = 1000, .remote_width = 968, .local_x = 1020, .local_width = 1920}},
      {200, {.bar_x = 360, .remote_width = 328, .local_x = 380, .local_width = 2560}},
      {360, {.bar_x = 360, .remote_width = 328, .local_x = 380, .local_width = 2560}},
      {2616, {.bar_x = 2616, .remote_width = 2584, .local_x = 2636, .local_width = 304}},
      {2800, {.bar_x = 2616, .remote_width = 2584, .local_x = 2636, .local_width = 304}},
      {-900, {.bar_x = 360, .remote_width = 328, .local_x = 380, .local_width = 2560}},   // past the left edge
      {5000, {.bar_x = 2616, .remote_width = 2584, .local_x = 2636, .local_width = 304}},  // past the right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released_at);
    drag(w, c.released_at);
    expect_layout(w, c.after);
    EXPECT_EQ(w.st_bar->back_colour(), kWindowColour);
    EXPECT_TRUE(w.st_bar->bring_to_top()) << "the release leaves the bar on top";
    // The local pane always ends 36 units inside the window.
    EXPECT_EQ(w.dw_local->x() + w.dw_local->width(), w.width() - 36);
    expect_rest_unchanged(w, before);
  }

  // A later resize keeps the remote pane's new width.
  ASSERT_TRUE(w.resize_to(3600, 1896));
  expect_layout(w, {.bar_x = 2616, .remote_width = 2584, .local_x = 2636, .local_width = 928});
}

// In a window narrower than 720 units the upper bound, applied last, wins:
// the bar goes below 360.
TEST_F(PaneLayout, InANarrowWindowTheUpperBoundWins) {
  auto& w = rt::runtime().open_window<w_updown>();
  ASSERT_TRUE(w.resize_to(700, 1896));
  for (int16_t at : {1000, 100}) {
    SCOPED_TRACE(at);
    drag(w, at);
    expect_layout(w, {.bar_x = 340, .remote_width = 308, .local_x = 360, .local_width = 304});
  }
}

}  // namespace
}  // namespace transfer_test
