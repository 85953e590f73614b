// The person stays in control while a window waits on a slow server: the
// title-bar close, 退出 and 断开, given while a call waits, end what the
// window is doing within a second and then do their own work, and nothing
// more happens meanwhile (no further file, no box). Real clicks and closes
// on the windows drawn offscreen, against servers the tests start on
// loopback that take their time: pyftpdlib with a bandwidth limit, and a
// scripted server whose listing of 200,000 entries trickles in.
#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>

#include "qt_window_fixture.h"
#include "support/scripted_ftp_server.h"
#include "transfer/download/w_xz.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"

namespace transfer_test {
namespace {

using namespace std::chrono_literals;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;

// A listing of 200,000 entries at 400 KB/s: about 35 s in all. The server
// answers what the windows send on their way to it (any folder is there),
// and stops sending by itself 2 s after the test says the person stopped
// it, so a window that does not stop still ends.
class TricklingListing {
 public:
  static constexpr std::size_t kEntries = 200000;
  static constexpr int kBytesPerSecond = 400 * 1024;

  TricklingListing() : server_([this](ScriptedSession& s) { serve(s); }) {}

  uint16_t port() const { return server_.port(); }
  std::string failures() const { return server_.failures(); }
  void person_stopped() { stopped_at_ = Clock::now().time_since_epoch().count(); }
  // The window closed the listing's data connection before its end.
  bool cut_by_window() const { return cut_by_window_; }
  std::size_t entries_sent() const { return entries_sent_; }

 private:
  using Clock = std::chrono::steady_clock;

  void serve(ScriptedSession& s) {
    s.login();
    std::string folder = "/";
    while (auto line = s.command(20s)) {
      const std::string verb = line->substr(0, line->find(' '));
      const std::string arg = line->size() > verb.size() ? line->substr(verb.size() + 1) : std::string();
      if (verb == "CWD") {
        folder = arg;
        s.reply("250 ok");
      } else if (verb == "PWD") {
        s.reply("257 \"" + folder + "\" is current");
      } else if (verb == "TYPE") {
        s.reply("200 ok");
      } else if (verb == "PORT" || verb == "EPRT") {
        s.answer_port(*line);
      } else if (verb == "LIST") {
        s.reply("150 here it comes");
        const int fd = s.connect_data();
        const bool whole = stream(s, fd);
        ScriptedSession::close_fd(fd);
        s.reply(whole ? "226 done" : "426 cut off");
      } else if (verb == "QUIT") {
        s.reply("221 bye");
        return;
      } else {
        s.reply("502 not here");
      }
    }
  }

  // The entries a thousand lines at a time, each piece at the rate.
  bool stream(ScriptedSession& s, int fd) {
    char line[96];
    for (std::size_t first = 0; first < kEntries; first += 1000) {
      if (const auto at = stopped_at_.load(); at != 0 && Clock::now() > Clock::time_point(Clock::duration(at)) + 2s)
        return false;
      std::string piece;
      for (std::size_t i = first; i < first + 1000; ++i) {
        const int n = std::snprintf(line, sizeof line,
                                    "-rw-r--r--   1 alice    staff        %6zu Jan 01  2024 entry%06zu.txt\r\n",
                                    i % 100000, i);
        piece.append(line, static_cast<std::size_t>(n));
      }
      if (!s.send_data_at(fd, piece, kBytesPerSecond)) {
        cut_by_window_ = true;
        return false;
      }
      entries_sent_ = first + 1000;
    }
    return true;
  }

  std::atomic<Clock::rep> stopped_at_{0};
  std::atomic<bool> cut_by_window_{false};
  std::atomic<std::size_t> entries_sent_{0};
  ScriptedFtpServer server_;  // last: its thread uses the members above
};

class QtStop : public QtWindowTest {
 protected:
  void SetUp() override {
    QtWindowTest::SetUp();
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
  }
  void TearDown() override {
    transfer::host_variables() = {};
    slow_.reset();
    QtWindowTest::TearDown();
  }

  // alice's entry for `port`, its password in clear: a connect there
  // matches it at once (no digest to wait for).
  void entry_for(uint16_t port) {
    write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                   "UserName=alice", "PassWord=s3cret", "Port=" + std::to_string(port)});
  }
  // A second pyftpdlib on the suite's root that moves data slowly.
  void start_slow_server(test_support::PyFtpdOptions options) {
    slow_ = std::make_unique<test_support::PyFtpdServer>(options);
    ASSERT_NE(slow_->start(root_->path(), "alice", "s3cret"), 0) << slow_->server_output();
    entry_for(slow_->port());
  }
  // w_updown connected to `port` by real clicks.
  transfer::w_updown& connected_to(uint16_t port) {
    auto& w = open_shown();
    fill_in(w, "alice", "s3cret", std::to_string(port));
    QTest::mouseClick(&widget(*w.cb_lj), Qt::LeftButton);
    EXPECT_EQ(w.st_info->text(), "已成功地连接到服务器端");
    return w;
  }
  int commands_starting(const std::string& verb) const {
    int n = 0;
    for (const std::string& c : slow_->commands()) n += c.rfind(verb, 0) == 0;
    return n;
  }

  // Looks in from Qt's loop every few milliseconds while a click's script
  // runs: answers the batch's question with 是, and once `due` holds while
  // a call waits, does what the person does (`stop`) and starts the clock.
  // Any box after that is noted (and answered, so the test cannot hang).
  struct Person {
    std::function<bool()> due;
    std::function<void()> stop;
    QElapsedTimer since_stop;
    std::vector<std::string> boxes_after_stop;
  };
  void watch(Person& person) {
    looking_.disconnect();
    QObject::connect(&looking_, &QTimer::timeout, [this, &person] {
      if (QMessageBox* box = open_box()) {
        if (person.since_stop.isValid()) person.boxes_after_stop.push_back(box->text().toStdString());
        click_box_button(*box, 1);  // 是(&Y) to the question, 确定 to anything else
        return;
      }
      if (person.since_stop.isValid() || !display().serving_wait() || !person.due()) return;
      person.since_stop.start();
      person.stop();
    });
    looking_.start(5);
  }
  // Waits for what the stop leads to, at most `limit_ms` past the stop;
  // the milliseconds from the stop to it.
  static std::optional<qint64> time_to(const Person& person, const std::function<bool()>& done, int limit_ms) {
    if (!wait_until([&] { return done() || person.since_stop.elapsed() > limit_ms; }, 60000) || !done())
      return std::nullopt;
    return person.since_stop.elapsed();
  }

  std::unique_ptr<test_support::PyFtpdServer> slow_;
  QTimer looking_;
};

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

TEST_F(QtStop, ClosingTheWindowDuringATwoFileUploadEndsAtOnceAndSendsNoFurtherFile) {
  start_slow_server({.upload_limit = 2 << 20});
  put(dir_ / "第一.bin", content(6u << 20, '1'));
  put(dir_ / "第二.bin", content(6u << 20, '2'));
  const auto first_time = fs::last_write_time(dir_ / "第一.bin");
  const auto second_time = fs::last_write_time(dir_ / "第二.bin");
  auto& w = connected_to(slow_->port());
  QWidget& local = viewport(*w.dw_local);
  QTest::mouseClick(&local, Qt::LeftButton, {}, at_cell(*w.dw_local, row_named(*w.dw_local, "第一.bin"), "filename"));
  QTest::mouseClick(&local, Qt::LeftButton, Qt::ControlModifier,
                    at_cell(*w.dw_local, row_named(*w.dw_local, "第二.bin"), "filename"));
  ASSERT_THAT(selected_names(*w.dw_local), ::testing::UnorderedElementsAre("第一.bin", "第二.bin"));

  Person person;
  // Part-way through the first file: the server has half a megabyte of it.
  person.due = [&] {
    std::error_code error;
    for (const char* name : {"第一.bin", "第二.bin"}) {
      if (fs::file_size(root_->path() / name, error) >= (512u << 10) && !error) return true;
    }
    return false;
  };
  person.stop = [&] { window_peer(w).close(); };  // as the title bar's close button does
  watch(person);
  QTest::mouseClick(&widget(*w.cb_upload), Qt::LeftButton);
  const std::optional<qint64> ms = time_to(person, [&] { return w.is_closed(); }, 3000);
  looking_.stop();

  ASSERT_TRUE(person.since_stop.isValid()) << "the upload never waited";
  ASSERT_TRUE(ms.has_value()) << "the window did not close within 3 s of the close";
  EXPECT_LT(*ms, 3000) << "the close took " << *ms << " ms";
  EXPECT_TRUE(rt::runtime().open_windows().empty()) << "the program goes on";
  std::printf("[ measured ] close during an upload: the window closed %lld ms after the close\n",
              static_cast<long long>(*ms));
  EXPECT_EQ(commands_starting("STOR "), 1) << "a second file was sent";
  EXPECT_EQ(person.boxes_after_stop, std::vector<std::string>{});
  EXPECT_TRUE(local_file("第一.bin") == content(6u << 20, '1')) << "第一.bin changed";
  EXPECT_TRUE(local_file("第二.bin") == content(6u << 20, '2')) << "第二.bin changed";
  EXPECT_EQ(fs::last_write_time(dir_ / "第一.bin"), first_time);
  EXPECT_EQ(fs::last_write_time(dir_ / "第二.bin"), second_time);
}

TEST_F(QtStop, ClosingTheWindowDuringADownloadLeavesNothingNewAndKeepsTheOldFile) {
  start_slow_server({.download_limit = 2 << 20});
  put(root_->path() / "大.bin", content(8u << 20, 'B'));
  put(dir_ / "大.bin", content(100, 'O'));  // an old file of that name
  const auto old_time = fs::last_write_time(dir_ / "大.bin");
  auto& w = connected_to(slow_->port());
  QTest::mouseClick(&widget(*w.cbx_1), Qt::LeftButton);  // 可覆盖: the download may replace it
  ASSERT_TRUE(w.cbx_1->checked());
  const std::set<std::string> before = names_in(dir_.path());
  QTest::mouseClick(&viewport(*w.dw_remote), Qt::LeftButton, {},
                    at_cell(*w.dw_remote, row_named(*w.dw_remote, "大.bin"), "filename"));
  ASSERT_EQ(selected_names(*w.dw_remote), std::vector<std::string>{"大.bin"});

  Person person;
  // Part-way through the file: half a second into it (a megabyte at the
  // server's rate).
  QElapsedTimer downloading;
  person.due = [&] {
    if (w.st_info->text().rfind("正在下载文件 ", 0) != 0) return false;
    if (!downloading.isValid()) downloading.start();
    return downloading.elapsed() >= 500;
  };
  person.stop = [&] { window_peer(w).close(); };
  watch(person);
  QTest::mouseClick(&widget(*w.cb_download), Qt::LeftButton);
  const std::optional<qint64> ms = time_to(person, [&] { return w.is_closed(); }, 3000);
  looking_.stop();

  ASSERT_TRUE(person.since_stop.isValid()) << "the download never waited";
  ASSERT_TRUE(ms.has_value()) << "the window did not close within 3 s of the close";
  EXPECT_LT(*ms, 3000) << "the close took " << *ms << " ms";
  std::printf("[ measured ] close during a download: the window closed %lld ms after the close\n",
              static_cast<long long>(*ms));
  EXPECT_EQ(names_in(dir_.path()), before) << "something new in the local folder";
  EXPECT_TRUE(local_file("大.bin") == content(100, 'O')) << "the old file was replaced";
  EXPECT_EQ(fs::last_write_time(dir_ / "大.bin"), old_time);
  EXPECT_EQ(person.boxes_after_stop, std::vector<std::string>{});
}

// 退出 and 断开 (and the title-bar close) while the remote pane is being
// listed, in each window, given while the listing waits for the server.
enum class Kind { updown, upload, download };
enum class Input { disconnect, exit, title_bar };
struct ListingStop {
  const char* name;
  Kind kind;
  Input input;
};
void PrintTo(const ListingStop& c, std::ostream* os) { *os << c.name; }

class QtStopListing : public QtStop, public ::testing::WithParamInterface<ListingStop> {};

TEST_P(QtStopListing, StopsTheListingWithinASecond) {
  const ListingStop& c = GetParam();
  TricklingListing server;
  entry_for(server.port());
  rt::Window* window = nullptr;
  transfer::transfer_window* w = nullptr;
  Person person;
  person.due = [&] {
    if (w == nullptr) {
      // The upload and download windows list from their open script.
      window = rt::runtime().find_window(c.kind == Kind::upload ? "w_sc" : "w_xz");
      w = dynamic_cast<transfer::transfer_window*>(window);
    }
    return w != nullptr && display().window_peer(*w) != nullptr && w->ib_listing && w->dw_remote->RowCount() >= 100;
  };
  person.stop = [&] {
    server.person_stopped();
    switch (c.input) {
      case Input::disconnect: QTest::mouseClick(&widget(*w->cb_dk), Qt::LeftButton); break;
      case Input::exit: QTest::mouseClick(&widget(*w->cb_tc), Qt::LeftButton); break;
      case Input::title_bar: window_peer(*w).close(); break;
    }
  };
  switch (c.kind) {
    case Kind::updown: {
      auto& updown = open_shown();
      w = &updown;
      fill_in(updown, "alice", "s3cret", std::to_string(server.port()));
      watch(person);
      QTest::mouseClick(&widget(*updown.cb_lj), Qt::LeftButton);
      break;
    }
    case Kind::upload:
      watch(person);
      rt::runtime().open_window<transfer::w_sc>("A1,B2");
      break;
    case Kind::download:
      watch(person);
      rt::runtime().open_window<transfer::w_xz>("A1,B2");
      break;
  }
  ASSERT_NE(w, nullptr);
  const std::optional<qint64> ms = time_to(person, [&] {
    if (c.input == Input::disconnect) return w->st_info->text() == "已与服务器断开连接";
    return w->is_closed();
  }, 1000);
  looking_.stop();

  ASSERT_TRUE(person.since_stop.isValid()) << "the listing never waited";
  ASSERT_TRUE(ms.has_value()) << "the stop did not act within 1 s";
  EXPECT_LT(*ms, 1000) << "the stop took " << *ms << " ms";
  std::printf("[ measured ] %s during a listing: acted %lld ms after the click\n", c.name,
              static_cast<long long>(*ms));
  EXPECT_TRUE(wait_until([&] { return server.cut_by_window(); }, 3000)) << "the listing's data connection stayed open";
  EXPECT_LT(server.entries_sent(), TricklingListing::kEntries);
  EXPECT_EQ(person.boxes_after_stop, std::vector<std::string>{});
  if (c.input == Input::disconnect) {
    EXPECT_EQ(w->dw_remote->RowCount(), 0);
    EXPECT_TRUE(w->cb_lj->enabled());
    EXPECT_FALSE(w->cb_dk->enabled());
  }
  EXPECT_EQ(server.failures(), "");
}

INSTANTIATE_TEST_SUITE_P(, QtStopListing,
                         ::testing::Values(ListingStop{"断开 in w_updown", Kind::updown, Input::disconnect},
                                           ListingStop{"close of w_updown", Kind::updown, Input::title_bar},
                                           ListingStop{"退出 in w_sc", Kind::upload, Input::exit},
                                           ListingStop{"退出 in w_xz", Kind::download, Input::exit}),
                         [](const ::testing::TestParamInfo<ListingStop>& info) {
                           switch (info.index) {
                             case 0: return std::string("DisconnectInUpdown");
                             case 1: return std::string("CloseOfUpdown");
                             case 2: return std::string("ExitInUpload");
                             default: return std::string("ExitInDownload");
                           }
                         });

// 断开 while the local pane is being listed (a folder of 20,000 files
// entered by a double click): the listing runs to its end, sorted, and the
// window disconnects then.
TEST_F(QtStop, DisconnectDuringALocalListingLeavesThePaneWholeAndSorted) {
  const fs::path many = dir_ / "many";
  fs::create_directories(many / "sub");
  for (int i = 1; i <= 20000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.txt", i);
    put(many / name, std::string(static_cast<std::size_t>(1 + i % 3), 'x'));
  }
  auto& w = connected_to(server_->port());
  bool clicked = false;
  QTimer person;  // the person's click, at a yield of the listing
  QObject::connect(&person, &QTimer::timeout, [&] {
    if (clicked || !w.ib_listing || w.dw_local->RowCount() < 10) return;
    clicked = true;
    QTest::mouseClick(&widget(*w.cb_dk), Qt::LeftButton);
  });
  person.start(5);
  QTest::mouseDClick(&viewport(*w.dw_local), Qt::LeftButton, {},
                     at_cell(*w.dw_local, row_named(*w.dw_local, "many"), "filename"));
  person.stop();
  ASSERT_TRUE(clicked) << "the listing was over before the click";
  ASSERT_TRUE(wait_until([&] { return w.st_info->text() == "已与服务器断开连接"; }));
  EXPECT_FALSE(w.n_ftp->uf_isconnected());

  // Every file is there, in the listing's order: folders first by name,
  // then files by size and name.
  std::set<std::string> files;
  struct Row {
    int64_t size;
    std::string name;
    auto operator<=>(const Row&) const = default;
  };
  std::vector<Row> rows;
  for (int32_t row = 1; row <= w.dw_local->RowCount(); ++row) {
    rows.push_back({w.dw_local->GetItemNumber(row, "filesize"), w.dw_local->GetItemString(row, "filename")});
    if (rows.back().size >= 0) files.insert(rows.back().name);
  }
  std::set<std::string> on_disk = names_in(many);
  on_disk.erase("sub");
  EXPECT_EQ(files, on_disk);
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  EXPECT_NE(std::find(rows.begin(), rows.end(), Row{-1, "sub"}), rows.end());
}

}  // namespace
}  // namespace transfer_test
