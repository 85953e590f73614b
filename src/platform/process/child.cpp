#include "platform/process/child.h"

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

namespace platform::process {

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
  return -1;  // an older kernel: the waits fall back to short sleeps
}

// Owns the spawn attribute objects, and the descriptors made for one
// start, for the length of that start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  std::vector<int> made;

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    for (const int fd : made) ::close(fd);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // A descriptor numbered `lowest` or above with the same file: the child's
  // descriptors below `lowest` are set one after another, and a source
  // among them would be overwritten before it is used.
  int at_or_above(int fd, int lowest) {
    if (fd >= lowest) return fd;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    if (copy >= 0) made.push_back(copy);
    return copy;
  }
};

}  // namespace

int start(const std::vector<std::string>& argv, const StartOptions& how, Child& child) {
  if (argv.empty()) return EINVAL;
  SpawnSetup setup;
  const int first_free = 3 + static_cast<int>(how.inherit.size());

  int output[2] = {-1, -1};
  int output_to_child = -1;
  if (how.capture != StartOptions::Output::Nowhere) {
    if (::pipe2(output, O_CLOEXEC) != 0) return errno;
    setup.made.push_back(output[1]);  // the parent's copy goes once the child has its own
    output_to_child = setup.at_or_above(output[1], first_free);
  }
  std::vector<int> inherit;
  for (const int fd : how.inherit) inherit.push_back(setup.at_or_above(fd, first_free));
  const bool out_of_descriptors =
      (output[1] >= 0 && output_to_child < 0) || std::find(inherit.begin(), inherit.end(), -1) != inherit.end();
  if (out_of_descriptors) {
    if (output[0] >= 0) ::close(output[0]);
    return EMFILE;
  }

  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (how.capture == StartOptions::Output::Nowhere) {
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&setup.actions, output_to_child, STDOUT_FILENO);
  }
  if (how.capture == StartOptions::Output::StandardOutputAndError) {
    posix_spawn_file_actions_adddup2(&setup.actions, output_to_child, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  for (std::size_t i = 0; i < inherit.size(); ++i) {
    posix_spawn_file_actions_adddup2(&setup.actions, inherit[i], 3 + static_cast<int>(i));
  }
  // No socket or file of ours leaks into the child.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, first_free);

  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (how.group == StartOptions::Group::Session) {
    flags |= POSIX_SPAWN_SETSID;
  } else {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&setup.attributes, 0);
  }
  posix_spawnattr_setflags(&setup.attributes, flags);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &setup.actions, &setup.attributes, args.data(), environ);
  if (rc != 0) {
    if (output[0] >= 0) ::close(output[0]);
    return rc;
  }
  child.pid = pid;
  child.output_fd = -1;
  if (output[0] >= 0) {
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    child.output_fd = output[0];
  }
  child.exit_fd = open_pidfd(pid);
  return 0;
}

bool reap(pid_t pid, int& wait_status, bool& status_known) {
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

bool wait(const Child& child, std::chrono::milliseconds limit, int& wait_status, bool& status_known) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (reap(child.pid, wait_status, status_known)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (child.exit_fd >= 0) {
      pollfd p{child.exit_fd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    }
  }
}

void kill_group(const Child& child) {
  if (child.pid > 0) ::kill(-child.pid, SIGKILL);
}

void close_fds(Child& child) {
  if (child.output_fd >= 0) ::close(child.output_fd);
  if (child.exit_fd >= 0) ::close(child.exit_fd);
  child.output_fd = -1;
  child.exit_fd = -1;
}

}  // namespace platform::process
