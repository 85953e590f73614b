// The rooted navigation of the upload and download windows, walked against
// real servers: each window stays inside the folder its parameter names.
// The start folder lists no way up, a folder inside it is entered at its
// real path, ".." climbs exactly one level, and no folder the server is
// asked for lies above the start folder. The download window is walked on
// plain pyftpdlib (which takes "\" as part of a name, as Unix servers do)
// and on the variant that takes "\" as a separator, as Windows servers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/event_sources.h"
#include "support/ftp_servers.h"
#include "transfer/download/w_xz.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"
#include "tree_fixture.h"

namespace transfer_test {
namespace {

using Names = std::vector<std::string>;

enum class Window { upload, download };
enum class Server { plain, backslash };

struct Variant {
  Window window;
  Server server;
};

std::string variant_name(const ::testing::TestParamInfo<Variant>& info) {
  return std::string(info.param.window == Window::upload ? "w_sc" : "w_xz") +
         (info.param.server == Server::plain ? "_plain" : "_backslash");
}

// A double click on a folder row, and where the server is afterwards.
struct Step {
  const char* name;
  const char* folder;  // the server's PWD
  int32_t depth;
};

struct Walk {
  const char* parameter;
  const char* start;  // the server's PWD in the start folder
  std::vector<Step> steps;
  bool upload = true;    // walked in the upload window
  bool download = true;  // and in the download window
};

class RootedNavigation : public TreeTest, public ::testing::WithParamInterface<Variant> {
 protected:
  static void SetUpTestSuite() {
    TreeTest::SetUpTestSuite();
    backslash_ = std::make_unique<test_support::PyFtpdServer>(test_support::PyFtpdOptions{.backslash = true});
    backslash_->start(root_->path(), "alice", "s3cret");
  }
  static void TearDownTestSuite() {
    backslash_.reset();
    TreeTest::TearDownTestSuite();
  }
  void SetUp() override {
    TreeTest::SetUp();
    ASSERT_NE(backslash_->port(), 0) << backslash_->server_output();
    const fs::path store = root_->path() / "文件管理";
    for (const char* folder : {"B2/A1/docs/2024", "B2/A1/...", "A1/docs", "C3", "一般文件/X"})
      fs::create_directories(store / folder);
    put(store / "B2" / "A1" / "old.txt", "o");
    put(store / "B2" / "A1" / "docs" / "2024" / "r.txt", "r");
    put(store / "B2" / "A1" / "..." / "d.txt", "d");
    put(store / "C3" / "secret.txt", "s");
    write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                   "UserName=alice", "PassWord=s3cret", "Port=" + std::to_string(server().port())});
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
    server().clear_commands();
  }
  void TearDown() override {
    transfer::host_variables() = {};
    TreeTest::TearDown();
  }

  static test_support::PyFtpdServer& server() { return GetParam().server == Server::plain ? *server_ : *backslash_; }
  static transfer::transfer_window& open(const std::string& parameter) {
    if (GetParam().window == Window::upload) return rt::runtime().open_window<transfer::w_sc>(parameter);
    return rt::runtime().open_window<transfer::w_xz>(parameter);
  }
  // A folder the server was asked for, as the server takes it.
  static std::string as_server_takes(std::string path) {
    if (GetParam().server == Server::backslash) std::replace(path.begin(), path.end(), '\\', '/');
    std::string out;
    for (char c : path)
      if (c != '/' || out.empty() || out.back() != '/') out += c;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
  }

  static inline std::unique_ptr<test_support::PyFtpdServer> backslash_;
};

// A window of the variant's kind made by the test, not yet open, so that
// it can be watched from its open on.
struct OwnWindow {
  OwnWindow() {
    if (GetParam().window == Window::upload) {
      w = (upload = std::make_unique<transfer::w_sc>()).get();
    } else {
      w = (download = std::make_unique<transfer::w_xz>()).get();
    }
  }
  static const Variant& GetParam() { return RootedNavigation::GetParam(); }
  std::unique_ptr<transfer::w_sc> upload;
  std::unique_ptr<transfer::w_xz> download;
  transfer::transfer_window* w = nullptr;
};

TEST_P(RootedNavigation, NeverAboveTheStartFolder) {
  const std::vector<Walk> walks = {
      {"A1,B2",
       "/文件管理/B2/A1",
       {{"docs", "/文件管理/B2/A1/docs", 2},
        {"2024", "/文件管理/B2/A1/docs/2024", 3},
        {"..", "/文件管理/B2/A1/docs", 2},
        {"..", "/文件管理/B2/A1", 1},
        {"...", "/文件管理/B2/A1/...", 2},
        {"..", "/文件管理/B2/A1", 1}}},
      // "/文件管理/A1/": no empty level below it.
      {"A1", "/文件管理/A1", {{"docs", "/文件管理/A1/docs", 2}, {"..", "/文件管理/A1", 1}}},
      // "/文件管理//", the file store itself.
      {"", "/文件管理", {{"C3", "/文件管理/C3", 2}, {"..", "/文件管理", 1}}},
      // A kind word is a parameter like any other to the upload window...
      {"一般文件", "/文件管理/一般文件", {{"X", "/文件管理/一般文件/X", 2}, {"..", "/文件管理/一般文件", 1}}, true, false},
      // ... and the download window's start folder is then "/文件管理//".
      {"一般文件",
       "/文件管理",
       {{"一般文件", "/文件管理/一般文件", 2}, {"X", "/文件管理/一般文件/X", 3}, {"..", "/文件管理/一般文件", 2},
        {"..", "/文件管理", 1}},
       false,
       true},
  };
  for (const Walk& walk : walks) {
    if (!(GetParam().window == Window::upload ? walk.upload : walk.download)) continue;
    SCOPED_TRACE(std::string("parameter \"") + walk.parameter + "\"");
    rt::runtime().boxes.clear();
    server().clear_commands();
    transfer::transfer_window& w = open(walk.parameter);
    ASSERT_TRUE(w.n_ftp->uf_isconnected());
    ASSERT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), walk.start);
    EXPECT_EQ(w.il_dir, 1);
    EXPECT_EQ(row_named(*w.dw_remote, ".."), 0) << "no way up from the start folder";
    EXPECT_EQ(row_named(*w.dw_remote, "."), 0);
    for (const Step& step : walk.steps) {
      SCOPED_TRACE(std::string("double click on ") + step.name);
      double_click(*w.dw_remote, step.name);
      EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), step.folder);
      EXPECT_EQ(w.il_dir, step.depth);
      EXPECT_EQ(row_named(*w.dw_remote, "..") > 0, step.depth > 1) << "a way up below the start folder only";
    }
    // The upload window's box titled with each new path; nothing else.
    for (const auto& box : rt::runtime().boxes.shown()) {
      EXPECT_EQ(GetParam().window, Window::upload) << box.text;
      EXPECT_EQ(box.text, "-1");
    }
    for (const std::string& command : server().commands()) {
      if (command.rfind("CWD ", 0) != 0) continue;
      const std::string folder = as_server_takes(command.substr(4));
      // Plain pyftpdlib takes "A1\docs" as one name beside A1, which it
      // has not and so refuses; the window then asks with "/".
      if (GetParam().server == Server::plain && folder.find('\\') != std::string::npos) {
        EXPECT_FALSE(fs::exists(root_->path() / folder.substr(1))) << command;
        continue;
      }
      EXPECT_EQ(folder.rfind(walk.start, 0), 0u) << command;
      EXPECT_TRUE(folder.size() == std::string(walk.start).size() || folder[std::string(walk.start).size()] == '/')
          << command;
    }
    ASSERT_EQ(rt::close(w), 1);
  }
}

// A folder that went away after it was listed: one box, and the person
// stays in the folder they were in, listed again at its depth.
TEST_P(RootedNavigation, AFolderThatCannotBeEnteredLeavesThePersonWhereTheyWere) {
  transfer::transfer_window& w = open("A1,B2");
  double_click(*w.dw_remote, "docs");
  fs::remove_all(root_->path() / "文件管理" / "B2" / "A1" / "docs" / "2024");
  rt::runtime().boxes.clear();
  double_click(*w.dw_remote, "2024");
  Names texts = box_texts();
  if (GetParam().window == Window::upload) {
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "-1") << "the box titled with the path";
    texts.erase(texts.begin());
  }
  EXPECT_EQ(texts, Names{"设置远程目录错误。"});
  EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/文件管理/B2/A1/docs");
  EXPECT_EQ(w.il_dir, 2);
  EXPECT_EQ(names(*w.dw_remote), (Names{".", ".."}));
  double_click(*w.dw_remote, "..");
  EXPECT_EQ(w.n_ftp->uf_ftpgetcurrentdir(), "/文件管理/B2/A1");
  EXPECT_EQ(w.il_dir, 1);
}

// 退出 while the connect lists the start folder: the listing stops at its
// next row and the window closes; the connection ends with it.
TEST_P(RootedNavigation, ExitDuringAListingStopsItAndClosesTheWindow) {
  const OwnWindow window;
  transfer::transfer_window* w = window.w;
  bool acted = false;
  const auto source = rt::event_sources().add([&] {
    if (acted || !w->ib_listing || !w->n_ftp || !w->n_ftp->uf_isconnected()) return;
    acted = true;
    EXPECT_TRUE(w->cb_tc->click());
  });
  rt::open(*w, "A1,B2");
  rt::event_sources().remove(source);
  ASSERT_TRUE(acted);
  EXPECT_TRUE(w->is_closed());
  EXPECT_EQ(w->n_ftp, nullptr);
  EXPECT_LE(w->dw_remote->RowCount(), 1) << "the listing stopped at its first yield";
  const Names commands = server().commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "QUIT"), commands.end());
}

// A start folder that cannot be entered: the person sees the box, and then
// the window as a connect that failed leaves it (for the upload window the
// local pane alone, for the download window both panes with the remote one
// empty; the status line cleared), with the connection closed. The server
// is asked for nothing else: not the root, not a folder above the start
// folder, no listing; and an upload fails before it reaches the server.
TEST_P(RootedNavigation, AStartFolderThatCannotBeEnteredEndsAsAFailedConnect) {
  const bool upload = GetParam().window == Window::upload;
  const fs::path store = root_->path() / "文件管理";
  const test_support::TempDir outside;  // a folder beside the server's root
  put(outside.path() / "outside.txt", "x");
  struct Case {
    const char* what;
    const char* parameter;
    std::function<void()> prepare;
    const char* tried;  // the folder the window asks for
  };
  const std::vector<Case> cases = {
      {"missing", "A9,B2", [] {}, "/文件管理/B2/A9"},
      {"a file in its place", "F,B2", [&] { put(store / "B2" / "F", "f"); }, "/文件管理/B2/F"},
      {"a link out of the server's root, which the server refuses", "L,B2",
       [&] { fs::create_directory_symlink(outside.path(), store / "B2" / "L"); }, "/文件管理/B2/L"},
      // Last: the whole file store goes.
      {"a kind word without the file store", "一般文件", [&] { fs::remove_all(store); },
       upload ? "/文件管理/一般文件/" : "/文件管理//"},
  };
  // The controls a person sees once the connect failed, and every
  // control's enabled state as designed (the dial button's is the open's).
  const Names shown = upload ? Names{"st_8", "cb_tc", "cb_upload", "dw_local", "ddlb_localdir"}
                             : Names{"st_8", "cb_tc", "gb_2", "gb_1", "st_bar", "cb_download", "dw_local", "st_info",
                                     "st_7", "dw_remote", "gb_3", "ddlb_localdir"};
  const OwnWindow designed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    rt::runtime().boxes.clear();
    server().clear_commands();
    const OwnWindow window;
    transfer::transfer_window& w = *window.w;
    std::vector<std::string> seen;
    {
      Timeline timeline(*w.st_info);
      ASSERT_TRUE(rt::open(w, c.parameter));
      seen = timeline.seen;
    }

    // The box, then the status line cleared; nothing listed.
    const auto box = std::find(seen.begin(), seen.end(), "[设置远程目录错误。]");
    ASSERT_NE(box, seen.end()) << ::testing::PrintToString(seen);
    EXPECT_EQ(Names(box, seen.end()), (Names{"[设置远程目录错误。]", ""}));
    ASSERT_EQ(rt::runtime().boxes.shown().size(), 1u);
    EXPECT_EQ(rt::runtime().boxes.shown()[0].title, "提示");
    EXPECT_EQ(rt::runtime().boxes.shown()[0].icon, rt::Icon::Information);
    EXPECT_EQ(rt::runtime().boxes.shown()[0].buttons, rt::Buttons::OK);
    EXPECT_FALSE(w.n_ftp->uf_isconnected());
    Names visible;
    for (const rt::Control* control : w.controls()) {
      if (control->visible()) visible.push_back(control->name());
      if (control->name() != "cb_bh") {
        EXPECT_EQ(control->enabled(), designed.w->find(control->name())->enabled()) << control->name();
      }
    }
    EXPECT_EQ(visible, shown);
    EXPECT_EQ(w.dw_remote->RowCount(), 0);
    EXPECT_GT(row_named(*w.dw_local, "up 1.txt"), 0);
    EXPECT_EQ(w.st_info->text(), "");
    EXPECT_EQ(w.sle_remotedir->text(), "");
    EXPECT_EQ(w.il_dir, 1);

    // An upload of a local file: the window's own refusal.
    rt::runtime().boxes.clear();
    select(*w.dw_local, {"up 1.txt"});
    if (upload) {
      rt::runtime().boxes.answer({rt::Answer::OK, rt::Answer::Yes});  // the folder query's notice, the question
      ASSERT_TRUE(w.cb_upload->click());
      const Names texts = box_texts();
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.front(), "请先连接FTP服务器。");
      EXPECT_EQ(texts.back(), "共0个文件被上传。");
    } else {
      ASSERT_TRUE(w.dw_local->right_click(w.dw_local->point_at_cell(row_named(*w.dw_local, "up 1.txt"), "filename")));
      ASSERT_TRUE(rt::runtime().popups.choose("上传"));
      EXPECT_EQ(box_texts(), Names{"请先连接到Ftp服务器。"});
    }
    for (const auto& entry : fs::recursive_directory_iterator(root_->path()))
      EXPECT_NE(entry.path().filename(), "up 1.txt") << entry.path();

    // The server was asked for the start folder and nothing after it.
    const Names commands = server().commands();
    Names folders;
    for (const std::string& command : commands) {
      if (command.starts_with("CWD ")) folders.push_back(command.substr(4));
      for (const char* kept_out : {"LIST", "MLSD", "NLST", "STOR", "RETR", "DELE", "CDUP", "XCWD", "XCUP"})
        EXPECT_FALSE(command.starts_with(kept_out)) << command;
    }
    EXPECT_EQ(folders, Names{c.tried});
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "QUIT") << "the connection is closed";

    ASSERT_TRUE(w.cb_tc->click());
    EXPECT_TRUE(w.is_closed());
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, RootedNavigation,
                         ::testing::Values(Variant{Window::upload, Server::plain},
                                           Variant{Window::upload, Server::backslash},
                                           Variant{Window::download, Server::plain},
                                           Variant{Window::download, Server::backslash}),
                         variant_name);

}  // namespace
}  // namespace transfer_test
