// A stand-in for pppd in the dial-up tests. It takes the arguments the layer
// gives pppd, checks where the password came from, and plays the script that
// its peer file holds.
//
// Arguments: file SCRIPT nodetach [user NAME] [set TELEPHONE=NUMBER] [file OPTIONS]
// (the options hold the password, if any; they must come through a pipe,
// as /dev/fd/N, never from a file on disk).
//
// Script lines (a line starting with "#" is a comment):
//   options-delay MS         read the options only MS after the start (this
//                            line is seen before any other, wherever it is)
//   expect-user TEXT         the user option must be TEXT (rest of the line)
//   expect-telephone TEXT    the telephone number must be TEXT
//   expect-password TEXT     the options must hold the password TEXT
//   expect-no-password       the options may hold no password
//   delay MS                 pause before each later "say" (default 5)
//   say TEXT                 print TEXT as one line, as pppd logs
//   sleep MS                 pause
//   pidfile PATH             write our process id there
//   exclusive PATH           hold a lock on PATH for the rest of our life; when
//                            another stand-in holds it, make PATH.overlap and
//                            end with status 97
//   ignore-term              SIGTERM no longer ends us: the layer has to kill
//   term-delay MS            take MS to end after SIGTERM, SIGINT or SIGHUP
//   wait                     wait for SIGTERM, SIGINT or SIGHUP
//   exit N                   end with status N (the end of the script: 0)
//
// Like pppd, a SIGTERM, SIGINT or SIGHUP ends us with status 5.
// Status 98: an expectation failed. Status 99: the password was found on the
// command line or in the environment, or in a file on disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kOverlap = 97;
constexpr int kExpectationFailed = 98;
constexpr int kSecretLeaked = 99;

sigset_t g_end_signals;
long g_term_delay = 0;

void say(const std::string& text) {
  std::string line = text + "\n";
  const ssize_t n = ::write(1, line.data(), line.size());
  (void)n;
}

[[noreturn]] void fail(int status, const std::string& why) {
  std::fprintf(stderr, "fake pppd: %s\n", why.c_str());
  std::exit(status);
}

[[noreturn]] void end_by_signal(int sig) {
  if (g_term_delay > 0) {
    timespec ts{g_term_delay / 1000, (g_term_delay % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
  say("Terminating on signal " + std::to_string(sig));
  say("Connection terminated.");
  std::exit(5);
}

// Sleeps, ending at once (as pppd would) on one of the end signals.
void pause_ms(long ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  const int sig = ::sigtimedwait(&g_end_signals, nullptr, &ts);
  if (sig > 0) end_by_signal(sig);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> split_nul(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The words of a pppd options file: blanks separate words, "#" starts a
// comment, quotes group, and a backslash escapes (octal, hex, C letters).
std::vector<std::string> options_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const auto escaped = [&](std::string& word) {
    const char c = text[i];
    if (c >= '0' && c <= '7') {
      int value = 0;
      for (int n = 0; n < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++n, ++i) {
        value = value * 8 + (text[i] - '0');
      }
      word += static_cast<char>(value);
      return;
    }
    static const std::string letters = "abfnrst";
    static const std::string values = "\a\b\f\n\r \t";
    const std::size_t k = letters.find(c);
    word += k == std::string::npos ? c : values[k];
    ++i;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      std::string word;
      const char quote = (c == '"' || c == '\'') ? c : 0;
      if (quote) ++i;
      while (i < text.size()) {
        const char d = text[i];
        if (quote ? d == quote : (std::isspace(static_cast<unsigned char>(d)) || d == '#')) break;
        ++i;
        if (d == '\\' && i < text.size()) {
          escaped(word);
        } else {
          word += d;
        }
      }
      if (quote && i < text.size()) ++i;
      words.push_back(word);
    }
  }
  return words;
}

// The password may be seen nowhere but in the pipe we inherited.
std::optional<std::string> checked_password(const std::string& path) {
  struct stat st {};
  if (path.rfind("/dev/fd/", 0) != 0 || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
    fail(kSecretLeaked, "the options are not in an inherited pipe: " + path);
  }
  const std::vector<std::string> words = options_words(read_file(path));
  if (words.empty()) return std::nullopt;  // a dial without a password
  if (words.size() != 2 || words[0] != "password") {
    fail(kExpectationFailed, "the options file holds more than the password option");
  }
  const std::string& password = words[1];
  // Short passwords could turn up by chance inside other texts.
  const bool distinctive = password.size() >= 6;
  for (const std::string& arg : split_nul(read_file("/proc/self/cmdline"))) {
    if (arg == "password" || arg == password ||
        (distinctive && arg.find(password) != std::string::npos)) {
      fail(kSecretLeaked, "the password is on the command line");
    }
  }
  for (const std::string& var : split_nul(read_file("/proc/self/environ"))) {
    const std::string value = var.substr(var.find('=') + 1);
    if (value == password || (distinctive && value.find(password) != std::string::npos)) {
      fail(kSecretLeaked, "the password is in the environment");
    }
  }
  return password;
}

void expect(const std::optional<std::string>& got, const std::string& wanted, const char* what) {
  if (!got || *got != wanted) {
    fail(kExpectationFailed, std::string(what) + ": wanted \"" + wanted + "\", got \"" +
                                 got.value_or("(none)") + "\"");
  }
}

}  // namespace

int main(int argc, char** argv) {
  sigemptyset(&g_end_signals);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&g_end_signals, sig);
  ::sigprocmask(SIG_BLOCK, &g_end_signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);  // as pppd does

  std::vector<std::string> files;
  std::optional<std::string> user;
  std::optional<std::string> telephone;
  bool detached_off = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "file" && has_value) {
      files.emplace_back(argv[++i]);
    } else if (a == "user" && has_value) {
      user = argv[++i];
    } else if (a == "set" && has_value) {
      const std::string setting = argv[++i];
      if (setting.rfind("TELEPHONE=", 0) != 0) fail(2, "unexpected set " + setting);
      telephone = setting.substr(std::strlen("TELEPHONE="));
    } else if (a == "nodetach") {
      detached_off = true;
    } else {
      fail(2, "unrecognized option '" + a + "'");
    }
  }
  if (files.empty() || !detached_off) fail(2, "wants: file SCRIPT nodetach ...");

  const std::string script_text = read_file(files[0]);
  std::istringstream lines(script_text);
  for (std::string early; std::getline(lines, early);) {
    if (early.rfind("options-delay ", 0) == 0) pause_ms(std::atol(early.c_str() + 14));
  }
  std::optional<std::string> password;
  if (files.size() >= 2) password = checked_password(files[1]);

  std::istringstream script(script_text);
  std::string line;
  long delay = 5;
  while (std::getline(script, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "options-delay") {
      // seen before the options were read
    } else if (word == "expect-user") {
      expect(user, rest, "user");
    } else if (word == "expect-telephone") {
      expect(telephone, rest, "telephone");
    } else if (word == "expect-password") {
      expect(password, rest, "password");
    } else if (word == "expect-no-password") {
      if (password) fail(kExpectationFailed, "a password was given");
    } else if (word == "delay") {
      delay = std::atol(rest.c_str());
    } else if (word == "say") {
      pause_ms(delay);
      say(rest);
    } else if (word == "sleep") {
      pause_ms(std::atol(rest.c_str()));
    } else if (word == "pidfile") {
      // Whole or not at all: a reader never sees a half-written file.
      const std::string part = rest + ".part";
      std::ofstream(part) << ::getpid() << "\n";
      std::rename(part.c_str(), rest.c_str());
    } else if (word == "exclusive") {
      const int fd = ::open(rest.c_str(), O_RDWR | O_CREAT, 0600);  // kept open: the lock lives with us
      if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        std::ofstream(rest + ".overlap") << ::getpid() << "\n";
        fail(kOverlap, "another pppd is running");
      }
    } else if (word == "term-delay") {
      g_term_delay = std::atol(rest.c_str());
    } else if (word == "ignore-term") {
      sigdelset(&g_end_signals, SIGTERM);
      ::signal(SIGTERM, SIG_IGN);
      sigset_t term;
      sigemptyset(&term);
      sigaddset(&term, SIGTERM);
      ::sigprocmask(SIG_UNBLOCK, &term, nullptr);
    } else if (word == "wait") {
      int sig = 0;
      while (::sigwait(&g_end_signals, &sig) != 0) {
      }
      end_by_signal(sig);
    } else if (word == "exit") {
      return std::atoi(rest.c_str());
    } else {
      fail(kExpectationFailed, "unknown script line: " + line);
    }
  }
  return 0;
}
