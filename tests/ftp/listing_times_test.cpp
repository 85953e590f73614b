// The times of remote records, with the machine in a zone with summer time:
// a LIST time is the server's clock reading and shows as it reads, also
// one that the local zone skips or repeats; an MLSD time is UTC and shows on
// the local clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "support/in_zone.h"
#include "support/scripted_ftp_server.h"

using test_support::InZone;
using test_support::ScriptedFtpServer;
using test_support::ScriptedSession;

namespace {

// The records of one listing that the server sends as `body`, by MLSD when
// `mlsd`, else by LIST.
std::vector<std::string> records_of(const std::string& body, bool mlsd) {
  ScriptedFtpServer server([&](ScriptedSession& s) {
    s.login(mlsd ? std::vector<std::string>{"MLST type*;size*;modify*;"} : std::vector<std::string>{});
    s.expect_port();
    s.expect(mlsd ? "MLSD" : "LIST");
    s.reply("150 here it comes");
    const int fd = s.connect_data();
    ScriptedSession::send_data(fd, body);
    ScriptedSession::close_fd(fd);
    s.reply("226 done");
    s.command(std::chrono::seconds(5));  // QUIT
  });
  std::vector<std::string> records;
  ftp::nvo_ftp n_ftp;
  if (n_ftp.uf_ftpconnect("127.0.0.1", "alice", "s3cret", server.port()) == 0) return records;
  for (std::string r = n_ftp.uf_remotefilelist("*.*"); r != ftp::kEndOfList; r = n_ftp.uf_remotefilelist("*.*"))
    records.push_back(r);
  n_ftp.uf_internetclose();
  EXPECT_EQ(server.failures(), "");
  return records;
}

}  // namespace

TEST(ListingTimes, ListTimesShowAsTheyReadAndMlsdTimesOnTheLocalClock) {
  SKIP_WITHOUT_ZONES("Europe/Amsterdam");
  platform::runtime::runtime().reset();
  platform::settings::set_override("Ftp", "ReplyTimeout", "5");
  platform::settings::set_override("Ftp", "DataTimeout", "5");
  InZone amsterdam("Europe/Amsterdam");
  EXPECT_EQ(records_of("-rw-r--r--   1 u g 12 2026-01-15 12:00 winter\r\n"
                       "-rw-r--r--   1 u g 12 2026-07-15 12:00 summer\r\n"
                       "-rw-r--r--   1 u g 12 2026-03-29 02:30 skipped\r\n"
                       "-rw-r--r--   1 u g 12 2026-10-25 02:30 repeated\r\n",
                       false),
            (std::vector<std::string>{"winter?12?2026.01.15 12:00:00", "summer?12?2026.07.15 12:00:00",
                                      "skipped?12?2026.03.29 02:30:00", "repeated?12?2026.10.25 02:30:00"}));
  EXPECT_EQ(records_of("modify=20260115110000;type=file;size=12; winter\r\n"
                       "modify=20260715100000;type=file;size=12; summer\r\n",
                       true),
            (std::vector<std::string>{"winter?12?2026.01.15 12:00:00", "summer?12?2026.07.15 12:00:00"}));
  platform::settings::clear_overrides();
}
