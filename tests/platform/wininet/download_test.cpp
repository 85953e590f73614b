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
      EXPECT_LE(midway_names[0].size(), 69u) << "short, whatever the target's length: " << midway_names[0];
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

// A session that sends `sent` of a file and then nothing more, until the
// client is killed.
void serve_part_of_a_file(ScriptedSession& s, const std::string& sent) {
  s.expect("TYPE");
  s.reply("200 ok");
  s.expect_port();
  s.expect("RETR");
  s.reply("150 sending");
  const int fd = s.connect_data();
  ScriptedSession::send_data(fd, sent);
  s.stay_silent(20s);  // the rest never comes; the client is killed meanwhile
  ScriptedSession::close_fd(fd);
}

// Downloads into `path` in a process of its own (get_file_child, with the
// environment given) and kills it once it holds `bytes` in the folder; the
// process id it had, or 0 when it never got part-way.
pid_t download_killed_part_way(const ScriptedFtpServer& server, const fs::path& path, off_t bytes,
                               char** environment) {
  const std::string port = std::to_string(server.port());
  const char* argv[] = {GET_FILE_CHILD, port.c_str(), "big.bin", path.c_str(), nullptr};
  pid_t child = 0;
  EXPECT_EQ(::posix_spawn(&child, GET_FILE_CHILD, nullptr, nullptr, const_cast<char**>(argv), environment), 0);
  if (child <= 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool part_way = false;
  while (!(part_way = bytes_held_in(child, path.parent_path()) >= bytes) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  ::kill(child, SIGKILL);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  return part_way ? child : 0;
}

}  // namespace

TEST(DownloadKilled, ADownloadKilledPartWayLeavesNothingInTheFolder) {
  TempDir local;
  const std::string sent(1 << 20, 'k');
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    serve_part_of_a_file(s, sent);
  });
  ASSERT_NE(download_killed_part_way(server, local / "big.bin", static_cast<off_t>(sent.size()), environ), 0)
      << "the download never got part-way";
  EXPECT_EQ(names_in(local.path()), Names{}) << "nothing is left behind";
}

// Without unnamed files, a download killed part-way leaves its hidden file,
// named so that its maker can be told: this machine's boot id and the
// process id. The next download into the folder removes it (and one of a
// process that has ended but is not yet waited for), and leaves
// such files of another machine and of a live process as they are.
TEST(DownloadKilled, TheNextDownloadRemovesWhatAKilledOneLeftWithoutUnnamedFiles) {
  TempDir local;
  const std::string sent(1 << 20, 'k');
  std::atomic<int> session{0};
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login();
    if (session++ == 0) {
      serve_part_of_a_file(s, sent);
      return;
    }
    s.expect("TYPE");
    s.reply("200 ok");
    serve_retr(s, "small", [] {}, "");
  });
  std::vector<std::string> environment = {"FTPW_TEST_WITHOUT_UNNAMED_FILES=1"};
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  const pid_t killed = download_killed_part_way(server, local / "big.bin", static_cast<off_t>(sent.size()), env.data());
  ASSERT_NE(killed, 0) << "the download never got part-way";

  const Names left = names_in(local.path());
  ASSERT_EQ(left.size(), 1u) << "the killed download's file is left";
  const std::string& name = left[0];
  std::string boot_id = read_file("/proc/sys/kernel/random/boot_id");
  std::erase_if(boot_id, [](char c) { return c == '-' || c == '\n'; });
  ASSERT_EQ(boot_id.size(), 32u);
  const std::string machine = ".ftpw-" + boot_id + "-";
  ASSERT_TRUE(name.starts_with(machine) && name.ends_with(".part")) << name;
  const std::string pid_part = "-" + std::to_string(killed) + "-";
  const std::size_t pid_at = name.find(pid_part, machine.size());
  ASSERT_NE(pid_at, std::string::npos) << name << " names the process " << killed;
  EXPECT_GE(fs::file_size(local / name), sent.size());

  // The same dead process on another machine, and a live process of this one.
  std::string other_machine = name;
  other_machine.replace(6, 32, std::string(32, 'e'));
  std::string live = name;
  live.replace(pid_at, pid_part.size(), "-" + std::to_string(::getpid()) + "-");
  write_file(local / other_machine, "another machine's");
  write_file(local / live, "a live process's");
  // A process that has ended but that its parent has not yet waited for.
  const pid_t zombie = ::fork();
  ASSERT_GE(zombie, 0);
  if (zombie == 0) ::_exit(0);
  std::string ended = name;
  ended.replace(pid_at, pid_part.size(), "-" + std::to_string(zombie) + "-");
  write_file(local / ended, "an ended process's");
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);

  platform::files::test_hooks::use_unnamed_files(false);
  Connection c = connect_to(server);
  ASSERT_NE(c.connection, 0u);
  EXPECT_TRUE(ftp_get_file(c, "small", local / "small.bin", true, kTransferBinary)) << error_name(last_error().code);
  platform::files::test_hooks::use_unnamed_files(true);
  int status = 0;
  ::waitpid(zombie, &status, 0);
  Names expected = {"small.bin", other_machine, live};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(local.path()), expected);
  EXPECT_EQ(read_file(local / other_machine), "another machine's");
  EXPECT_EQ(read_file(local / live), "a live process's");
  EXPECT_EQ(server.failures(), "");
}
