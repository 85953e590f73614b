// Window tests on a prepared tree on both sides, rebuilt for every test:
// the server's root (served by the suite's pyftpdlib) and the test's own
// folder, which is the local pane's. With what a person does to the panes:
// clicks on rows with Shift and Ctrl held, double clicks, and a record of
// every status text and box in the order the person saw them.
//
//   server root                       local folder (C:\tmp\ftpw-test-...)
//   pub/                              D:notes/inside.txt
//     readme.txt        (6)           sub 子/inner.txt
//     soft/deep.txt     (5)           empty.dat          (0)
//     soft/v1/                        a b.txt            (10)
//     empty/                          it's.txt           (11)
//   zero.bin            (0)           up 1.txt           (20)
//   a b.txt             (4)           上传.bin           (2 MiB + 3)
//   it's.txt            (4)           five.img           (5 GiB, sparse)
//   q?mark.txt          (12)          Ftp.Dat            (alice's entry)
//   中文 名.txt         (13)
//   big.bin             (3 MiB + 17)
//   huge.iso            (4 GiB - 1, sparse)
#pragma once

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "filelist/uo_datawindow.h"
#include "platform/kernel32/drive_map.h"
#include "platform/runtime/backend.h"
#include "server_fixture.h"

namespace transfer_test {

namespace fs = std::filesystem;

// Keys held during a click.
enum Held : uint32_t { plain = 0, ctrl = rt::key_flags::Control, shift = rt::key_flags::Shift };

// Bytes that differ from file to file and position to position.
inline std::string content(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + static_cast<std::size_t>(seed)) % 251);
  return bytes;
}

// Every status text and every box, in order, as the person saw them: a box
// shows as "[" + its text + "]". Questions (boxes of more than one button)
// are answered from `answers`, else with their default button; a box with
// one button just takes it.
class Timeline : public rt::Backend {
 public:
  explicit Timeline(const rt::StaticText& status) : status_(status) { rt::runtime().attach_backend(this); }
  ~Timeline() override { rt::runtime().attach_backend(nullptr); }
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  void property_changed(rt::Object& object, rt::Property property) override {
    if (&object == &status_ && property == rt::Property::Text) seen.push_back(status_.text());
  }
  int16_t message_box(const rt::MessageBoxRequest& box) override {
    seen.push_back("[" + box.text + "]");
    if (answers.empty() || rt::buttons_of(box.buttons).size() < 2) return box.default_button;
    const rt::Answer answer = answers.front();
    answers.pop_front();
    return rt::button_number(box.buttons, answer);
  }

  std::vector<std::string> seen;
  std::deque<rt::Answer> answers;

 private:
  const rt::StaticText& status_;
};

class TreeTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    for (const auto& entry : fs::directory_iterator(root_->path())) fs::remove_all(entry.path());
    const fs::path r = root_->path();
    fs::create_directories(r / "pub" / "soft" / "v1");
    fs::create_directories(r / "pub" / "empty");
    put(r / "pub" / "readme.txt", content(6, 'r'));
    put(r / "pub" / "soft" / "deep.txt", content(5, 'd'));
    put(r / "zero.bin", "");
    put(r / "a b.txt", content(4, 'a'));
    put(r / "it's.txt", content(4, 'i'));
    put(r / "q?mark.txt", content(12, 'q'));
    put(r / "中文 名.txt", content(13, 'z'));
    put(r / "big.bin", content((3u << 20) + 17, 'b'));
    sparse(r / "huge.iso", 0xFFFFFFFFull);

    const fs::path l = dir_.path();
    fs::create_directories(l / "D:notes");
    put(l / "D:notes" / "inside.txt", "in");
    fs::create_directories(l / "sub 子");
    put(l / "sub 子" / "inner.txt", content(7, 'n'));
    put(l / "empty.dat", "");
    put(l / "a b.txt", content(10, 'A'));
    put(l / "it's.txt", content(11, 'I'));
    put(l / "up 1.txt", content(20, 'u'));
    put(l / "上传.bin", content((2u << 20) + 3, 'U'));
    sparse(l / "five.img", 5ull << 30);
    // alice's entry, its password in clear: connecting matches it at once
    // and records nothing (a new entry would cost a slow digest per test).
    write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1",
                   "UserName=alice", "PassWord=s3cret", "Port=" + port_text()});
  }
  void TearDown() override {
    platform::kernel32::set_drive_map({});
    ServerTest::TearDown();
  }

  static void put(const fs::path& path, const std::string& bytes) { test_support::write_file(path, bytes); }
  static void sparse(const fs::path& path, uint64_t size) {
    put(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
  }
  static std::string remote_file(const std::string& name) { return test_support::read_file(root_->path() / name); }
  std::string local_file(const std::string& name) const { return test_support::read_file(dir_ / name); }

  // Opens the window, types alice's values (and a start folder) and clicks 连接.
  transfer::w_updown& connect(const std::string& start_folder = "", const std::string& mask = "") {
    auto& w = rt::runtime().open_window<transfer::w_updown>();
    fill_in(w, "alice", "s3cret", port_text());
    if (!start_folder.empty()) w.sle_remotedir->type(start_folder);
    if (!mask.empty()) w.sle_filemask->type(mask);
    EXPECT_TRUE(w.cb_lj->click());
    EXPECT_TRUE(w.n_ftp->uf_isconnected());
    return w;
  }

  // ---- The panes as a person sees them.
  static std::vector<std::string> names(const filelist::uo_datawindow& pane) {
    std::vector<std::string> out;
    for (int32_t row = 1; row <= pane.RowCount(); ++row) out.push_back(pane.GetItemString(row, "filename"));
    return out;
  }
  static int32_t row_named(const filelist::uo_datawindow& pane, const std::string& name) {
    for (int32_t row = 1; row <= pane.RowCount(); ++row)
      if (pane.GetItemString(row, "filename") == name) return row;
    return 0;
  }
  static std::vector<std::string> selected_names(const filelist::uo_datawindow& pane) {
    std::vector<std::string> out;
    for (int32_t row = pane.GetSelectedRow(0); row > 0; row = pane.GetSelectedRow(row))
      out.push_back(pane.GetItemString(row, "filename"));
    return out;
  }

  // ---- What a person does to them.
  static void click(filelist::uo_datawindow& pane, const std::string& name, Held held = plain) {
    const int32_t row = row_named(pane, name);
    ASSERT_GT(row, 0) << name;
    rt::KeyState& keys = rt::runtime().keys;
    const rt::KeyState before = keys;
    if (held & shift) keys.set_down(rt::Key::Shift, true);
    if (held & ctrl) keys.set_down(rt::Key::Control, true);
    EXPECT_TRUE(pane.click(pane.point_at_cell(row, "filename")));
    keys = before;
  }
  static void double_click(filelist::uo_datawindow& pane, const std::string& name) {
    const int32_t row = row_named(pane, name);
    ASSERT_GT(row, 0) << name;
    EXPECT_TRUE(pane.double_click(pane.point_at_cell(row, "filename")));
  }
  // Clicks the first name and Ctrl-clicks the others.
  static void select(filelist::uo_datawindow& pane, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) click(pane, list[i], i == 0 ? plain : ctrl);
  }

  // How many times the window logged in so far.
  static int logins() {
    int n = 0;
    for (const auto& c : server_->commands()) n += c == "USER alice";
    return n;
  }
};

}  // namespace transfer_test
