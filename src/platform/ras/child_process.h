// Child processes for the dial-up layer: started from an argument list (no
// shell), in their own process group, watched without blocking.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform::ras::detail {

struct Child {
  pid_t pid = -1;
  int output_fd = -1;  // read end of the child's stdout+stderr; -1 when not captured
  int exit_fd = -1;    // readable once the child has ended; -1 when unavailable
};

// Starts argv[0] with the arguments argv[1..], stdin from /dev/null, default
// signal handling, no descriptors of ours but 0-2. With `capture_output`,
// stdout and stderr go into one non-blocking pipe. Returns 0 or an errno.
int start_child(const std::vector<std::string>& argv, bool capture_output, Child& child);

// True when the child has ended (and is reaped). `status_known` is false
// when its status was taken by someone else.
bool reap_child(pid_t pid, int& wait_status, bool& status_known);

// Waits up to `limit` for the child to end, then reaps it if it did.
bool wait_child(const Child& child, std::chrono::milliseconds limit, int& wait_status,
                bool& status_known);

// Closes the child's descriptors (after reaping, or when giving up on it).
void close_child_fds(Child& child);

}  // namespace platform::ras::detail
