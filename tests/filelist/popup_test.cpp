// The pane context menu: built from a "|" list, popped at the pointer over a
// pane, the chosen item running the pane's ue_item event of its number.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filelist/m_popmenu.h"
#include "filelist/m_popup.h"
#include "pane_fixture.h"

namespace filelist_test {
namespace {

class Popup : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    fill(3);
    // What a window's pane does: declare the events of its list's
    // choosable positions, and pop the menu at the pointer on a right click.
    for (int n : {1, 2, 3, 5, 6}) {
      dw_remote.on("ue_item" + std::to_string(n), [this, n] { ran.push_back("ue_item" + std::to_string(n)); });
    }
    dw_remote.on("rbuttondown", [this] {
      om_1.anyobject = &dw_remote;
      om_1.mf_setmenuitem(items);
      om_1.mf_popmenu(static_cast<int16_t>(dw_remote.x() + dw_remote.pointer_x()),
                      static_cast<int16_t>(dw_remote.y() + dw_remote.pointer_y()));
    });
  }

  void right_click_row(int32_t row) { dw_remote.right_click(dw_remote.point_at_cell(row, "filename")); }
  std::vector<std::string> shown_texts() const {
    std::vector<std::string> texts;
    for (const rt::ShownItem& item : popups.last()->items) texts.push_back(item.text);
    return texts;
  }
  std::vector<int16_t> visible_items() const {
    std::vector<int16_t> numbers;
    for (int16_t n = 1; n <= 15; ++n) {
      if (om_1.m_item(n)->visible()) numbers.push_back(n);
    }
    return numbers;
  }

  filelist::m_popup om_1;
  std::string items = "打开|下载|下载到...|-|删除|重命名";
  std::vector<std::string> ran;
  rt::Popups& popups = rt::runtime().popups;
};

TEST_F(Popup, ChoosingAnItemRunsThePanesEventOfItsNumber) {
  right_click_row(2);
  ASSERT_TRUE(popups.is_open());
  const rt::PopupRecord& shown = *popups.last();
  EXPECT_EQ(shown.menu, "m_main");
  EXPECT_EQ(shown.window, "w_updown");
  EXPECT_EQ(shown.x, dw_remote.x() + dw_remote.pointer_x());
  EXPECT_EQ(shown.y, dw_remote.y() + dw_remote.pointer_y());
  EXPECT_EQ(shown_texts(), (std::vector<std::string>{"打开", "下载", "下载到...", "-", "删除", "重命名"}));

  EXPECT_TRUE(popups.choose("删除"));
  EXPECT_EQ(ran, (std::vector<std::string>{"ue_item5"})) << "the separator keeps its number";
  right_click_row(1);
  EXPECT_FALSE(popups.choose(4)) << "a separator cannot be chosen";
  EXPECT_TRUE(popups.choose("重命名"));
  right_click_row(3);
  EXPECT_TRUE(popups.choose(1));
  EXPECT_EQ(ran, (std::vector<std::string>{"ue_item5", "ue_item6", "ue_item1"}));
}

TEST_F(Popup, TheItemsBeforeTheFirstListCarryTheirNames) {
  for (int16_t n = 1; n <= 15; ++n) {
    EXPECT_EQ(om_1.m_item(n)->text(), "m_item" + std::to_string(n));
    EXPECT_TRUE(om_1.m_item(n)->visible());
    EXPECT_TRUE(om_1.m_item(n)->enabled());
  }
  EXPECT_EQ(om_1.m_item(0), nullptr);
  EXPECT_EQ(om_1.m_item(16), nullptr);
  EXPECT_EQ(om_1.m_main.items().size(), 15u);
}

TEST_F(Popup, EachListShowsItsPiecesAndHidesTheRest) {
  const struct {
    const char* list;
    std::vector<std::string> texts;
  } lists[] = {
      {"a|b|c", {"a", "b", "c"}},
      {"single", {"single"}},
      {"a||b|", {"a", "", "b", ""}},
      {"|", {"", ""}},
      {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                               "14", "15"}},
      // Pieces past the fifteenth have no item and are dropped.
      {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                                  "13", "14", "15"}},
      {"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                              "11", "12", "13", "14", "15"}},
  };
  for (const auto& l : lists) {
    om_1.mf_setmenuitem(l.list);
    std::vector<std::string> texts;
    for (int16_t n : visible_items()) texts.push_back(om_1.m_item(n)->text());
    EXPECT_EQ(texts, l.texts) << l.list;
  }
}

TEST_F(Popup, AnEmptyListChangesNothing) {
  om_1.mf_setmenuitem("a|b");
  om_1.mf_setitemdisable(2);
  om_1.mf_setmenuitem("");
  EXPECT_EQ(visible_items(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(om_1.m_item(1)->text(), "a");
  EXPECT_FALSE(om_1.m_item(2)->enabled());
}

TEST_F(Popup, ADisabledItemIsGreyedUntilTheNextListReachesIt) {
  items = "打开|下载|-|删除";
  om_1.mf_setmenuitem(items);
  om_1.mf_setitemdisable(2);
  om_1.mf_setitemdisable(0);
  om_1.mf_setitemdisable(16);
  om_1.mf_setitemdisable(-3);
  // Showing the menu again keeps it: the pane's script sets the list, so
  // pop it directly here.
  om_1.anyobject = &dw_remote;
  om_1.mf_popmenu(10, 10);
  ASSERT_TRUE(popups.is_open());
  EXPECT_FALSE(popups.last()->items[1].enabled);
  EXPECT_TRUE(popups.last()->items[0].enabled);
  EXPECT_TRUE(popups.last()->items[3].enabled);
  EXPECT_FALSE(popups.choose("下载"));
  popups.dismiss();

  // A list of one piece hides item 2 and leaves it disabled; one of two
  // pieces enables it again.
  om_1.mf_setmenuitem("x");
  EXPECT_FALSE(om_1.m_item(2)->visible());
  EXPECT_FALSE(om_1.m_item(2)->enabled());
  right_click_row(1);
  EXPECT_TRUE(popups.choose("下载"));
  EXPECT_EQ(ran, (std::vector<std::string>{"ue_item2"}));
}

TEST_F(Popup, AnEventThePaneDoesNotDeclareIsIgnored) {
  items = "a|b|c|d|e|f|g|h";  // the pane declares neither ue_item4 nor ue_item7
  right_click_row(1);
  EXPECT_TRUE(popups.choose("d"));
  right_click_row(1);
  EXPECT_TRUE(popups.choose("g"));
  EXPECT_TRUE(ran.empty());
}

TEST_F(Popup, ItemsOfAMenuWithNoTargetOrAGoneTargetDoNothing) {
  om_1.mf_setmenuitem("a|b");
  om_1.mf_popmenu(0, 0);
  EXPECT_TRUE(popups.choose("a"));

  auto pane = std::make_unique<filelist::uo_datawindow>(rt::Design{.name = "dw_gone"});
  int chosen = 0;
  pane->on("ue_item1", [&] { ++chosen; });
  om_1.anyobject = pane.get();
  om_1.mf_popmenu(0, 0);
  pane.reset();
  EXPECT_TRUE(popups.choose("a"));
  EXPECT_EQ(chosen, 0);
  EXPECT_FALSE(om_1.anyobject);
}

TEST_F(Popup, EachMenuForwardsToItsOwnTarget) {
  filelist::uo_datawindow& dw_local = w.add<filelist::uo_datawindow>({.name = "dw_local", .x = 1500, .y = 536});
  std::vector<std::string> local_ran;
  dw_local.on("ue_item2", [&] { local_ran.push_back("ue_item2"); });
  filelist::m_popup other;
  other.anyobject = &dw_local;
  other.mf_setmenuitem("打开|上传");
  om_1.anyobject = &dw_remote;
  om_1.mf_setmenuitem(items);

  other.mf_popmenu(1500, 600);
  EXPECT_TRUE(popups.choose("上传"));
  om_1.mf_popmenu(40, 600);
  EXPECT_TRUE(popups.choose("下载"));
  EXPECT_EQ(local_ran, (std::vector<std::string>{"ue_item2"}));
  EXPECT_EQ(ran, (std::vector<std::string>{"ue_item2"}));
}

TEST_F(Popup, TheChosenEventRunsToItsEndBeforeTheItemsScriptEnds) {
  // The event itself opens a message box and posts work; the box is shown
  // inside the choice, the posted work runs after it.
  std::vector<std::string> order;
  dw_remote.on("ue_item1", [&] {
    dw_remote.post("ue_later");
    rt::message_box("提示", "打开");
    order.push_back("ue_item1 done");
  });
  dw_remote.on("ue_later", [&] { order.push_back("posted"); });
  popups.set_chooser([](rt::Popups& p) { p.choose("打开"); });
  right_click_row(1);
  EXPECT_EQ(order, (std::vector<std::string>{"ue_item1 done", "posted"}));
  ASSERT_FALSE(rt::runtime().boxes.shown().empty());
}

TEST(PopMenu, HasItsThreeItemsAndTheyDoNothing) {
  rt::runtime().reset();
  filelist::m_popmenu menu;
  ASSERT_EQ(menu.items().size(), 3u);
  EXPECT_EQ(menu.m_setup1.text(), "显示");
  EXPECT_EQ(menu.m_隐藏.text(), "隐藏");
  EXPECT_EQ(menu.m_setup2.text(), "退出");
  EXPECT_EQ(menu.item(2)->name(), "m_隐藏");
  for (rt::MenuItem* item : menu.items()) EXPECT_TRUE(item->choose());
}

}  // namespace
}  // namespace filelist_test
