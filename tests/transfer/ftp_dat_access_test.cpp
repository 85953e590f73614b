// An Ftp.Dat that the person cannot read, or a link that someone else put
// in a shared folder, as a window opened in that folder finds it: every
// read gives its default, the connect goes on, and nothing is written in
// the file's place or through the link. The files are compared byte for
// byte. The window runs as an ordinary user (support/ordinary_user.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text/text.h"
#include "server_fixture.h"
#include "support/ordinary_user.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"

namespace transfer_test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test_support::AsOrdinaryUser;
using test_support::give_to_ordinary_user;
using test_support::ordinary_user;
using transfer::w_sc;
using transfer::w_updown;

// A user who is neither the person nor the owner of the test's folder.
constexpr uid_t kSomeoneElse = 65533;

std::string gb18030(const Names& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return platform::text::utf8_to_gb18030(text).value();
}

// Two stored entries. Entry 1, the default, has no Port: a window that
// reads the file writes it back with its default.
const Names kStored = {"[Option]",    "Total=2",        "DefaultIndex=1",  "",
                       "[Connect1]",  "ServerName=10.1.2.3", "UserName=张三", "PassWord=kimo",
                       "",            "[Connect2]",     "ServerName=ftp.example", "UserName=bob",
                       "PassWord=x",  "Port=2121"};
const Names kStoredEntries = {"1?10.1.2.3?张三", "2?ftp.example?bob"};
// What the window sees of a file it cannot read: the defaults.
const Names kDefaultEntries = {"1?127.0.0.1?user"};

Names with_default_port(Names lines) {
  lines.insert(lines.begin() + 8, "Port=21");
  return lines;
}

struct FileState {
  std::string bytes;
  mode_t mode = 0;
  uid_t owner = 0;
  bool operator==(const FileState&) const = default;
};

// The file a name is, or the link itself when it is one.
FileState state_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  const std::string bytes = S_ISLNK(st.st_mode) ? fs::read_symlink(path).string() : test_support::read_file(path);
  return {bytes, st.st_mode, st.st_uid};
}

class FtpDatAccess : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    give_to_ordinary_user(dir_.path());
    give_to_ordinary_user(config_.path());
    give_to_ordinary_user(home_.path());
    fs::create_directories(root_->path() / "文件管理" / "B2" / "A1");
    transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};
  }
  void TearDown() override {
    transfer::host_variables() = {};
    ServerTest::TearDown();
  }

  // The person's Ftp.Dat with the stored entries, of that mode.
  void write_own_ftp_dat(mode_t mode) const {
    test_support::write_file(dir_ / "Ftp.Dat", gb18030(kStored));
    give_to_ordinary_user(dir_ / "Ftp.Dat");
    ASSERT_EQ(::chmod((dir_ / "Ftp.Dat").c_str(), mode), 0);
  }

  // Opens the combined transfer window as the person.
  static w_updown& open_combined() {
    rt::runtime().reset();
    AsOrdinaryUser person;
    auto& w = rt::runtime().open_window<w_updown>();
    EXPECT_EQ(w.sle_port->text(), "21");
    return w;
  }
  // Connects as alice, who is stored nowhere: the window records her.
  static void connect_as_alice(w_updown& w) {
    AsOrdinaryUser person;
    fill_in(w, "alice", "s3cret", port_text());
    EXPECT_TRUE(w.cb_lj->click());
    EXPECT_TRUE(w.n_ftp->uf_isconnected()) << "the connect goes on";
    EXPECT_TRUE(w.dw_remote->visible());
    EXPECT_EQ(box_texts(), Names{});
  }
  // Opens the upload window as the person: it connects at once, with the
  // port of the default entry.
  static Names open_upload() {
    rt::runtime().reset();
    AsOrdinaryUser person;
    auto& w = rt::runtime().open_window<w_sc>(std::string("A1,B2"));
    EXPECT_EQ(w.sle_port->text(), "21");
    return w.ddlb_ftp->items();
  }

  test_support::TempDir home_;  // the person's own files elsewhere
};

TEST_F(FtpDatAccess, AnFtpDatThePersonCannotReadGivesTheDefaultsAndIsNeverReplaced) {
  write_own_ftp_dat(0200);
  {
    AsOrdinaryUser person;
    ASSERT_NE(::faccessat(AT_FDCWD, (dir_ / "Ftp.Dat").c_str(), R_OK, AT_EACCESS), 0)
        << "the file must be unreadable to the person";
  }
  const FileState before = state_of(dir_ / "Ftp.Dat");
  auto& w = open_combined();
  EXPECT_EQ(w.ddlb_ftp->items(), kDefaultEntries);
  EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), before) << "bytes, mode and owner stay";
  connect_as_alice(w);
  EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), before);
  EXPECT_EQ(open_upload(), kDefaultEntries);
  EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), before);

  // Readable again, the same file is read and filled in as ever.
  ASSERT_EQ(::chmod((dir_ / "Ftp.Dat").c_str(), 0600), 0);
  EXPECT_EQ(open_combined().ddlb_ftp->items(), kStoredEntries);
  EXPECT_EQ(test_support::read_file(dir_ / "Ftp.Dat"), gb18030(with_default_port(kStored)));
}

// A loop of links cannot be read either; the window shows no box for it.
TEST_F(FtpDatAccess, AnFtpDatThatIsALoopOfLinksGivesTheDefaults) {
  fs::create_symlink("Ftp.Dat", dir_ / "Ftp.Dat");
  give_to_ordinary_user(dir_ / "Ftp.Dat");
  const FileState before = state_of(dir_ / "Ftp.Dat");
  auto& w = open_combined();
  EXPECT_EQ(w.ddlb_ftp->items(), kDefaultEntries);
  connect_as_alice(w);
  EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), before);
}

// Ftp.Dat as a link in the folder the window is opened in, pointing at a
// file of the person's: followed only as the kernel's protected-links rule
// follows one, whether or not that rule is switched on.
TEST_F(FtpDatAccess, ALinkSomeoneElsePlantedInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links owned by other users can only be made as root";
  const fs::path notes = home_ / "notes.ini";
  const fs::path missing = home_ / "new.ini";
  struct Case {
    const char* what;
    uid_t link_owner;
    mode_t folder_mode;  // the test's folder belongs to root
    fs::path target;
    bool followed;
  } cases[] = {
      {"someone else's link in a sticky folder everyone may write to", kSomeoneElse, 01777, notes, false},
      {"the same, pointing where no file is yet", kSomeoneElse, 01777, missing, false},
      {"the person's own link there", ordinary_user(), 01777, notes, true},
      {"a link of the folder's owner there", 0, 01777, notes, true},
      {"someone else's link in a folder that is not sticky", kSomeoneElse, 0777, notes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::write_file(notes, gb18030(kStored));
    give_to_ordinary_user(notes);
    ASSERT_EQ(::chmod(notes.c_str(), 0600), 0);
    fs::remove(dir_ / "Ftp.Dat");
    fs::create_symlink(c.target, dir_ / "Ftp.Dat");
    ASSERT_EQ(::lchown((dir_ / "Ftp.Dat").c_str(), c.link_owner, c.link_owner), 0);
    ASSERT_EQ(::chown(dir_.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), c.folder_mode), 0);
    const FileState link = state_of(dir_ / "Ftp.Dat");
    const FileState notes_before = state_of(notes);

    auto& w = open_combined();
    EXPECT_EQ(w.ddlb_ftp->items(), c.followed ? kStoredEntries : kDefaultEntries);
    EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), link) << "the link stays as it is";
    if (c.followed) {
      EXPECT_EQ(state_of(notes), (FileState{gb18030(with_default_port(kStored)), notes_before.mode,
                                            notes_before.owner}));
      continue;
    }
    connect_as_alice(w);
    EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), link);
    EXPECT_EQ(state_of(notes), notes_before) << "the person's file stays as it was";
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing))) << "nothing is made where the link points";
  }
}

// A protection key that is not used (here: others may read it) stores no
// password: the upload window records no entry, says why on standard
// error, and connects all the same.
TEST_F(FtpDatAccess, WithAKeyThatIsNotUsedNoEntryIsRecordedAndTheConnectGoesOn) {
  const fs::path key = config_ / "protect.key";
  test_support::write_file(key, std::string(32, 'k'));
  ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
  write_ftp_dat({"[Option]", "Total=1", "DefaultIndex=1", "", "[Connect1]", "ServerName=127.0.0.1", "UserName=bob",
                 "PassWord=x", "Port=" + port_text()});
  const FileState before = state_of(dir_ / "Ftp.Dat");
  ::testing::internal::CaptureStderr();
  auto& w = rt::runtime().open_window<w_sc>(std::string("A1,B2"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(w.n_ftp->uf_isconnected());
  EXPECT_EQ(box_texts(), Names{});
  EXPECT_EQ(state_of(dir_ / "Ftp.Dat"), before);
  EXPECT_EQ(said, "ftpwin: protection key " + key.string() +
                      " can be read or written by others than its owner; no password is stored in protected form\n");
  EXPECT_EQ(state_of(key).mode & 07777, 0644u);
}

}  // namespace
}  // namespace transfer_test
