// Downloads and the local folder, against the scripted server: the file
// gets its name only when it is whole and the server has said so; a name
// taken meanwhile is never replaced while overwriting is off; every name
// length a folder allows works; and a download killed part-way leaves
// nothing. Each on unnamed files and as on a file system without them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "client_helpers.h"
#include "platform/files/new_file.h"
#include "support/scripted_ftp_server.h"
#include "support/temp_dir.h"

extern char** environ;

using namespace wininet_test;
using namespace std::chrono_literals;
using test_support::read_file;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;
using test_support::TempDir;
using test_support::write_file;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

enum class Files { unnamed, named_temporary };

std::string files_name(const ::testing::TestParamInfo<Files>& info) {
  return info.param == Files::unnamed ? "UnnamedFiles" : "WithoutUnnamedFiles";
}

class Download : public ::testing::TestWithParam<Files> {
 protected:
  void SetUp() override { platform::files::test_hooks::use_unnamed_files(GetParam() == Files::unnamed); }
  void TearDown() override { platform::files::test_hooks::use_unnamed_files(true); }
};

Names names_in(const fs::path& folder) {
  Names names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Connection connect_to(const ScriptedFtpServer& server) {
  return Connection("127.0.0.1", server.port(), "alice", "s3cret!");
}

// One RETR of the session: sends `first`, runs `midway`, sends `rest`,
// ends the data and says 226.
void serve_retr(ScriptedSession& s, std::string_view first, const std::function<void()>& midway,
                std::string_view rest) {
  s.expect_port();
  s.expect("RETR");
  s.reply("150 sending");
  const int fd = s.connect_data();
  ScriptedSession::send_data(fd, first);
  midway();
  ScriptedSession::send_data(fd, rest);
  ScriptedSession::close_fd(fd);
  s.reply("226 sent");
}

// A name of `bytes` bytes: "报告" and "n" up to ".bin".
std::string name_of_length(std::size_t bytes) {
  std::string name;
  while (name.size() + 6 + 4 <= bytes) name += "报告";
  while (name.size() + 4 < bytes) name += 'n';
  return name + ".bin";
}

}  // namespace

TEST_P(Download, AFileThatAppearsUnderTheNameMeanwhileIsKeptWhileOverwritingIsOff) {
  TempDir local;
  const fs::path target = local / "f.bin";
  const std::string theirs = "someone else's file, made while the download ran\n";
  const std::string ours(300 * 1024, 'd');
  std::mutex mutex;
  Names midway_names;
  std::atomic<int> run{0};
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    const int round = run++;
    serve_retr(s, std::string_view(ours).substr(0, 1000),
               [&] {
                 if (round == 0) {
                   std::lock_guard lock(mutex);
                   midway_names = names_in(local.path());
                 }
                 write_file(target, theirs);
               },
               std::string_view(ours).substr(1000));
  });
  {
    Connection c = connect_to(server);
    ASSERT_NE(c.connection, 0u);
    EXPECT_FALSE(ftp_get_file(c, "f", target, true, kTransferBinary));
    EXPECT_EQ(last_error().code, Error::file_exists);
    EXPECT_EQ(read_file(target), theirs) << "kept byte for byte";
    EXPECT_EQ(names_in(local.path()), Names{"f.bin"}) << "and nothing else is left";
  }
  {
    std::lock_guard lock(mutex);
    if (GetParam() == Files::unnamed) {
      EXPECT_EQ(midway_names, Names{}) << "the download has no name while it runs";
    } else {
      ASSERT_EQ(midway_names.size(), 1u);
      EXPECT_TRUE(midway_names[0].starts_with(".ftpw-")) << midway_names[0];
      EXPECT_LE(midway_names[0].size(), 27u) << midway_names[0];
    }
  }
  // With overwriting on, the download takes the place of what is there.
  Connection c = connect_to(server);
  ASSERT_TRUE(ftp_get_file(c, "f", target, false, kTransferBinary)) << error_name(last_error().code);
  EXPECT_EQ(read_file(target), ours);
  EXPECT_EQ(names_in(local.path()), Names{"f.bin"});
  EXPECT_EQ(server.failures(), "");
}

TEST_P(Download, NamesOfEveryLengthAFolderAllowsArrive) {
  TempDir local;
  // 233 bytes is the longest name whose old temporary name (23 bytes more) still fitted.
  Names names;
  for (std::size_t length : {233u, 254u, 255u}) {
    names.push_back(name_of_length(length));
    ASSERT_EQ(names.back().size(), length);
  }
  names.push_back(std::string(255, 'x'));
  auto content = [](std::size_t round, const std::string& name) { return std::to_string(round) + " of " + name; };
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    for (std::size_t round = 0; round < 2; ++round)
      for (const std::string& name : names) serve_retr(s, content(round, name), [] {}, "");
  });
  Connection c = connect_to(server);
  ASSERT_NE(c.connection, 0u);
  // A new file, then the same name again with overwriting on.
  for (std::size_t round = 0; round < 2; ++round) {
    for (const std::string& name : names) {
      SCOPED_TRACE(std::to_string(round) + " " + std::to_string(name.size()));
      ASSERT_TRUE(ftp_get_file(c, name, local / name, round == 0, kTransferBinary)) << error_name(last_error().code);
      EXPECT_EQ(read_file(local / name), content(round, name));
    }
  }
  Names sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names_in(local.path()), sorted);
  EXPECT_EQ(server.failures(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, Download, ::testing::Values(Files::unnamed, Files::named_temporary), files_name);

namespace {

// The most bytes that process `pid` holds written in an open file of `folder`.
off_t bytes_held_in(pid_t pid, const fs::path& folder) {
  off_t most = -1;
  std::error_code ec;
  const fs::path real_folder = fs::canonical(folder, ec);
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : fs::directory_iterator(fds, ec)) {
    const fs::path target = fs::read_symlink(e.path(), ec);
    if (ec || target.parent_path() != real_folder) continue;
    struct stat st;
    if (::stat(e.path().c_str(), &st) == 0) most = std::max(most, st.st_size);
  }
  return most;
}

}  // namespace

TEST(DownloadKilled, ADownloadKilledPartWayLeavesNothingInTheFolder) {
  TempDir local;
  const std::string sent(1 << 20, 'k');
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    s.expect("TYPE");
    s.reply("200 ok");
    s.expect_port();
    s.expect("RETR");
    s.reply("150 sending");
    const int fd = s.connect_data();
    ScriptedSession::send_data(fd, sent);
    s.stay_silent(20s);  // the rest never comes; the client is killed meanwhile
    ScriptedSession::close_fd(fd);
  });
  const std::string port = std::to_string(server.port());
  const std::string path = (local / "big.bin").string();
  const char* argv[] = {GET_FILE_CHILD, port.c_str(), "big.bin", path.c_str(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, GET_FILE_CHILD, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // Part-way: the child holds a file in the folder with all that was sent.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool part_way = false;
  while (!(part_way = bytes_held_in(child, local.path()) >= static_cast<off_t>(sent.size())) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(part_way) << "the download never got part-way";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(names_in(local.path()), Names{}) << "nothing is left behind";
}
