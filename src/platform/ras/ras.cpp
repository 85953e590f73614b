#include "platform/ras/ras.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>
#include <map>

#include "platform/process/child.h"
#include "platform/ras/options_pipe.h"
#include "platform/ras/pppd_command.h"
#include "platform/ras/pppd_progress.h"
#include "platform/wait/wait_hook.h"

namespace platform::ras {

uint16_t dial_event_message_number(uint32_t registered) {
  const auto number = static_cast<uint16_t>(registered);
  return number == 0 ? kDialEventFallbackMessage : number;
}

namespace {

using Clock = std::chrono::steady_clock;

// How long hang_up() blocks the UI for pppd to end before leaving the rest
// to poll(), and how long a kill is waited for.
constexpr auto kHangUpWait = std::chrono::milliseconds(100);
constexpr auto kKillWait = std::chrono::milliseconds(1000);
// A "line" without a line feed is cut here, so bad output cannot grow us.
constexpr std::size_t kMaxLine = 4096;
// Output read per child and poll(), so one chatty child cannot starve the UI.
constexpr std::size_t kReadBudget = 64 * 1024;

constexpr const char* kStandardPeersFolder = "/etc/ppp/peers";

using platform::process::Child;

struct Connection {
  Child child;
  bool running = true;
  uint32_t state = state::kOpenPort;
  uint32_t error = 0;
  std::string partial_line;
  detail::OptionsPipe options;
  bool options_read = false;
  DialNotifier notifier;
};

// A hung-up pppd still ending: killed at `kill_at`, reaped by poll().
struct Ending {
  Child child;
  Clock::time_point kill_at;
  bool killed = false;
};

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int milliseconds_left(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

uint32_t error_for_start_failure(int err) {
  return (err == ENOENT || err == EACCES || err == ENOEXEC || err == ENOTDIR)
             ? error::kDeviceMissing
             : error::kInternal;
}

}  // namespace

struct Ras::Impl {
  Options options;
  int epoll_fd = -1;
  int wake_fd = -1;   // readable while events wait for delivery
  int timer_fd = -1;  // readable when a hung-up pppd is due to be killed
  ConnectionHandle last_handle = 0;
  std::map<ConnectionHandle, std::unique_ptr<Connection>> connections;
  std::vector<Ending> ending;
  std::vector<Child> helpers;  // new-entry commands
  std::deque<DialEvent> pending;

  explicit Impl(Options o) : options(std::move(o)) {
    epoll_fd = ::epoll_create1(EPOLL_CLOEXEC);
    wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    timer_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    watch(wake_fd);
    watch(timer_fd);
  }

  ~Impl() {
    end_all_children();
    for (const int fd : {wake_fd, timer_fd, epoll_fd}) {
      if (fd >= 0) ::close(fd);
    }
  }

  void watch(int fd) {
    if (fd < 0 || epoll_fd < 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
  }

  void unwatch(int fd) {
    if (fd >= 0 && epoll_fd >= 0) ::epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
  }

  void release(Child& child) {
    unwatch(child.output_fd);
    unwatch(child.exit_fd);
    platform::process::close_fds(child);
  }

  void stop_reading(Child& child) {
    if (child.output_fd < 0) return;
    unwatch(child.output_fd);
    ::close(child.output_fd);
    child.output_fd = -1;
  }

  ConnectionHandle new_handle() {
    do {
      ++last_handle;
    } while (last_handle == 0 || connections.count(last_handle) != 0);
    return last_handle;
  }

  void queue(ConnectionHandle handle, uint32_t s, uint32_t e) {
    pending.push_back(DialEvent{handle, s, e});
    if (wake_fd >= 0) ::eventfd_write(wake_fd, 1);
  }

  void advance(ConnectionHandle handle, Connection& c, uint32_t target) {
    const detail::StateSteps steps = detail::steps_between(c.state, target);
    for (int i = 0; i < steps.count; ++i) {
      c.state = steps.states[i];
      queue(handle, c.state, error::kNone);
    }
  }

  // pppd has read every option and goes on to open the port and run the
  // dial script.
  void options_read(ConnectionHandle handle, Connection& c) {
    if (c.options_read) return;
    c.options_read = true;
    c.options.release();
    advance(handle, c, state::kConnectDevice);
  }

  void check_options(ConnectionHandle handle, Connection& c) {
    if (!c.options_read && c.options.has_been_read()) options_read(handle, c);
  }

  void handle_line(ConnectionHandle handle, Connection& c, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Newer pppd also prints its start-up line once the options are read.
    if (detail::is_startup_line(line)) options_read(handle, c);
    if (const auto target = detail::state_for_line(line)) advance(handle, c, *target);
  }

  void take_lines(ConnectionHandle handle, Connection& c) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = c.partial_line.find('\n', start);
      if (end == std::string::npos) break;
      handle_line(handle, c, std::string_view(c.partial_line).substr(start, end - start));
      start = end + 1;
    }
    c.partial_line.erase(0, start);
    if (c.partial_line.size() > kMaxLine) {
      handle_line(handle, c, std::string_view(c.partial_line).substr(0, kMaxLine));
      c.partial_line.clear();
    }
  }

  void read_output(ConnectionHandle handle, Connection& c) {
    std::size_t budget = kReadBudget;
    char buffer[4096];
    while (c.child.output_fd >= 0 && budget > 0) {
      const ssize_t n = ::read(c.child.output_fd, buffer, sizeof buffer);
      if (n > 0) {
        c.partial_line.append(buffer, static_cast<std::size_t>(n));
        take_lines(handle, c);
        budget -= std::min(budget, static_cast<std::size_t>(n));
      } else if (n == 0) {
        if (!c.partial_line.empty()) handle_line(handle, c, c.partial_line);
        c.partial_line.clear();
        stop_reading(c.child);
      } else if (errno != EINTR) {
        return;  // nothing more for now
      }
    }
  }

  void finish(ConnectionHandle handle, Connection& c, bool status_known, int wait_status) {
    c.running = false;
    c.error = detail::error_for_exit(status_known, wait_status);
    // A link that was up has gone down; a dial that failed keeps the state
    // it failed in, as the dial-up dialog expects.
    if (c.state == state::kConnected) c.state = state::kDisconnected;
    queue(handle, c.state, c.error);
    c.options.release();
    release(c.child);
  }

  int deliver() {
    int delivered = 0;
    while (!pending.empty()) {
      const DialEvent event = pending.front();
      pending.pop_front();
      const auto it = connections.find(event.connection);
      if (it == connections.end() || !it->second->notifier) continue;  // hung up since
      // A copy: the notifier may hang this connection up (and so free it).
      const DialNotifier notify = it->second->notifier;
      notify(event);
      ++delivered;
    }
    eventfd_t ignored = 0;
    if (wake_fd >= 0) ::eventfd_read(wake_fd, &ignored);
    return delivered;
  }

  // The timer rings when the first hung-up pppd is due to be killed, so
  // the kill comes on time even while nothing else wakes the program.
  void arm_kill_timer() {
    if (timer_fd < 0) return;
    uint64_t ignored = 0;
    while (::read(timer_fd, &ignored, sizeof ignored) > 0) {
    }
    itimerspec when{};
    const Clock::time_point* first = nullptr;
    for (const Ending& e : ending) {
      if (!e.killed && (first == nullptr || e.kill_at < *first)) first = &e.kill_at;
    }
    if (first != nullptr) {
      // steady_clock is CLOCK_MONOTONIC; never 0, which would disarm.
      const auto ns = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               first->time_since_epoch()).count());
      when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
      when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ::timerfd_settime(timer_fd, TFD_TIMER_ABSTIME, &when, nullptr);
  }

  // Reaps the hung-up pppds that have ended and kills those past their grace.
  void tend_ending() {
    int status = 0;
    bool known = false;
    for (auto it = ending.begin(); it != ending.end();) {
      bool done = platform::process::reap(it->child.pid, status, known);
      if (!done && !it->killed && Clock::now() >= it->kill_at) {
        platform::process::kill_group(it->child);  // the whole group: chat goes too
        it->killed = true;
        done = platform::process::wait(it->child, std::chrono::milliseconds(50), status, known);
      }
      if (done) {
        release(it->child);
        it = ending.erase(it);
      } else {
        ++it;
      }
    }
    arm_kill_timer();
  }

  // Waits until every hung-up pppd has ended: each gets the rest of its
  // grace, then it is killed. With `serve_display` the windows are drawn
  // meanwhile, and a stop the person asks for (platform/wait) ends the wait
  // early: false then, and the pppds still ending are left to their grace.
  bool finish_ending(bool serve_display) {
    int status = 0;
    bool known = false;
    bool stopped = false;
    for (Ending& e : ending) {
      bool done = false;
      while (!e.killed && !done) {
        const int left = milliseconds_left(e.kill_at);
        const auto slice = serve_display ? platform::wait::next_slice(std::chrono::milliseconds(left))
                                         : std::chrono::milliseconds(left);
        done = platform::process::wait(e.child, slice, status, known);
        if (done || left == 0) break;
        if (serve_display) platform::wait::serve();
        stopped = serve_display && platform::wait::stop_requested();
        if (stopped) break;
      }
      if (stopped) break;
      if (!done) {
        platform::process::kill_group(e.child);
        e.killed = true;
        done = platform::process::wait(e.child, kKillWait, status, known);
      }
      if (done) e.child.pid = -1;
    }
    for (auto it = ending.begin(); it != ending.end();) {
      if (it->child.pid == -1) {
        release(it->child);
        it = ending.erase(it);
      } else {
        ++it;  // one that even a kill does not end, or one left by a stop: poll() keeps trying
      }
    }
    arm_kill_timer();
    return !stopped;
  }

  void end_all_children() {
    for (auto& [handle, c] : connections) {
      if (!c->running) continue;
      ::kill(c->child.pid, SIGTERM);
      stop_reading(c->child);
      ending.push_back(Ending{c->child, Clock::now() + options.hang_up_grace, false});
      c->child = {};
    }
    connections.clear();
    finish_ending(/*serve_display=*/false);
    for (Ending& e : ending) release(e.child);
    ending.clear();
    // A new-entry tool is the person's: left running, reaped if done.
    for (Child& helper : helpers) {
      int status = 0;
      bool known = false;
      platform::process::reap(helper.pid, status, known);
      release(helper);
    }
    helpers.clear();
  }
};

Ras::Ras(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Ras::~Ras() = default;

DialResult Ras::dial(std::string_view entry_name, std::string_view phone_number,
                     std::string_view user_name, std::string_view password,
                     DialNotifier notifier) {
  Impl& d = *impl_;
  // A NUL would cut the name to something else: refuse rather than guess.
  if (entry_name.find('\0') != std::string_view::npos) return {error::kEntryNotFound, 0};
  const std::string entry = detail::fit_field(entry_name, detail::kEntryNameWidth);
  if (!detail::is_safe_entry_name(entry)) return {error::kEntryNotFound, 0};
  const std::string folder = without_trailing_slashes(d.options.peers_folder);
  const std::string peer_path = folder + "/" + entry;
  if (!is_regular_file(peer_path)) return {error::kEntryNotFound, 0};

  const std::string number = detail::fit_field(phone_number, detail::kPhoneNumberWidth);
  if (!detail::is_dialling_number(number)) return {error::kInvalidPhoneNumber, 0};
  const std::string user = detail::fit_field(user_name, detail::kUserNameWidth);

  if (::access(d.options.pppd_path.c_str(), X_OK) != 0) return {error::kDeviceMissing, 0};

  // One device, one pppd: a hung-up one still ending goes first. A person
  // who asked to stop meanwhile (closed the dialog) gets no new dial.
  if (!d.finish_ending(/*serve_display=*/true)) return {error::kUserDisconnected, 0};

  auto c = std::make_unique<Connection>();
  std::string secret = detail::fit_field(password, detail::kPasswordWidth);
  const bool made = c->options.create(secret);
  detail::wipe_secret(secret);
  if (!made) return {error::kInternal, 0};

  std::vector<std::string> argv{d.options.pppd_path};
  for (std::string& a : detail::pppd_arguments(entry, folder == kStandardPeersFolder, peer_path, user, number,
                                               detail::kOptionsPath)) {
    argv.push_back(std::move(a));
  }
  platform::process::StartOptions how;
  how.capture = platform::process::StartOptions::Output::StandardOutputAndError;
  how.inherit = {c->options.read_fd()};
  static_assert(detail::kOptionsDescriptor == 3, "the first descriptor a child inherits");
  const int rc = platform::process::start(argv, how, c->child);
  if (rc != 0) return {error_for_start_failure(rc), 0};

  const ConnectionHandle handle = d.new_handle();
  d.watch(c->child.output_fd);
  d.watch(c->child.exit_fd);
  c->notifier = std::move(notifier);
  d.connections.emplace(handle, std::move(c));
  d.queue(handle, state::kOpenPort, error::kNone);
  return {error::kNone, handle};
}

ConnectStatus Ras::get_connect_status(ConnectionHandle connection) const {
  const auto it = impl_->connections.find(connection);
  if (it == impl_->connections.end()) return {state::kDisconnected, error::kInvalidHandle};
  return {it->second->state, it->second->error};
}

uint32_t Ras::hang_up(ConnectionHandle connection) {
  Impl& d = *impl_;
  const auto it = d.connections.find(connection);
  if (it == d.connections.end()) return error::kInvalidHandle;
  std::unique_ptr<Connection> c = std::move(it->second);
  d.connections.erase(it);
  c->options.release();
  if (!c->running) return error::kNone;

  ::kill(c->child.pid, SIGTERM);
  d.stop_reading(c->child);
  int status = 0;
  bool known = false;
  if (platform::process::wait(c->child, kHangUpWait, status, known)) {
    d.release(c->child);
  } else {
    d.ending.push_back(Ending{c->child, Clock::now() + d.options.hang_up_grace, false});
    d.arm_kill_timer();
  }
  return error::kNone;
}

void Ras::finish_hang_ups() { impl_->finish_ending(/*serve_display=*/false); }

uint32_t Ras::create_phonebook_entry() {
  Impl& d = *impl_;
  if (d.options.new_entry_command.empty()) return error::kNone;
  Child child;
  const int rc = platform::process::start(d.options.new_entry_command, {}, child);
  if (rc != 0) return error_for_start_failure(rc);
  d.watch(child.exit_fd);
  d.helpers.push_back(child);
  return error::kNone;
}

int Ras::poll() {
  Impl& d = *impl_;
  int status = 0;
  bool known = false;
  for (auto& [handle, c] : d.connections) {
    if (!c->running) continue;
    d.check_options(handle, *c);
    d.read_output(handle, *c);
    if (platform::process::reap(c->child.pid, status, known)) {
      // Whatever it did last, in order, before its end.
      d.check_options(handle, *c);
      d.read_output(handle, *c);
      d.finish(handle, *c, known, status);
    }
  }

  d.tend_ending();

  for (auto it = d.helpers.begin(); it != d.helpers.end();) {
    if (platform::process::reap(it->pid, status, known)) {
      d.release(*it);
      it = d.helpers.erase(it);
    } else {
      ++it;
    }
  }

  return d.deliver();
}

int Ras::wait_fd() const { return impl_->epoll_fd; }

}  // namespace platform::ras
