#include "platform/wininet/ftp_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/wait/wait_hook.h"
#include "platform/wininet/line_ends.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/local_file.h"
#include "platform/wininet/resolver.h"
#include "platform/wininet/wildcard.h"

namespace platform::wininet {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::chrono::milliseconds kQuitWait{2000};

// A data connection that broke off during a listing or a transfer: a wait
// that ran out, else a lost connection (data_channel.cpp maps a connection
// that could not be made).
Error transfer_break_error(const IoResult& r) {
  return r.status == IoStatus::timeout ? Error::timeout : Error::connection_lost;
}

text::DateTime utc_now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

FtpConnection::FtpConnection(std::unique_ptr<ControlChannel> control, const Options& options, bool passive,
                             NameCodec codec)
    : control_(std::move(control)),
      options_(options),
      data_(*control_, DataSettings{passive, options.connect_timeout, options.data_timeout}),
      codec_(std::move(codec)) {}

FtpConnection::~FtpConnection() { control_->close(); }

std::unique_ptr<FtpConnection> FtpConnection::open(const ConnectRequest& request, const Options& options) {
  if (has_line_break(request.user) || has_line_break(request.password)) {
    set_last_error(Error::invalid_argument);
    return nullptr;
  }
  const Deadline deadline = deadline_after(options.connect_timeout);
  Error error = Error::none;
  const std::vector<Endpoint> addresses = resolve(request.server, request.port, deadline, error);
  if (addresses.empty()) {
    set_last_error(error);
    return nullptr;
  }
  Socket socket;
  IoResult r;
  for (const Endpoint& address : addresses) {
    socket = connect_to(address, deadline, r);
    if (socket.valid() || r.status == IoStatus::timeout) break;
  }
  if (!socket.valid()) {
    set_last_error(r.status == IoStatus::timeout ? Error::timeout : Error::cannot_connect, r.error);
    return nullptr;
  }
  auto control = std::make_unique<ControlChannel>(std::move(socket), options.reply_timeout, options.command_log);
  std::unique_ptr<FtpConnection> connection(new FtpConnection(
      std::move(control), options, request.passive || options.passive, *NameCodec::create("UTF-8")));
  if (!connection->login(request) || !connection->choose_code_page()) return nullptr;
  clear_last_error();
  return connection;
}

bool FtpConnection::login(const ConnectRequest& request) {
  // Greeting; 120 means "ready in a while", the 220 follows.
  auto reply = control_->read_reply();
  while (reply && reply->code == 120) reply = control_->read_reply();
  if (!reply) return false;
  if (reply->code != 220) {
    set_last_error_reply(Error::cannot_connect, reply->code, reply->text());
    return false;
  }

  const std::string user = request.user.empty() ? "anonymous" : request.user;
  std::string password = request.password;
  if (request.user.empty() && password.empty()) password = "anonymous@";

  // A server may echo the password in any later reply (FEAT, a greeting
  // after login): it is masked in every logged line from here on.
  control_->set_secret(password);
  reply = control_->command("USER " + user);
  if (!reply) return false;
  if (reply->code == 331) {
    reply = control_->command("PASS " + password, /*secret=*/true);
    if (!reply) return false;
  }
  if (reply->code != 230 && reply->code != 202) {
    set_last_error_reply(Error::login_failed, reply->code, mask_secret(reply->text(), password));
    return false;
  }

  reply = control_->command("FEAT");
  if (!reply) return false;
  features_ = parse_feat_reply(*reply);
  return true;
}

bool FtpConnection::choose_code_page() {
  const bool server_utf8 = features_.count("UTF8") > 0;
  const std::string wanted = !options_.code_page.empty() ? options_.code_page : server_utf8 ? "UTF-8" : "GB18030";
  auto codec = NameCodec::create(wanted);
  if (!codec) {
    set_last_error(Error::invalid_argument);
    return false;
  }
  codec_ = std::move(*codec);
  // Some servers switch to UTF-8 only when asked; others always use it and
  // refuse the option. Either way the reply is read and the names are UTF-8.
  if (codec_.is_utf8() && server_utf8 && !control_->command("OPTS UTF8 ON")) return false;
  return true;
}

std::optional<std::string> FtpConnection::server_name(std::string_view name) const {
  if (name.empty() || has_line_break(name)) {
    set_last_error(Error::invalid_argument);
    return std::nullopt;
  }
  auto bytes = codec_.to_server(name);
  if (!bytes) {
    set_last_error(Error::name_not_encodable);
    return std::nullopt;
  }
  return bytes;
}

bool FtpConnection::expect_completion(const std::string& command) {
  auto reply = control_->command(command);
  if (!reply) return false;
  if (reply->kind() != 2) {
    set_last_error_reply(Error::server_refused, reply->code, reply->text());
    return false;
  }
  clear_last_error();
  return true;
}

std::optional<std::string> FtpConnection::current_directory() {
  auto reply = control_->command("PWD");
  if (!reply) return std::nullopt;
  if (reply->code != 257) {
    set_last_error_reply(Error::server_refused, reply->code, reply->text());
    return std::nullopt;
  }
  auto dir = parse_pwd_reply(reply->text());
  auto name = dir ? codec_.from_server(*dir) : std::nullopt;
  if (!name) {
    set_last_error_reply(Error::protocol_error, reply->code, reply->text());
    return std::nullopt;
  }
  clear_last_error();
  return name;
}

bool FtpConnection::set_current_directory(std::string_view directory) {
  auto name = server_name(directory);
  return name && expect_completion("CWD " + *name);
}

bool FtpConnection::delete_file(std::string_view remote) {
  auto name = server_name(remote);
  return name && expect_completion("DELE " + *name);
}

bool FtpConnection::set_type(bool ascii) {
  const Type wanted = ascii ? Type::ascii : Type::binary;
  if (type_ == wanted) return true;
  if (!expect_completion(ascii ? "TYPE A" : "TYPE I")) return false;
  type_ = wanted;
  return true;
}

bool FtpConnection::final_reply() {
  auto reply = control_->read_reply();
  while (reply && reply->kind() == 1) reply = control_->read_reply();
  if (!reply) return false;
  if (reply->kind() != 2) {
    set_last_error_reply(Error::server_refused, reply->code, reply->text());
    return false;
  }
  return true;
}

void FtpConnection::drain_after_failure() {
  const ErrorInfo cause = last_error();
  auto reply = control_->read_reply();
  while (reply && reply->kind() == 1) reply = control_->read_reply();
  // The first failure is the one to report.
  restore_last_error(cause);
}

std::optional<FtpConnection::Listing> FtpConnection::list(std::string_view mask) {
  const bool mlsd = options_.use_mlsd && mlsd_works_ && features_.count("MLST") > 0;
  DataOpening opening = data_.open(mlsd ? "MLSD" : "LIST");
  if (opening.outcome == DataOpening::Outcome::refused && mlsd && opening.reply &&
      (opening.reply->code == 500 || opening.reply->code == 502)) {
    mlsd_works_ = false;  // offered but not there: fall back for good
    return list(mask);
  }
  if (opening.outcome != DataOpening::Outcome::open && opening.outcome != DataOpening::Outcome::no_data) {
    if (opening.final_reply_due) drain_after_failure();
    return std::nullopt;
  }

  Listing listing;
  listing.end.code = Error::no_more_files;
  if (opening.outcome == DataOpening::Outcome::no_data) return listing;

  // Each line is parsed as soon as it is whole, and only the entries that
  // can be used are kept, in the compact store.
  const std::size_t memory_limit = options_.listing_memory_limit;
  const bool every_name = mask_matches_every_name(mask);
  bool held = true;
  auto keep = [&](ListingEntry&& e) {
    if (!held) return;
    std::optional<std::string> decoded;
    std::string_view name = e.name;
    if (codec_.is_utf8()) {
      if (!text::is_valid_utf8(name)) return;
    } else {
      decoded = codec_.from_server(name);
      if (!decoded) return;
      name = *decoded;
    }
    if (!is_safe_entry_name(name) || (!every_name && !matches_mask(name, mask))) return;
    listing.entries.add(name, e.is_folder, e.is_folder ? 0 : e.size, e.modified.value_or(0), e.modified_is_utc);
    if (memory_limit != 0 && listing.entries.bytes_held() > memory_limit) held = false;
  };
  ListingReader reader(mlsd ? ListingFormat::mlsd : ListingFormat::list, utc_now());
  // Breaks the listing off: what arrived whole before stays.
  auto break_off = [&](Error code, int system_error) {
    set_last_error(code, system_error);
    opening.socket.reset();
    drain_after_failure();
    listing.end = last_error();
    return std::move(listing);
  };
  char buffer[64 * 1024];
  for (;;) {
    const IoResult r =
        receive_some(opening.socket.fd(), buffer, sizeof buffer, deadline_after(options_.data_timeout));
    if (r.status == IoStatus::closed) break;
    if (!r.ok()) return break_off(transfer_break_error(r), r.error);
    try {
      reader.feed(std::string_view(buffer, r.bytes), keep);
    } catch (const std::bad_alloc&) {
      held = false;
    }
    if (!held) return break_off(Error::out_of_memory, ENOMEM);
    wait::serve();
  }
  opening.socket.reset();
  if (!final_reply()) {
    listing.end = last_error();
    return listing;
  }
  // Only now is the last line known to be whole.
  try {
    reader.finish(keep);
  } catch (const std::bad_alloc&) {
    held = false;
  }
  if (!held) {
    set_last_error(Error::out_of_memory, ENOMEM);
    listing.end = last_error();
    return listing;
  }
  clear_last_error();
  return listing;
}

bool FtpConnection::get_file(std::string_view remote, const std::string& local_path, bool fail_if_exists,
                             bool ascii) {
  auto name = server_name(remote);
  if (!name) return false;
  if (local_path.empty() || has_line_break(local_path)) {
    set_last_error(Error::invalid_argument);
    return false;
  }
  if (fail_if_exists && local_path_exists(local_path)) {
    set_last_error(Error::file_exists);
    return false;
  }
  auto target = DownloadTarget::create(local_path, fail_if_exists);
  if (!target || !set_type(ascii)) return false;

  DataOpening opening = data_.open("RETR " + *name);
  if (opening.outcome != DataOpening::Outcome::open) {
    if (opening.outcome == DataOpening::Outcome::no_data) set_last_error(Error::protocol_error);
    if (opening.final_reply_due) drain_after_failure();
    return false;
  }
  std::string buffer(kBufferSize, '\0');
  std::string converted;
  AsciiDecoder decoder;
  for (;;) {
    const IoResult r =
        receive_some(opening.socket.fd(), buffer.data(), buffer.size(), deadline_after(options_.data_timeout));
    if (r.status == IoStatus::closed) break;
    bool written = false;
    if (r.ok()) {
      const std::string_view piece(buffer.data(), r.bytes);
      if (ascii) {
        converted.clear();
        decoder.convert(piece, converted);
        written = target->write(converted);
      } else {
        written = target->write(piece);
      }
    } else {
      set_last_error(transfer_break_error(r), r.error);
    }
    if (!written) {
      opening.socket.reset();
      drain_after_failure();
      return false;
    }
    wait::serve();
  }
  opening.socket.reset();
  if (ascii) {
    converted.clear();
    decoder.finish(converted);
    if (!target->write(converted)) {
      drain_after_failure();
      return false;
    }
  }
  if (!final_reply() || !target->commit()) return false;
  clear_last_error();
  return true;
}

namespace {

// Sends the file through a 64 KiB buffer: read, convert for ASCII, send.
// Not sendfile(): a put's speed is the server's, which copies every byte
// out of our socket, and side by side on loopback servers kept up better
// with data sent from a small buffer (most likely still in the processor's
// caches) than with the page-cache pages sendfile hands over; a larger
// buffer was slower again (bench/README.md). send() with MSG_NOSIGNAL also
// means a server hanging up can never raise SIGPIPE.
constexpr std::size_t kUploadBuffer = 64 * 1024;

IoResult send_file(int socket_fd, const UploadSource& source, bool ascii, std::chrono::milliseconds inactivity,
                   bool& read_failed) {
  std::string buffer(kUploadBuffer, '\0');
  std::string converted;
  AsciiEncoder encoder;
  for (;;) {
    const ssize_t n = ::read(source.fd(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read_failed = true;
      return IoResult{IoStatus::error, errno, 0};
    }
    if (n == 0) return IoResult{};
    std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
    if (ascii) {
      converted.clear();
      encoder.convert(piece, converted);
      piece = converted;
    }
    const IoResult r = send_all(socket_fd, piece, inactivity);
    if (!r.ok()) return r;
    wait::serve();
  }
}

}  // namespace

bool FtpConnection::put_file(const std::string& local_path, std::string_view remote, bool ascii) {
  auto name = server_name(remote);
  if (!name) return false;
  auto source = UploadSource::open(local_path);
  if (!source || !set_type(ascii)) return false;

  DataOpening opening = data_.open("STOR " + *name);
  if (opening.outcome != DataOpening::Outcome::open) {
    if (opening.outcome == DataOpening::Outcome::no_data) set_last_error(Error::protocol_error);
    if (opening.final_reply_due) drain_after_failure();
    return false;
  }
  bool read_failed = false;
  const IoResult r = send_file(opening.socket.fd(), *source, ascii, options_.data_timeout, read_failed);
  if (!r.ok()) {
    if (read_failed) {
      set_last_error(Error::local_file_error, r.error);
    } else {
      set_last_error(transfer_break_error(r), r.error);
    }
    // Closing without a clean end tells the server the file is incomplete.
    linger no_linger{1, 0};
    setsockopt(opening.socket.fd(), SOL_SOCKET, SO_LINGER, &no_linger, sizeof no_linger);
    opening.socket.reset();
    drain_after_failure();
    return false;
  }
  ::shutdown(opening.socket.fd(), SHUT_WR);
  opening.socket.reset();
  if (!final_reply()) return false;
  clear_last_error();
  return true;
}

void FtpConnection::quit() {
  if (!control_->broken() && control_->send("QUIT")) {
    control_->read_reply(std::min(options_.reply_timeout, kQuitWait));
  }
  control_->close();
}

}  // namespace platform::wininet
