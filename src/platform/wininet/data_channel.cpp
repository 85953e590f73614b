#include "platform/wininet/data_channel.h"

#include <netinet/in.h>

namespace platform::wininet {

namespace {

DataOpening failed(ErrorInfo error) {
  DataOpening opening;
  opening.error = std::move(error);
  return opening;
}

void refuse(DataOpening& opening, Reply reply) {
  opening.error = error_with_reply(Error::server_refused, reply);
  opening.outcome = DataOpening::Outcome::refused;
  opening.reply = std::move(reply);
}

// "PORT h1,h2,h3,h4,p1,p2" or "EPRT |2|addr|port|".
std::string port_command(const Endpoint& listener) {
  const uint16_t port = listener.port();
  if (listener.family() == AF_INET) {
    std::string host = listener.host();
    for (char& c : host) {
      if (c == '.') c = ',';
    }
    return "PORT " + host + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
  }
  return "EPRT |2|" + listener.host() + "|" + std::to_string(port) + "|";
}

}  // namespace

DataOpening DataChannel::open(const std::string& command) {
  if (!control_.local() || !control_.peer()) return failed(error_of(Error::connection_lost));
  return settings_.passive ? open_passive(command) : open_active(command);
}

bool DataChannel::send_transfer_command(const std::string& command, DataOpening& opening) {
  opening.progress = ProgressDeadline(control_.reply_timeout());
  auto reply = control_.command(command);
  if (!reply) {
    opening.outcome = DataOpening::Outcome::failed;
    opening.error = reply.error();
    return false;
  }
  if (reply->kind() == 1) {
    opening.reply = std::move(*reply);
    return true;
  }
  if (reply->kind() == 2) {
    opening.outcome = DataOpening::Outcome::no_data;
    opening.reply = std::move(*reply);
  } else {
    refuse(opening, std::move(*reply));
  }
  return false;
}

DataOpening DataChannel::open_active(const std::string& command) {
  DataOpening opening;
  IoResult r;
  Socket listener = listen_on(*control_.local(), r);
  const auto listening = listener.valid() ? local_endpoint(listener.fd()) : std::nullopt;
  if (!listening) return failed(error_of(Error::cannot_connect, r.error));
  auto reply = control_.command(port_command(*listening));
  if (!reply) return failed(reply.error());
  if (reply->kind() != 2) {
    refuse(opening, std::move(*reply));
    return opening;
  }
  if (!send_transfer_command(command, opening)) return opening;
  Socket data = accept_from(listener.fd(), *control_.peer(), opening.progress.within(settings_.data_timeout), r);
  if (!data.valid()) {
    opening.error = connection_not_made(r);
    opening.final_reply_due = true;
    return opening;
  }
  opening.outcome = DataOpening::Outcome::open;
  opening.socket = std::move(data);
  return opening;
}

Result<uint16_t> DataChannel::passive_port() {
  const bool ipv4 = control_.peer()->family() == AF_INET;
  if (!epsv_refused_ || !ipv4) {
    auto reply = control_.command("EPSV");
    if (!reply) return reply.error();
    if (reply->code == 229) {
      if (auto port = parse_epsv_reply(reply->text())) return *port;
      return error_with_reply(Error::protocol_error, *reply);
    }
    if (!ipv4) return error_with_reply(Error::server_refused, *reply);
    epsv_refused_ = true;
  }
  auto reply = control_.command("PASV");
  if (!reply) return reply.error();
  if (reply->code != 227) return error_with_reply(Error::server_refused, *reply);
  auto pasv = parse_pasv_reply(reply->text());
  if (!pasv) return error_with_reply(Error::protocol_error, *reply);
  return pasv->port;  // the address in the reply is deliberately ignored
}

DataOpening DataChannel::open_passive(const std::string& command) {
  const auto port = passive_port();
  if (!port) return failed(port.error());
  Endpoint to = *control_.peer();
  to.set_port(*port);
  IoResult r;
  Socket data = connect_to(to, deadline_after(settings_.connect_timeout), r);
  if (!data.valid()) return failed(connection_not_made(r));
  DataOpening opening;
  if (!send_transfer_command(command, opening)) return opening;
  opening.outcome = DataOpening::Outcome::open;
  opening.socket = std::move(data);
  return opening;
}

}  // namespace platform::wininet
