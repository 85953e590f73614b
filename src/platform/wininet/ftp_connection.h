// One logged-in FTP control connection and the operations the session
// object needs of it. Not thread-safe: the handle layer runs one operation
// per connection at a time. Each operation gives back its result or the
// error that stopped it; none touches the thread's last error.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wininet/control_channel.h"
#include "platform/wininet/data_channel.h"
#include "platform/wininet/listing_transfer.h"
#include "platform/wininet/name_codec.h"
#include "platform/wininet/progress_deadline.h"
#include "platform/wininet/result.h"
#include "platform/wininet/wininet.h"

namespace platform::wininet {

struct ConnectRequest {
  std::string server;
  uint16_t port = 21;
  std::string user;
  std::string password;
  bool passive = false;
};

class FtpConnection {
 public:
  // Connects and logs in.
  static Result<std::unique_ptr<FtpConnection>> open(const ConnectRequest& request, const Options& options);
  ~FtpConnection();

  Result<std::string> current_directory();
  Status set_current_directory(std::string_view directory);
  // Starts a listing of the current folder: its entries whose names match
  // the mask (wildcard.h), read and kept as the data arrives. Returns as
  // soon as it holds an entry or it ended (listing_transfer.h says why); an
  // error when no listing came about. While its data connection is open it
  // is this connection's open listing: read_listing reads more of it, and
  // any other operation first reads the rest of it (and its final reply).
  Result<std::shared_ptr<ListingTransfer>> list(std::string_view mask);
  // Reads more of `listing`, while it is this connection's open listing,
  // until it holds more than `count` entries or it ended.
  void read_listing(ListingTransfer& listing, std::size_t count);
  // Gives up `listing` while its data connection is open: closes that and
  // waits for the server's final reply, so the next command is not answered
  // by it.
  void abandon_listing(ListingTransfer& listing);
  Status get_file(std::string_view remote, const std::string& local_path, bool fail_if_exists, bool ascii);
  Status put_file(const std::string& local_path, std::string_view remote, bool ascii);
  Status delete_file(std::string_view remote);
  // QUIT (briefly waiting for the goodbye) and close; an open listing is
  // given up without waiting for the rest of it.
  void quit();

  const NameCodec& codec() const { return codec_; }
  const std::map<std::string, std::string>& features() const { return features_; }

 private:
  FtpConnection(std::unique_ptr<ControlChannel> control, const Options& options, bool passive, NameCodec codec);

  Status login(const ConnectRequest& request);
  Status choose_code_page();
  // A remote name as the server's bytes, or invalid_argument or
  // name_not_encodable.
  Result<std::string> server_name(std::string_view name) const;
  // A simple command that must be answered with a 2xx reply.
  Status expect_completion(const std::string& command);
  Status set_type(bool ascii);
  // Sends a transfer command (RETR, STOR) and gives its data connection, or
  // why none came about, with the server's final reply read when one is due.
  // `progress` bounds the command's waits from then on; `opening_reply`
  // gets the server's preliminary reply when the connection opened.
  Result<Socket> open_transfer(const std::string& command, ProgressDeadline& progress,
                               std::optional<Reply>* opening_reply = nullptr);
  // Reads the reply that ends a transfer; success for 2xx.
  Status final_reply(const ProgressDeadline& progress);
  // The final reply of an upload whose last bytes were handed over: on a
  // slow line the server may still be taking the queued ones long after,
  // and each byte it takes is progress.
  Status final_reply_of_upload(int data_fd, ProgressDeadline& progress);
  // After a transfer that went wrong: wait for the server's reply so the
  // next command is not answered by it. What this wait meets is not
  // reported: the failure that led here is.
  void drain_after_failure(const ProgressDeadline& progress);
  // Reads the open listing until it holds more than `count` entries or it
  // ended; the waits run on from the listing's last progress.
  void read_listing_until(ListingTransfer& listing, std::size_t count);
  // One piece of the open listing, or its end: the final reply after the
  // data connection closed, else the break.
  void read_listing_piece();
  void complete_listing();

  std::unique_ptr<ControlChannel> control_;
  Options options_;
  DataChannel data_;
  NameCodec codec_;
  std::map<std::string, std::string> features_;
  enum class Type { unknown, ascii, binary } type_ = Type::unknown;
  bool mlsd_works_ = true;
  std::shared_ptr<ListingTransfer> listing_;  // the listing whose data connection is open
  ProgressDeadline listing_progress_;          // and how long it may still wait
};

}  // namespace platform::wininet
