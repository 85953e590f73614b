// Child programs of the platform layer: the shell's helper programs and
// openers, pppd and the new-entry tool of the dial-up layer.
//
// A child is started from an argument list, never through a shell, so no
// argument is read as a command, an option or an expansion by anything but
// the program. It starts on a clean slate: standard input from /dev/null,
// its output where the caller says, none of our descriptors but those
// handed to it, no blocked signal and every signal at its default (we
// ignore SIGPIPE, a program of its own must not), and a process group or
// session of its own.
//
// Errors never throw: start() returns an errno value.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform::process {

struct Child {
  pid_t pid = -1;
  int output_fd = -1;  // non-blocking read end of the captured output; -1 when none
  int exit_fd = -1;    // readable once the child has ended; -1 when the kernel has none
};

struct StartOptions {
  // Where standard output and error go: /dev/null, or into one pipe whose
  // read end is Child::output_fd.
  enum class Output { Nowhere, StandardOutput, StandardOutputAndError };
  Output capture = Output::Nowhere;
  // A group of its own keeps a terminal's Ctrl-C away from it and lets one
  // kill reach its helpers too; a session of its own also parts it from our
  // terminal, for a program that lives on by itself.
  enum class Group { Own, Session };
  Group group = Group::Own;
  // Descriptors of ours that the child gets, as 3, 4, ... in this order.
  std::vector<int> inherit;
};

// Starts argv[0] (a path) with the arguments argv[1..]. 0, or the errno
// value of what failed (ENOENT, EACCES, ENOEXEC when the program cannot be
// run).
int start(const std::vector<std::string>& argv, const StartOptions& how, Child& child);

// True when the child has ended, and is reaped. `status_known` is false
// when its status was taken by someone else.
bool reap(pid_t pid, int& wait_status, bool& status_known);

// Waits up to `limit` for the child to end, then reaps it if it did.
bool wait(const Child& child, std::chrono::milliseconds limit, int& wait_status, bool& status_known);

// SIGKILL to the child's whole process group (it leads one of its own).
void kill_group(const Child& child);

// Closes the child's descriptors (after reaping, or when giving up on it).
void close_fds(Child& child);

}  // namespace platform::process
