// Menus: popping up at a position, choosing an item, its clicked event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;

namespace {

// A context menu of fifteen items; item N forwards to ue_itemN of a target.
struct ContextMenu : rt::Menu {
  rt::MenuItem& m_main = add("m_main", "m_main");
  // The target is not owned and must outlive its use by the menu. While it is null, choosing an
  // item does nothing.
  rt::Object* anyobject = nullptr;
  ContextMenu() : rt::Menu("m_popup") {
    for (int n = 1; n <= 15; ++n) {
      const std::string name = "m_item" + std::to_string(n);
      // n is captured by value, so each item keeps its own number after the loop. this is captured
      // as a pointer, so the menu must stay at the address where it was built.
      m_main.add(name, name).on("clicked", [this, n] {
        if (anyobject) anyobject->trigger("ue_item" + std::to_string(n));
      });
    }
  }
  // Shows one item per text and hides the rest, so the same fifteen items serve any menu up to
  // that length; further texts are ignored. Items count from 1 and texts from 0, hence texts[i -
  // 1]. Hidden items keep their old text.
  void set_items(const std::vector<std::string>& texts) {
    for (std::size_t i = 1; i <= 15; ++i) {
      m_main.item(i)->set_visible(i <= texts.size());
      if (i <= texts.size()) m_main.item(i)->set_text(texts[i - 1]);
    }
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    rt::open(w);
    // 4 is left out because the fourth item is the separator; a later test relies on ue_item4
    // being undeclared.
    for (int n : {1, 2, 3, 5, 6}) {
      dw_remote.on("ue_item" + std::to_string(n), [this, n] { log.push_back("ue_item" + std::to_string(n)); });
    }
    menu.anyobject = &dw_remote;
    menu.set_items({"打开", "下载", "下载到...", "-", "删除", "重命名"});
  }
  void TearDown() override { rt::runtime().reset(); }

  rt::Window w{{.name = "w_updown"}};
  // The initialiser uses w, so w has to be declared before this member.
  rt::Control& dw_remote = w.add<rt::StaticText>({.name = "dw_remote", .x = 32, .y = 536});
  ContextMenu menu;
  std::vector<std::string> log;
  rt::Popups& popups = rt::runtime().popups;
};

TEST_F(MenuTest, APopupShowsTheVisibleItemsAtItsPositionAndStaysOpenUntilChosen) {
  // With neither a chooser nor a backend, pop_menu returns at once and leaves the popup open for
  // choose. No window is passed, yet the record names w_updown, the only one open.
  EXPECT_EQ(menu.m_main.pop_menu(232, 736), 1);
  ASSERT_NE(popups.last(), nullptr);
  const rt::PopupRecord& shown = *popups.last();
  EXPECT_EQ(shown.menu, "m_main");
  EXPECT_EQ(shown.window, "w_updown");
  EXPECT_EQ(shown.x, 232);
  EXPECT_EQ(shown.y, 736);
  // Only six of the fifteen items are visible, so only those are recorded.
  ASSERT_EQ(shown.items.size(), 6u);
  EXPECT_EQ(shown.items[3].text, "-");
  EXPECT_TRUE(popups.is_open());

  // Choosing by text: the separator keeps its place, so "删除" is item 5.
  EXPECT_TRUE(popups.choose("删除"));
  EXPECT_FALSE(popups.is_open());
  EXPECT_EQ(log, (std::vector<std::string>{"ue_item5"}));
  EXPECT_FALSE(popups.choose(1));  // nothing open any more
}

// A refused choice leaves the popup open and runs nothing, which is why item 6 can still be chosen
// after four failed attempts.
TEST_F(MenuTest, SeparatorsDisabledAndUnknownItemsCannotBeChosen) {
  menu.m_main.item(2)->set_enabled(false);
  menu.m_main.pop_menu(0, 0);
  EXPECT_FALSE(popups.choose(4));  // the separator line
  EXPECT_FALSE(popups.choose(2));  // greyed
  EXPECT_FALSE(popups.choose(7));  // hidden: not shown
  EXPECT_FALSE(popups.choose("m_item9"));
  EXPECT_FALSE(popups.last()->items[1].enabled);
  EXPECT_TRUE(popups.is_open());
  EXPECT_TRUE(popups.choose(6));
  EXPECT_EQ(log, (std::vector<std::string>{"ue_item6"}));

  // An item whose event the target does not declare does nothing.
  menu.set_items({"a", "b", "c", "d"});
  menu.m_main.pop_menu(0, 0);
  // The fourth item is now "d", no longer a separator, so the choice succeeds. Its click triggers
  // ue_item4, which the target ignores, and the log stays at one entry.
  EXPECT_TRUE(popups.choose(4));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(MenuTest, AChooserRunsWhileThePopupIsOpenBeforePopMenuReturns) {
  // The chooser is called from within pop_menu, so the chosen item's script has finished and the
  // popup is closed by the time pop_menu returns.
  popups.set_chooser([](rt::Popups& p) { p.choose("下载"); });
  menu.m_main.pop_menu(10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"ue_item2"}));
  EXPECT_FALSE(popups.is_open());
}

// Plays the screen's part: it notes what it was asked to show and returns the item at position
// pick as the person's choice. It triggers nothing itself; the runtime runs the clicked event.
struct MenuBackend : rt::Backend {
  std::size_t pick = 0;
  std::vector<std::string> asked;
  rt::MenuItem* popup_menu(rt::MenuItem& menu, rt::Window* window, int16_t x, int16_t y) override {
    asked.push_back(menu.name() + " " + (window ? window->name() : "-") + " " + std::to_string(x) + "," +
                    std::to_string(y));
    return menu.item(pick);
  }
};

TEST_F(MenuTest, WithABackendTheChosenItemsClickedRunsInsidePopMenu) {
  MenuBackend backend;
  rt::runtime().attach_backend(&backend);
  backend.pick = 3;
  menu.m_main.pop_menu(100, 200, &w);
  EXPECT_EQ(backend.asked, (std::vector<std::string>{"m_main w_updown 100,200"}));
  EXPECT_EQ(log, (std::vector<std::string>{"ue_item3"}));
  EXPECT_FALSE(popups.is_open());
  // Detached before the local backend goes out of scope, because TearDown runs later.
  rt::runtime().attach_backend(nullptr);
}

}  // namespace
