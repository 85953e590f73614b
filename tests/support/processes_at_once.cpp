/*
 * Holds the forked children at a pipe nobody writes to, and frees them together when its last
 * write end closes. The parent then polls for their exits until the deadline. Children still
 * running after that are killed and reaped, so none outlives the call.
 */
#include "support/processes_at_once.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace test_support {

std::vector<int> run_at_once(int count, const std::function<int(int)>& work, std::chrono::seconds deadline) {
  std::vector<int> codes(static_cast<std::size_t>(count), -1);
  std::vector<pid_t> pids(static_cast<std::size_t>(count), -1);
  int start[2];
  if (::pipe(start) != 0) return codes;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = ::fork();
    // Each child drops its own copy of the write end; one kept open would hold back the end of
    // file for all.
    if (pid == 0) {
      ::close(start[1]);
      char byte;
      while (::read(start[0], &byte, 1) < 0) {
      }  // end of file: every child exists
      ::close(start[0]);
      ::_exit(work(i));
    }
    pids[static_cast<std::size_t>(i)] = pid;
  }
  ::close(start[0]);
  ::close(start[1]);  // the start signal

  const auto until = std::chrono::steady_clock::now() + deadline;
  int left = 0;
  for (pid_t pid : pids) left += pid > 0;
  while (left > 0 && std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < pids.size(); ++i) {
      int status = 0;
      if (pids[i] <= 0 || ::waitpid(pids[i], &status, WNOHANG) != pids[i]) continue;
      // A child ended by a signal has no exit code and gives -1, like one that never started.
      codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pids[i] = -1;
      --left;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (pid_t pid : pids) {
    if (pid <= 0) continue;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return codes;
}

}  // namespace test_support
