#include "platform/wininet/ftp_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/wait/wait_hook.h"
#include "platform/wininet/line_ends.h"
#include "platform/wininet/listing.h"
#include "platform/wininet/local_file.h"
#include "platform/wininet/resolver.h"

namespace platform::wininet {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::chrono::milliseconds kQuitWait{2000};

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

FtpConnection::~FtpConnection() {
  if (listing_) listing_->end_with(error_of(Error::invalid_handle));
  control_->close();
}

Result<std::unique_ptr<FtpConnection>> FtpConnection::open(const ConnectRequest& request, const Options& options) {
  if (has_line_break(request.user) || has_line_break(request.password)) return error_of(Error::invalid_argument);
  const Deadline deadline = deadline_after(options.connect_timeout);
  const auto addresses = resolve(request.server, request.port, deadline);
  if (!addresses) return addresses.error();
  Socket socket;
  IoResult r;
  for (const Endpoint& address : *addresses) {
    socket = connect_to(address, deadline, r);
    if (socket.valid() || r.status == IoStatus::timeout || r.status == IoStatus::stopped) break;
  }
  if (!socket.valid()) return connection_not_made(r);
  auto control = std::make_unique<ControlChannel>(std::move(socket), options.reply_timeout, options.command_log);
  std::unique_ptr<FtpConnection> connection(new FtpConnection(
      std::move(control), options, request.passive || options.passive, *NameCodec::create("UTF-8")));
  if (Status logged_in = connection->login(request); !logged_in) return logged_in.error();
  if (Status chosen = connection->choose_code_page(); !chosen) return chosen.error();
  return connection;
}

Status FtpConnection::login(const ConnectRequest& request) {
  // Greeting; 120 means "ready in a while", the 220 follows, within the
  // reply time-out however often the server says it.
  auto reply = control_->read_final_reply(deadline_after(options_.reply_timeout));
  if (!reply) return reply.error();
  if (reply->code != 220) return error_with_reply(Error::cannot_connect, *reply);

  const std::string user = request.user.empty() ? "anonymous" : request.user;
  std::string password = request.password;
  if (request.user.empty() && password.empty()) password = "anonymous@";

  // A server may echo the password in any later reply (FEAT, a greeting
  // after login): it is masked in every logged line from here on.
  control_->set_secret(password);
  reply = control_->command("USER " + user);
  if (!reply) return reply.error();
  if (reply->code == 331) {
    reply = control_->command("PASS " + password, /*secret=*/true);
    if (!reply) return reply.error();
  }
  if (reply->code != 230 && reply->code != 202) {
    return error_with_reply(Error::login_failed, reply->code, mask_secret(reply->text(), password));
  }

  reply = control_->command("FEAT");
  if (!reply) return reply.error();
  features_ = parse_feat_reply(*reply);
  return {};
}

Status FtpConnection::choose_code_page() {
  const bool server_utf8 = features_.count("UTF8") > 0;
  const std::string wanted = !options_.code_page.empty() ? options_.code_page : server_utf8 ? "UTF-8" : "GB18030";
  auto codec = NameCodec::create(wanted);
  if (!codec) return error_of(Error::invalid_argument);
  codec_ = std::move(*codec);
  // Some servers switch to UTF-8 only when asked; others always use it and
  // refuse the option. Either way the reply is read and the names are UTF-8.
  if (codec_.is_utf8() && server_utf8) {
    if (auto reply = control_->command("OPTS UTF8 ON"); !reply) return reply.error();
  }
  return {};
}

Result<std::string> FtpConnection::server_name(std::string_view name) const {
  if (name.empty() || has_line_break(name)) return error_of(Error::invalid_argument);
  auto bytes = codec_.to_server(name);
  if (!bytes) return error_of(Error::name_not_encodable);
  return std::move(*bytes);
}

Status FtpConnection::expect_completion(const std::string& command) {
  auto reply = control_->command(command);
  if (!reply) return reply.error();
  if (reply->kind() != 2) return error_with_reply(Error::server_refused, *reply);
  return {};
}

Result<std::string> FtpConnection::current_directory() {
  complete_listing();
  auto reply = control_->command("PWD");
  if (!reply) return reply.error();
  if (reply->code != 257) return error_with_reply(Error::server_refused, *reply);
  auto dir = parse_pwd_reply(reply->text());
  auto name = dir ? codec_.from_server(*dir) : std::nullopt;
  if (!name) return error_with_reply(Error::protocol_error, *reply);
  return std::move(*name);
}

Status FtpConnection::set_current_directory(std::string_view directory) {
  complete_listing();
  auto name = server_name(directory);
  if (!name) return name.error();
  return expect_completion("CWD " + *name);
}

Status FtpConnection::delete_file(std::string_view remote) {
  complete_listing();
  auto name = server_name(remote);
  if (!name) return name.error();
  return expect_completion("DELE " + *name);
}

Status FtpConnection::set_type(bool ascii) {
  const Type wanted = ascii ? Type::ascii : Type::binary;
  if (type_ == wanted) return {};
  if (Status set = expect_completion(ascii ? "TYPE A" : "TYPE I"); !set) return set;
  type_ = wanted;
  return {};
}

Status FtpConnection::final_reply(const ProgressDeadline& progress) {
  auto reply = control_->read_final_reply(progress.at());
  if (!reply) return reply.error();
  if (reply->kind() != 2) return error_with_reply(Error::server_refused, *reply);
  return {};
}

void FtpConnection::drain_after_failure(const ProgressDeadline& progress) {
  (void)control_->read_final_reply(progress.at());
}

Result<std::shared_ptr<ListingTransfer>> FtpConnection::list(std::string_view mask) {
  complete_listing();
  const bool mlsd = options_.use_mlsd && mlsd_works_ && features_.count("MLST") > 0;
  DataOpening opening = data_.open(mlsd ? "MLSD" : "LIST");
  if (opening.outcome == DataOpening::Outcome::refused && mlsd && opening.reply &&
      (opening.reply->code == 500 || opening.reply->code == 502)) {
    mlsd_works_ = false;  // offered but not there: fall back for good
    return list(mask);
  }
  if (opening.outcome != DataOpening::Outcome::open && opening.outcome != DataOpening::Outcome::no_data) {
    if (opening.final_reply_due) drain_after_failure(opening.progress);
    return opening.error;
  }
  auto listing = std::make_shared<ListingTransfer>(std::move(opening.socket),
                                                   mlsd ? ListingFormat::mlsd : ListingFormat::list, mask, codec_,
                                                   options_.listing_memory_limit, utc_now());
  if (opening.outcome == DataOpening::Outcome::no_data) {
    listing->end_with(error_of(Error::no_more_files));
    return listing;
  }
  listing_ = listing;
  listing_progress_ = opening.progress;
  read_listing_until(*listing, 0);
  return listing;
}

// The caller's own time between two reads is not the server's silence:
// each read the caller asks for starts with a full reply time-out.
void FtpConnection::read_listing(ListingTransfer& listing, std::size_t count) {
  if (listing_.get() != &listing) return;
  listing_progress_.progressed();
  read_listing_until(listing, count);
}

void FtpConnection::read_listing_until(ListingTransfer& listing, std::size_t count) {
  while (listing_.get() == &listing && listing.entries().size() <= count) read_listing_piece();
}

void FtpConnection::complete_listing() {
  if (!listing_) return;
  listing_progress_.progressed();
  while (listing_) read_listing_piece();
}

void FtpConnection::read_listing_piece() {
  // Held here: ending the listing lets go of listing_.
  const std::shared_ptr<ListingTransfer> listing = listing_;
  // Breaks the listing off: what arrived whole before stays.
  auto break_off = [&](ErrorInfo cause) {
    listing_.reset();
    listing->end_with(std::move(cause));
    drain_after_failure(listing_progress_);
  };
  char buffer[64 * 1024];
  const IoResult r = receive_some(listing->data_fd(), buffer, sizeof buffer,
                                  listing_progress_.within(options_.data_timeout));
  if (r.status == IoStatus::closed) {
    listing_.reset();
    listing->end_with(error_of(Error::no_more_files));
    if (Status done = final_reply(listing_progress_); !done) {
      listing->end_with(done.error());
    } else if (!listing->finish()) {  // only now is the last line known to be whole
      listing->end_with(error_of(Error::out_of_memory, ENOMEM));
    }
    return;
  }
  if (!r.ok()) return break_off(connection_broke(r));
  listing_progress_.progressed();
  if (!listing->feed(std::string_view(buffer, r.bytes))) return break_off(error_of(Error::out_of_memory, ENOMEM));
  wait::serve();
}

void FtpConnection::abandon_listing(ListingTransfer& listing) {
  if (listing_.get() != &listing) return;
  listing_.reset();
  listing.end_with(error_of(Error::invalid_handle));  // its search was closed
  // Closing it is ours: the server's answer to that has a reply time-out of its own.
  drain_after_failure(ProgressDeadline(options_.reply_timeout));
}

Result<Socket> FtpConnection::open_transfer(const std::string& command, ProgressDeadline& progress,
                                            std::optional<Reply>* opening_reply) {
  DataOpening opening = data_.open(command);
  progress = opening.progress;
  if (opening.outcome == DataOpening::Outcome::open) {
    if (opening_reply != nullptr) *opening_reply = std::move(opening.reply);
    return std::move(opening.socket);
  }
  if (opening.final_reply_due) drain_after_failure(progress);
  // A server that answered the command as done at once sent nothing to transfer.
  if (opening.outcome == DataOpening::Outcome::no_data) return error_of(Error::protocol_error);
  return opening.error;
}

Status FtpConnection::get_file(std::string_view remote, const std::string& local_path, bool fail_if_exists,
                               bool ascii) {
  complete_listing();
  auto name = server_name(remote);
  if (!name) return name.error();
  if (local_path.empty() || has_line_break(local_path)) return error_of(Error::invalid_argument);
  if (fail_if_exists && local_path_exists(local_path)) return error_of(Error::file_exists);
  auto target = DownloadTarget::create(local_path, fail_if_exists);
  if (!target) return target.error();
  if (Status typed = set_type(ascii); !typed) return typed;

  ProgressDeadline progress;
  std::optional<Reply> opening_reply;
  auto opened = open_transfer("RETR " + *name, progress, &opening_reply);
  if (!opened) return opened.error();
  Socket& data = *opened;
  // A size the server announced for a binary transfer is the file's: fewer
  // bytes are a transfer cut short, whatever the final reply says (a file
  // growing while it is read may bring more). In ASCII mode the bytes on
  // the wire are not the file's.
  const std::optional<uint64_t> announced =
      !ascii && opening_reply ? parse_announced_size(opening_reply->text()) : std::nullopt;
  uint64_t received = 0;
  // Ends a transfer that failed on the data connection or on our side.
  auto abandon = [&](Status cause) {
    data.reset();
    drain_after_failure(progress);
    return cause;
  };
  std::string buffer(kBufferSize, '\0');
  std::string converted;
  AsciiDecoder decoder;
  for (;;) {
    const IoResult r =
        receive_some(data.fd(), buffer.data(), buffer.size(), progress.within(options_.data_timeout));
    if (r.status == IoStatus::closed) break;
    if (!r.ok()) return abandon(connection_broke(r));
    progress.progressed();
    received += r.bytes;
    const std::string_view piece(buffer.data(), r.bytes);
    if (ascii) {
      converted.clear();
      decoder.convert(piece, converted);
    }
    if (Status written = target->write(ascii ? std::string_view(converted) : piece); !written) return abandon(written);
    wait::serve();
  }
  data.reset();
  if (ascii) {
    converted.clear();
    decoder.finish(converted);
    if (Status written = target->write(converted); !written) return abandon(written);
  }
  if (Status done = final_reply(progress); !done) return done;
  if (announced && received < *announced) return error_of(Error::connection_lost);
  return target->commit();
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

// Each piece the socket takes is progress; a stall ends at the earlier of
// `stall_limit` and the command's deadline.
IoResult send_file(int socket_fd, const UploadSource& source, bool ascii, ProgressDeadline& progress,
                   std::chrono::milliseconds stall_limit, bool& read_failed) {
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
    while (!piece.empty()) {
      const IoResult r = send_some(socket_fd, piece, progress.within(stall_limit));
      if (!r.ok()) return r;
      piece.remove_prefix(r.bytes);
      progress.progressed();
    }
    wait::serve();
  }
}

// How often an upload's queued bytes are looked at while they drain.
constexpr std::chrono::milliseconds kQueueCheck{100};

}  // namespace

Status FtpConnection::final_reply_of_upload(int data_fd, ProgressDeadline& progress) {
  std::optional<std::size_t> queued = unacknowledged_bytes(data_fd);
  Deadline stall_by = progress.within(options_.data_timeout);
  while (queued && *queued > 0) {
    // A reply while bytes are still queued: the server ends the transfer
    // early, or says it is still at work (which is no progress).
    const IoResult w = control_->reply_arrived()
                           ? IoResult{}
                           : wait_ready(control_->fd(), POLLIN, std::min(stall_by, deadline_after(kQueueCheck)));
    if (w.ok()) {
      auto reply = control_->read_reply(progress.at());
      if (!reply) return reply.error();
      if (reply->kind() == 2) return {};
      if (reply->kind() != 1) return error_with_reply(Error::server_refused, *reply);
    } else if (w.status != IoStatus::timeout) {
      return connection_broke(w);
    }
    const std::optional<std::size_t> now_queued = unacknowledged_bytes(data_fd);
    if (now_queued && *now_queued < *queued) {
      progress.progressed();
      stall_by = progress.within(options_.data_timeout);
    } else if (Clock::now() >= stall_by) {
      drain_after_failure(progress);
      return error_of(Error::timeout);
    }
    queued = now_queued;
  }
  return final_reply(progress);
}

Status FtpConnection::put_file(const std::string& local_path, std::string_view remote, bool ascii) {
  complete_listing();
  auto name = server_name(remote);
  if (!name) return name.error();
  auto source = UploadSource::open(local_path);
  if (!source) return source.error();
  if (Status typed = set_type(ascii); !typed) return typed;

  ProgressDeadline progress;
  auto opened = open_transfer("STOR " + *name, progress);
  if (!opened) return opened.error();
  Socket& data = *opened;
  // Closing without a clean end tells the server the file is incomplete.
  auto close_unfinished = [&] {
    linger no_linger{1, 0};
    setsockopt(data.fd(), SOL_SOCKET, SO_LINGER, &no_linger, sizeof no_linger);
    data.reset();
  };
  bool read_failed = false;
  const IoResult r = send_file(data.fd(), *source, ascii, progress, options_.data_timeout, read_failed);
  if (!r.ok()) {
    close_unfinished();
    drain_after_failure(progress);
    return read_failed ? error_of(Error::local_file_error, r.error) : connection_broke(r);
  }
  ::shutdown(data.fd(), SHUT_WR);
  Status done = final_reply_of_upload(data.fd(), progress);
  if (!done && unacknowledged_bytes(data.fd()).value_or(0) > 0) close_unfinished();
  data.reset();
  return done;
}

void FtpConnection::quit() {
  // An open listing is given up: its data connection closed, its final
  // reply read below, before the goodbye.
  const bool listing_open = listing_ != nullptr;
  if (listing_open) {
    listing_->end_with(error_of(Error::invalid_handle));
    listing_.reset();
  }
  // Nothing is reported: the connection goes either way.
  if (!control_->broken() && control_->send("QUIT")) {
    const auto wait = std::min(options_.reply_timeout, kQuitWait);
    auto reply = control_->read_reply(wait);
    if (listing_open && reply && reply->code != 221) (void)control_->read_reply(wait);
  }
  control_->close();
}

}  // namespace platform::wininet
