#include "platform/ras/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace platform::ras::detail {

namespace {

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#else
  (void)pid;
#endif
  return -1;  // an older kernel: poll() still reaps on every pass
}

// Owns the spawn attribute objects for the length of one start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

int start_child(const std::vector<std::string>& argv, bool capture_output, Child& child) {
  if (argv.empty()) return EINVAL;
  int pipe_fds[2] = {-1, -1};
  if (capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture_output) {
    posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&setup.actions, pipe_fds[1], 2);
  }
  // No socket or file of the host program leaks into pppd.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

  // Its own process group keeps a terminal's Ctrl-C away from it and lets a
  // hang-up kill its helpers (the chat script) with it.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&defaults, sig);
  posix_spawnattr_setflags(&setup.attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  posix_spawnattr_setsigmask(&setup.attributes, &no_signals);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attributes,
                               args.data(), environ);
  if (capture_output) ::close(pipe_fds[1]);
  if (rc != 0) {
    if (capture_output) ::close(pipe_fds[0]);
    return rc;
  }
  child.pid = pid;
  child.output_fd = -1;
  if (capture_output) {
    ::fcntl(pipe_fds[0], F_SETFL, ::fcntl(pipe_fds[0], F_GETFL) | O_NONBLOCK);
    child.output_fd = pipe_fds[0];
  }
  child.exit_fd = open_pidfd(pid);
  return 0;
}

bool reap_child(pid_t pid, int& wait_status, bool& status_known) {
  for (;;) {
    const pid_t r = ::waitpid(pid, &wait_status, WNOHANG);
    if (r == pid) {
      status_known = true;
      return true;
    }
    if (r == 0) return false;
    if (errno == EINTR) continue;
    status_known = false;  // ECHILD: someone else reaped it
    return true;
  }
}

bool wait_child(const Child& child, std::chrono::milliseconds limit, int& wait_status,
                bool& status_known) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (reap_child(child.pid, wait_status, status_known)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (child.exit_fd >= 0) {
      pollfd p{child.exit_fd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
}

void close_child_fds(Child& child) {
  if (child.output_fd >= 0) ::close(child.output_fd);
  if (child.exit_fd >= 0) ::close(child.exit_fd);
  child.output_fd = -1;
  child.exit_fd = -1;
}

}  // namespace platform::ras::detail
