// What a child gets: the descriptors handed to it as 3, 4, ... whatever
// their numbers here, none other of ours, and every signal at its default.
#include "platform/process/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace process = platform::process;

namespace {

// A pipe holding `text`, its write end closed.
int pipe_holding(const std::string& text) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  if (::write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
  ::close(fds[1]);
  return fds[0];
}

// The child's captured output, to its end.
std::string run(const std::string& script, const std::vector<int>& inherit) {
  process::Child child;
  process::StartOptions how;
  how.capture = process::StartOptions::Output::StandardOutputAndError;
  how.inherit = inherit;
  if (process::start({"/bin/sh", "-c", script}, how, child) != 0) return "(not started)";
  std::string output;
  for (;;) {
    pollfd p{child.output_fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) break;
    char buffer[512];
    const ssize_t n = ::read(child.output_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  bool known = false;
  process::wait(child, 5000ms, status, known);
  process::close_fds(child);
  return output;
}

TEST(ChildProcess, GetsWhatIsHandedToItAndNothingElse) {
  const int a = pipe_holding("first ");
  const int b = pipe_holding("second ");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const int leaky = ::open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(leaky, 0);
  ::signal(SIGPIPE, SIG_IGN);  // as the program does
  const std::string output =
      run("cat <&3; cat <&4; [ -e /dev/fd/" + std::to_string(leaky) +
              " ] && echo leaked; exec sed -n 's/^SigIgn:[[:space:]]*/ ignores /p' /proc/self/status",
          {a, b});
  ::signal(SIGPIPE, SIG_DFL);
  for (const int f : {a, b, leaky}) ::close(f);

  const std::string handed = "first second  ignores ";
  ASSERT_EQ(output.substr(0, handed.size()), handed) << output;
  const unsigned long long ignored = std::stoull(output.substr(handed.size()), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE is ignored in the child: " << output;
}

TEST(ChildProcess, DescriptorsHandedOverInAnyOrderOfTheirNumbers) {
  // Ten pipes handed over in the reverse order of their numbers, which lie
  // among the child's 3 to 12: setting the child's descriptors one after
  // another must not overwrite one of ours before it is handed over.
  constexpr int kCount = 10;
  std::vector<int> made;
  for (int j = 0; j < kCount; ++j) made.push_back(pipe_holding(std::to_string(kCount - 1 - j) + " "));
  for (const int fd : made) ASSERT_GE(fd, 0);
  ASSERT_LT(made.front(), 3 + kCount) << "the numbers should overlap the child's";
  const std::vector<int> inherit(made.rbegin(), made.rend());
  std::string script;
  for (int i = 0; i < kCount; ++i) script += "cat /dev/fd/" + std::to_string(3 + i) + "; ";
  EXPECT_EQ(run(script, inherit), "0 1 2 3 4 5 6 7 8 9 ");
  for (const int fd : made) ::close(fd);
}

}  // namespace
