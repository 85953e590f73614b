// The handle-level API: checks the handle and the arguments, then runs the
// operation on the connection, one at a time per connection. Each call sets
// the thread's last error once, as it returns (finish below).
#include "platform/wininet/wininet.h"

#include <algorithm>

#include "platform/wininet/handle_table.h"

namespace platform::wininet {

namespace {

HandleTable& table() { return HandleTable::instance(); }

constexpr std::chrono::milliseconds kShortestWait{1};

// The one place where a call's outcome becomes the thread's last error:
// none on success, else the error the operation gave back; the caller gets
// the value or the neutral result.
template <typename T>
std::optional<T> finish(Result<T> result) {
  if (!result) {
    set_last_error(result.error());
    return std::nullopt;
  }
  set_last_error({});
  return std::move(*result);
}

bool finish(Status status) {
  set_last_error(status ? ErrorInfo{} : status.error());
  return status.ok();
}

// Runs f on the live connection of handle h; invalid_handle when there is none.
template <typename F>
auto with_connection(Handle h, F f) -> decltype(f(std::declval<FtpConnection&>())) {
  std::shared_ptr<ConnectionState> state = table().connection(h);
  if (!state) return error_of(Error::invalid_handle);
  std::lock_guard lock(state->mutex);
  if (!state->ftp) return error_of(Error::invalid_handle);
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

Result<Handle> open_session(std::string_view agent, uint32_t access_type, const Options& options) {
  if (access_type != kOpenTypeDirect && access_type != kOpenTypePreconfig) return error_of(Error::not_supported);
  auto session = std::make_shared<SessionState>();
  session->agent = std::string(agent);
  session->options = options;
  session->options.connect_timeout = std::max(options.connect_timeout, kShortestWait);
  session->options.reply_timeout = std::max(options.reply_timeout, kShortestWait);
  session->options.data_timeout = std::max(options.data_timeout, kShortestWait);
  return table().add_session(std::move(session));
}

Result<Handle> connect(Handle session, std::string_view server, int port, std::string_view user,
                       std::string_view password, uint32_t service, uint32_t flags) {
  std::shared_ptr<SessionState> s = table().session(session);
  if (!s) return error_of(Error::invalid_handle);
  if (service != kServiceFtp) return error_of(Error::not_supported);
  if (port < 0 || port > 65535) return error_of(Error::invalid_argument);
  ConnectRequest request;
  request.server = std::string(server);
  request.port = port == 0 ? 21 : static_cast<uint16_t>(port);
  request.user = std::string(user);
  request.password = std::string(password);
  request.passive = (flags & kFlagPassive) != 0;

  auto opened = FtpConnection::open(request, s->options);
  if (!opened) return opened.error();
  auto state = std::make_shared<ConnectionState>();
  state->ftp = std::move(*opened);
  const Handle h = table().add_connection(session, state);
  if (h == 0) {  // the session was closed meanwhile
    state->ftp->quit();
    return error_of(Error::invalid_handle);
  }
  return h;
}

// A search closed while its listing is still arriving gives the rest of it
// up; a connection closed with its search gives it up without waiting (quit).
Status close_handle(Handle handle) {
  std::shared_ptr<SearchState> search = table().search(handle);
  std::vector<std::shared_ptr<ConnectionState>> closed;
  if (handle == 0 || !table().remove(handle, closed)) return error_of(Error::invalid_handle);
  if (search) {
    std::lock_guard lock(search->connection->mutex);
    if (search->connection->ftp) search->connection->ftp->abandon_listing(*search->listing);
  }
  for (const auto& state : closed) {
    std::lock_guard lock(state->mutex);
    if (state->ftp) state->ftp->quit();
    state->ftp.reset();
  }
  return {};
}

// A search over the listing, started once it holds its first entry:
// no_more_files (or the break's error) when the listing ended with none.
Result<FindFirstResult> start_search(Handle connection, std::string_view mask) {
  std::shared_ptr<ConnectionState> state = table().connection(connection);
  if (!state) return error_of(Error::invalid_handle);
  if (table().has_search(connection)) return error_of(Error::search_in_progress);
  std::lock_guard lock(state->mutex);
  if (!state->ftp) return error_of(Error::invalid_handle);
  auto listing = state->ftp->list(mask);
  if (!listing) return listing.error();
  if ((*listing)->entries().empty()) return (*listing)->end();
  auto search = std::make_shared<SearchState>();
  search->connection = state;
  search->listing = *listing;
  search->next = 1;
  FindFirstResult result;
  result.entry = search->listing->entries().at(0);
  result.find = table().add_search(connection, std::move(search));
  if (result.find == 0) {
    // Closed meanwhile: its quit gives the listing up.
    if (!table().connection(connection)) return error_of(Error::invalid_handle);
    state->ftp->abandon_listing(**listing);
    return error_of(Error::search_in_progress);
  }
  return result;
}

// The next entry; the listing is read further only when none is waiting.
Result<FindData> next_entry(Handle find) {
  std::shared_ptr<SearchState> search = table().search(find);
  if (!search) return error_of(Error::invalid_handle);
  ConnectionState& connection = *search->connection;
  std::lock_guard lock(connection.mutex);
  ListingTransfer& listing = *search->listing;
  if (search->next >= listing.entries().size() && connection.ftp) connection.ftp->read_listing(listing, search->next);
  if (search->next >= listing.entries().size()) return listing.end();
  return listing.entries().at(search->next++);
}

}  // namespace

Handle internet_open(std::string_view agent, uint32_t access_type, uint32_t /*flags*/, const Options& options) {
  return finish(open_session(agent, access_type, options)).value_or(0);
}

Handle internet_connect(Handle session, std::string_view server, int port, std::string_view user,
                        std::string_view password, uint32_t service, uint32_t flags) {
  return finish(connect(session, server, port, user, password, service, flags)).value_or(0);
}

bool internet_close_handle(Handle handle) { return finish(close_handle(handle)); }

std::optional<std::string> ftp_get_current_directory(Handle connection) {
  return finish(with_connection(connection, [](FtpConnection& ftp) { return ftp.current_directory(); }));
}

bool ftp_set_current_directory(Handle connection, std::string_view directory) {
  return finish(with_connection(connection, [&](FtpConnection& ftp) { return ftp.set_current_directory(directory); }));
}

FindFirstResult ftp_find_first_file(Handle connection, std::optional<std::string_view> mask) {
  return finish(start_search(connection, mask.value_or(""))).value_or(FindFirstResult{});
}

std::optional<FindData> internet_find_next_file(Handle find) { return finish(next_entry(find)); }

bool ftp_get_file(Handle connection, std::string_view remote_file, const std::string& local_path,
                  bool fail_if_exists, uint32_t transfer_type) {
  const auto ascii = ascii_transfer(transfer_type);
  if (!ascii) return finish(Status(error_of(Error::invalid_argument)));
  return finish(with_connection(connection, [&](FtpConnection& ftp) {
    return ftp.get_file(remote_file, local_path, fail_if_exists, *ascii);
  }));
}

bool ftp_put_file(Handle connection, const std::string& local_path, std::string_view remote_file,
                  uint32_t transfer_type) {
  const auto ascii = ascii_transfer(transfer_type);
  if (!ascii) return finish(Status(error_of(Error::invalid_argument)));
  return finish(
      with_connection(connection, [&](FtpConnection& ftp) { return ftp.put_file(local_path, remote_file, *ascii); }));
}

bool ftp_delete_file(Handle connection, std::string_view remote_file) {
  return finish(with_connection(connection, [&](FtpConnection& ftp) { return ftp.delete_file(remote_file); }));
}

}  // namespace platform::wininet
