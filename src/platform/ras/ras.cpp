#include "platform/ras/ras.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>
#include <map>

#include "platform/ras/child_process.h"
#include "platform/ras/options_file.h"
#include "platform/ras/pppd_command.h"
#include "platform/ras/pppd_progress.h"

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
constexpr auto kKillWait = std::chrono::milliseconds(50);
// A "line" without a line feed is cut here, so bad output cannot grow us.
constexpr std::size_t kMaxLine = 4096;
// Output read per child and poll(), so one chatty child cannot starve the UI.
constexpr std::size_t kReadBudget = 64 * 1024;

constexpr const char* kStandardPeersFolder = "/etc/ppp/peers";

struct Connection {
  detail::Child child;
  bool running = true;
  uint32_t state = state::kOpenPort;
  uint32_t error = 0;
  std::string partial_line;
  detail::OptionsFile options_file;
  DialNotifier notifier;
};

// A hung-up pppd still ending: killed at `kill_at`, reaped by poll().
struct Ending {
  detail::Child child;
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

uint32_t error_for_start_failure(int err) {
  return (err == ENOENT || err == EACCES || err == ENOEXEC || err == ENOTDIR)
             ? error::kDeviceMissing
             : error::kInternal;
}

}  // namespace

struct Ras::Impl {
  Options options;
  int epoll_fd = -1;
  int wake_fd = -1;  // readable while events wait for delivery
  ConnectionHandle last_handle = 0;
  std::map<ConnectionHandle, std::unique_ptr<Connection>> connections;
  std::vector<Ending> ending;
  std::vector<detail::Child> helpers;  // new-entry commands
  std::deque<DialEvent> pending;

  explicit Impl(Options o) : options(std::move(o)) {
    epoll_fd = ::epoll_create1(EPOLL_CLOEXEC);
    wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    watch(wake_fd);
  }

  ~Impl() {
    end_all_children();
    if (wake_fd >= 0) ::close(wake_fd);
    if (epoll_fd >= 0) ::close(epoll_fd);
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

  void release(detail::Child& child) {
    unwatch(child.output_fd);
    unwatch(child.exit_fd);
    detail::close_child_fds(child);
  }

  void stop_reading(detail::Child& child) {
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

  void drop_options_file(Connection& c) {
    unwatch(c.options_file.watch_fd());
    c.options_file.remove();
  }

  // pppd has read every option: the password file has done its job, and
  // pppd goes on to open the port and run the dial script.
  void options_read(ConnectionHandle handle, Connection& c) {
    drop_options_file(c);
    advance(handle, c, state::kConnectDevice);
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
    drop_options_file(c);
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

  void end_all_children() {
    std::vector<detail::Child> children;
    for (auto& [handle, c] : connections) {
      if (!c->running) continue;
      ::kill(c->child.pid, SIGTERM);
      children.push_back(c->child);
      c->child = {};
    }
    connections.clear();  // removes the options files
    for (Ending& e : ending) children.push_back(e.child);
    ending.clear();
    const Clock::time_point deadline = Clock::now() + options.hang_up_grace;
    for (detail::Child& child : children) {
      int status = 0;
      bool known = false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (!detail::wait_child(child, std::max(left, std::chrono::milliseconds(0)), status, known)) {
        ::kill(-child.pid, SIGKILL);
        detail::wait_child(child, std::chrono::milliseconds(1000), status, known);
      }
      release(child);
    }
    // A new-entry tool is the person's: left running, reaped if done.
    for (detail::Child& helper : helpers) {
      int status = 0;
      bool known = false;
      detail::reap_child(helper.pid, status, known);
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

  auto c = std::make_unique<Connection>();
  std::string secret = detail::fit_field(password, detail::kPasswordWidth);
  const bool made = c->options_file.create(d.options.temp_folder, secret);
  detail::wipe_secret(secret);
  if (!made) return {error::kInternal, 0};

  std::vector<std::string> argv{d.options.pppd_path};
  for (std::string& a : detail::pppd_arguments(entry, folder == kStandardPeersFolder, peer_path,
                                               user, number, c->options_file.path())) {
    argv.push_back(std::move(a));
  }
  const int rc = detail::start_child(argv, /*capture_output=*/true, c->child);
  if (rc != 0) return {error_for_start_failure(rc), 0};

  const ConnectionHandle handle = d.new_handle();
  d.watch(c->child.output_fd);
  d.watch(c->child.exit_fd);
  d.watch(c->options_file.watch_fd());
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
  d.drop_options_file(*c);
  if (!c->running) return error::kNone;

  ::kill(c->child.pid, SIGTERM);
  d.stop_reading(c->child);
  int status = 0;
  bool known = false;
  if (detail::wait_child(c->child, kHangUpWait, status, known)) {
    d.release(c->child);
  } else {
    d.ending.push_back(Ending{c->child, Clock::now() + d.options.hang_up_grace, false});
  }
  return error::kNone;
}

uint32_t Ras::create_phonebook_entry() {
  Impl& d = *impl_;
  if (d.options.new_entry_command.empty()) return error::kNone;
  detail::Child child;
  const int rc = detail::start_child(d.options.new_entry_command, /*capture_output=*/false, child);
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
    if (c->options_file.has_been_read()) d.options_read(handle, *c);
    d.read_output(handle, *c);
    if (detail::reap_child(c->child.pid, status, known)) {
      // Whatever it did last, in order, before its end.
      if (c->options_file.has_been_read()) d.options_read(handle, *c);
      d.read_output(handle, *c);
      d.finish(handle, *c, known, status);
    }
  }

  for (auto it = d.ending.begin(); it != d.ending.end();) {
    bool done = detail::reap_child(it->child.pid, status, known);
    if (!done && !it->killed && Clock::now() >= it->kill_at) {
      ::kill(-it->child.pid, SIGKILL);  // the whole group: chat goes too
      it->killed = true;
      done = detail::wait_child(it->child, kKillWait, status, known);
    }
    if (done) {
      d.release(it->child);
      it = d.ending.erase(it);
    } else {
      ++it;
    }
  }

  for (auto it = d.helpers.begin(); it != d.helpers.end();) {
    if (detail::reap_child(it->pid, status, known)) {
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
