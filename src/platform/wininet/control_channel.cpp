#include "platform/wininet/control_channel.h"

namespace platform::wininet {

bool has_line_break(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string mask_secret(std::string text, std::string_view secret) {
  if (secret.size() < 3) return text;
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 4)) {
    text.replace(at, secret.size(), "****");
  }
  return text;
}

ControlChannel::ControlChannel(Socket socket, std::chrono::milliseconds reply_timeout, Log log)
    : socket_(std::move(socket)), reply_timeout_(reply_timeout), log_(std::move(log)) {
  local_ = local_endpoint(socket_.fd());
  peer_ = peer_endpoint(socket_.fd());
}

void ControlChannel::log(std::string_view prefix, std::string_view line) const {
  if (!log_) return;
  std::string text(prefix);
  text += line;
  log_(mask_secret(std::move(text), secret_));
}

void ControlChannel::fail() {
  broken_ = true;
  socket_.reset();
}

void ControlChannel::close() { fail(); }

Status ControlChannel::send(std::string_view command, bool secret) {
  if (has_line_break(command)) return error_of(Error::invalid_argument);
  if (broken_) return error_of(Error::connection_lost);
  if (secret) {
    const std::size_t space = command.find(' ');
    log("> ", std::string(command.substr(0, space)) + " ****");
  } else {
    log("> ", command);
  }
  std::string line(command);
  line += "\r\n";
  const IoResult r = send_all(socket_.fd(), line, reply_timeout_);
  if (!r.ok()) {
    fail();
    return connection_broke(r);
  }
  return {};
}

Result<Reply> ControlChannel::read_reply() { return read_reply(reply_timeout_); }

Result<Reply> ControlChannel::read_reply(std::chrono::milliseconds timeout) {
  return read_reply(deadline_after(timeout));
}

Result<Reply> ControlChannel::read_reply(Deadline deadline) {
  if (broken_) return error_of(Error::connection_lost);
  char buffer[4096];
  for (;;) {
    if (!pending_.empty()) {
      const std::size_t used = reader_.feed(pending_);
      pending_.erase(0, used);
    }
    if (reader_.state() == ReplyReader::State::complete) {
      Reply reply = reader_.take();
      for (const std::string& line : reply.lines) log("< ", line);
      // 421: the server is closing the connection.
      if (reply.code == 421) fail();
      return reply;
    }
    if (reader_.state() == ReplyReader::State::malformed) {
      fail();
      return error_of(Error::protocol_error);
    }
    const IoResult r = receive_some(socket_.fd(), buffer, sizeof buffer, deadline);
    if (!r.ok()) {
      fail();
      return connection_broke(r);
    }
    pending_.append(buffer, r.bytes);
  }
}

Result<Reply> ControlChannel::read_final_reply(Deadline deadline) {
  auto reply = read_reply(deadline);
  while (reply && reply->kind() == 1) {
    // Replies that are already here are read without waiting, so a server
    // sending them faster than they are read is stopped by the clock.
    if (Clock::now() >= deadline) {
      fail();
      return error_of(Error::timeout);
    }
    reply = read_reply(deadline);
  }
  return reply;
}

Result<Reply> ControlChannel::command(std::string_view command, bool secret) {
  if (Status sent = send(command, secret); !sent) return sent.error();
  return read_reply();
}

}  // namespace platform::wininet
