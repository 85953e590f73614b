#include "platform/shell/process.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/process/child.h"
#include "platform/wait/wait_hook.h"

namespace platform::shell::detail {
namespace {

namespace process = platform::process;
using Clock = std::chrono::steady_clock;

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> argv_of(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::chrono::milliseconds left_until(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
}

// Collects a child's end without waiting for it here.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// The person asked the waiting call to stop (the window's close, 退出,
// 断开): a helper's answer is no longer wanted.
bool given_up(Clock::time_point deadline) {
  return left_until(deadline).count() <= 0 || platform::wait::stop_requested();
}

// Reads the child's output to its end, the deadline or a stop request, the
// windows drawn meanwhile. False at the deadline or the stop.
bool read_to_end(process::Child& child, Clock::time_point deadline, std::string& output) {
  for (;;) {
    const auto left = left_until(deadline);
    if (given_up(deadline)) return false;
    pollfd p{child.output_fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(platform::wait::next_slice(left).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      platform::wait::serve();
      continue;
    }
    if (ready < 0) return true;
    char buffer[4096];
    const ssize_t n = read(child.output_fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return true;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

// Waits for the child's end up to the deadline or a stop request, the
// windows drawn meanwhile: a helper may close its output long before it
// exits. False at the deadline or the stop; `succeeded` tells whether it
// exited with status 0.
bool wait_for_end(const process::Child& child, Clock::time_point deadline, bool& succeeded) {
  for (;;) {
    const auto left = left_until(deadline);
    const auto slice = left.count() > 0 ? platform::wait::next_slice(left) : std::chrono::milliseconds(0);
    int status = 0;
    bool known = false;
    if (process::wait(child, slice, status, known)) {
      succeeded = known && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      return true;
    }
    if (given_up(deadline)) return false;
    platform::wait::serve();
  }
}

}  // namespace

std::optional<std::string> find_program(const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos)
    return is_executable_file(name) ? std::optional<std::string>(name) : std::nullopt;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/' && is_executable_file(folder + "/" + name))
      return folder + "/" + name;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> run_for_output(const std::string& program, const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds limit) {
  process::Child child;
  process::StartOptions how;
  how.capture = process::StartOptions::Output::StandardOutput;
  if (process::start(argv_of(program, arguments), how, child) != 0) return std::nullopt;

  std::string output;
  const auto deadline = Clock::now() + limit;
  bool succeeded = false;
  const bool ended = read_to_end(child, deadline, output) && wait_for_end(child, deadline, succeeded);
  if (!ended) {
    // Past its time: it goes, with whatever it started.
    process::kill_group(child);
    int status = 0;
    bool known = false;
    if (!process::wait(child, std::chrono::milliseconds(100), status, known)) reap_in_background(child.pid);
  }
  process::close_fds(child);
  if (!ended || !succeeded) return std::nullopt;
  return output;
}

bool launch(const std::string& program, const std::vector<std::string>& arguments) {
  // A program of its own: it writes nothing into our output and keeps no
  // pipe of whoever started us open.
  process::Child child;
  process::StartOptions how;
  how.group = process::StartOptions::Group::Session;
  if (process::start(argv_of(program, arguments), how, child) != 0) return false;
  process::close_fds(child);
  reap_in_background(child.pid);
  return true;
}

}  // namespace platform::shell::detail
