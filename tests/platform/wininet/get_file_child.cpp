// A download in a process of its own, for tests that kill it part-way:
//   get_file_child PORT REMOTE LOCAL_PATH
// connects to 127.0.0.1:PORT as alice and gets REMOTE into LOCAL_PATH
// (binary, failing if it exists). Exit 0 when the file arrived, 1 if not,
// 2 for wrong arguments. With FTPW_TEST_WITHOUT_UNNAMED_FILES set it works
// as on a file system without unnamed files.
#include <cstdlib>
#include <string>

#include "platform/files/new_file.h"
#include "platform/wininet/wininet.h"

int main(int argc, char** argv) {
  using namespace platform::wininet;
  if (argc != 4) return 2;
  if (std::getenv("FTPW_TEST_WITHOUT_UNNAMED_FILES")) platform::files::test_hooks::use_unnamed_files(false);
  Options options;
  options.connect_timeout = std::chrono::seconds(5);
  options.reply_timeout = std::chrono::seconds(30);
  options.data_timeout = std::chrono::seconds(30);
  const Handle session = internet_open("FTP Control", kOpenTypeDirect, 0, options);
  const Handle connection =
      internet_connect(session, "127.0.0.1", std::atoi(argv[1]), "alice", "s3cret!", kServiceFtp, 0);
  if (connection == 0) return 1;
  const bool got = ftp_get_file(connection, argv[2], argv[3], true, kTransferBinary);
  internet_close_handle(session);
  return got ? 0 : 1;
}
