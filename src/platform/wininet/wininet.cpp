// The handle-level API: checks the handle and the arguments, then runs the
// operation on the connection, one at a time per connection.
#include "platform/wininet/wininet.h"

#include <algorithm>

#include "platform/wininet/handle_table.h"

namespace platform::wininet {

namespace {

HandleTable& table() { return HandleTable::instance(); }

constexpr std::chrono::milliseconds kShortestWait{1};

// Runs f on the live connection of handle h; `failed` when there is none.
template <typename Result, typename F>
Result with_connection(Handle h, Result failed, F f) {
  std::shared_ptr<ConnectionState> state = table().connection(h);
  if (!state) {
    set_last_error(Error::invalid_handle);
    return failed;
  }
  std::lock_guard lock(state->mutex);
  if (!state->ftp) {
    set_last_error(Error::invalid_handle);
    return failed;
  }
  return f(*state->ftp);
}

std::optional<bool> ascii_transfer(uint32_t transfer_type) {
  switch (transfer_type & 3) {
    case kTransferAscii: return true;
    case 0:
    case kTransferBinary: return false;
    default: return std::nullopt;
  }
}

}  // namespace

Handle internet_open(std::string_view agent, uint32_t access_type, uint32_t /*flags*/, const Options& options) {
  if (access_type != kOpenTypeDirect && access_type != kOpenTypePreconfig) {
    set_last_error(Error::not_supported);
    return 0;
  }
  auto session = std::make_shared<SessionState>();
  session->agent = std::string(agent);
  session->options = options;
  session->options.connect_timeout = std::max(options.connect_timeout, kShortestWait);
  session->options.reply_timeout = std::max(options.reply_timeout, kShortestWait);
  session->options.data_timeout = std::max(options.data_timeout, kShortestWait);
  clear_last_error();
  return table().add_session(std::move(session));
}

Handle internet_connect(Handle session, std::string_view server, int port, std::string_view user,
                        std::string_view password, uint32_t service, uint32_t flags) {
  std::shared_ptr<SessionState> s = table().session(session);
  if (!s) {
    set_last_error(Error::invalid_handle);
    return 0;
  }
  if (service != kServiceFtp) {
    set_last_error(Error::not_supported);
    return 0;
  }
  if (port < 0 || port > 65535) {
    set_last_error(Error::invalid_argument);
    return 0;
  }
  ConnectRequest request;
  request.server = std::string(server);
  request.port = port == 0 ? 21 : static_cast<uint16_t>(port);
  request.user = std::string(user);
  request.password = std::string(password);
  request.passive = (flags & kFlagPassive) != 0;

  auto state = std::make_shared<ConnectionState>();
  state->ftp = FtpConnection::open(request, s->options);
  if (!state->ftp) return 0;
  const Handle h = table().add_connection(session, state);
  if (h == 0) {  // the session was closed meanwhile
    state->ftp->quit();
    set_last_error(Error::invalid_handle);
  }
  return h;
}

bool internet_close_handle(Handle handle) {
  std::vector<std::shared_ptr<ConnectionState>> closed;
  if (handle == 0 || !table().remove(handle, closed)) {
    set_last_error(Error::invalid_handle);
    return false;
  }
  for (const auto& state : closed) {
    std::lock_guard lock(state->mutex);
    if (state->ftp) state->ftp->quit();
    state->ftp.reset();
  }
  clear_last_error();
  return true;
}

std::optional<std::string> ftp_get_current_directory(Handle connection) {
  return with_connection(connection, std::optional<std::string>(),
                         [](FtpConnection& ftp) { return ftp.current_directory(); });
}

bool ftp_set_current_directory(Handle connection, std::string_view directory) {
  return with_connection(connection, false,
                         [&](FtpConnection& ftp) { return ftp.set_current_directory(directory); });
}

FindFirstResult ftp_find_first_file(Handle connection, std::optional<std::string_view> mask) {
  if (table().connection(connection) && table().has_search(connection)) {
    set_last_error(Error::search_in_progress);
    return {};
  }
  const std::string_view wanted = mask.value_or("");
  auto listing = with_connection(connection, std::optional<FtpConnection::Listing>(),
                                 [&](FtpConnection& ftp) { return ftp.list(wanted); });
  if (!listing) return {};
  if (listing->entries.empty()) {
    restore_last_error(std::move(listing->end));
    return {};
  }
  auto search = std::make_shared<SearchState>();
  search->entries = std::move(listing->entries);
  search->end = std::move(listing->end);
  FindFirstResult result;
  result.entry = search->entries.at(0);
  search->next = 1;
  result.find = table().add_search(connection, std::move(search));
  if (result.find == 0) {
    set_last_error(table().connection(connection) ? Error::search_in_progress : Error::invalid_handle);
    return {};
  }
  clear_last_error();
  return result;
}

std::optional<FindData> internet_find_next_file(Handle find) {
  std::shared_ptr<SearchState> search = table().search(find);
  if (!search) {
    set_last_error(Error::invalid_handle);
    return std::nullopt;
  }
  std::lock_guard lock(search->mutex);
  if (search->next >= search->entries.size()) {
    restore_last_error(search->end);
    return std::nullopt;
  }
  clear_last_error();
  return search->entries.at(search->next++);
}

bool ftp_get_file(Handle connection, std::string_view remote_file, const std::string& local_path,
                  bool fail_if_exists, uint32_t transfer_type) {
  const auto ascii = ascii_transfer(transfer_type);
  if (!ascii) {
    set_last_error(Error::invalid_argument);
    return false;
  }
  return with_connection(connection, false, [&](FtpConnection& ftp) {
    return ftp.get_file(remote_file, local_path, fail_if_exists, *ascii);
  });
}

bool ftp_put_file(Handle connection, const std::string& local_path, std::string_view remote_file,
                  uint32_t transfer_type) {
  const auto ascii = ascii_transfer(transfer_type);
  if (!ascii) {
    set_last_error(Error::invalid_argument);
    return false;
  }
  return with_connection(connection, false,
                         [&](FtpConnection& ftp) { return ftp.put_file(local_path, remote_file, *ascii); });
}

bool ftp_delete_file(Handle connection, std::string_view remote_file) {
  return with_connection(connection, false, [&](FtpConnection& ftp) { return ftp.delete_file(remote_file); });
}

}  // namespace platform::wininet
