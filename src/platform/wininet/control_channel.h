// The control connection: one command line out, one reply back, each wait
// bounded by the reply time-out. A time-out, a lost connection or a
// malformed reply breaks the channel for good, since nothing that follows
// could be matched to its command any more.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wininet/reply.h"
#include "platform/wininet/result.h"
#include "platform/wininet/socket.h"

namespace platform::wininet {

class ControlChannel {
 public:
  using Log = std::function<void(std::string_view)>;

  ControlChannel(Socket socket, std::chrono::milliseconds reply_timeout, Log log);

  // Sends "command\r\n". A command holding CR, LF or NUL is never sent
  // (invalid_argument). A secret command is logged with its argument masked.
  Status send(std::string_view command, bool secret = false);
  // The next reply, or why none came in time (timeout, connection_lost,
  // protocol_error).
  Result<Reply> read_reply();
  Result<Reply> read_reply(std::chrono::milliseconds timeout);
  Result<Reply> read_reply(Deadline deadline);
  // The first reply that is not preliminary (1xx), by `deadline`: however
  // many preliminary replies come first, they do not make the wait longer.
  Result<Reply> read_final_reply(Deadline deadline);
  // send() then read_reply().
  Result<Reply> command(std::string_view command, bool secret = false);

  // While set, the text is masked in every logged line, sent or received.
  void set_secret(std::string secret) { secret_ = std::move(secret); }

  std::chrono::milliseconds reply_timeout() const { return reply_timeout_; }
  // Bytes of a reply have arrived that no read has taken yet.
  bool reply_arrived() const { return !pending_.empty(); }
  bool broken() const { return broken_; }
  void close();
  int fd() const { return socket_.fd(); }
  const std::optional<Endpoint>& local() const { return local_; }
  const std::optional<Endpoint>& peer() const { return peer_; }

 private:
  void log(std::string_view prefix, std::string_view line) const;
  void fail();

  Socket socket_;
  std::chrono::milliseconds reply_timeout_;
  Log log_;
  ReplyReader reader_;
  std::string pending_;  // bytes received after the last complete reply
  std::optional<Endpoint> local_;
  std::optional<Endpoint> peer_;
  std::string secret_;
  bool broken_ = false;
};

// True when s holds a byte that must never appear in a command (CR, LF, NUL).
bool has_line_break(std::string_view s);

// text with every occurrence of secret (when it is 3 bytes or longer) shown as "****".
std::string mask_secret(std::string text, std::string_view secret);

}  // namespace platform::wininet
