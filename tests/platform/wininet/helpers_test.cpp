// The small pure pieces: masks, ASCII line ends, file times, code pages and
// the connected-state rule.
#include <gtest/gtest.h>

#include "platform/wininet/connected_state.h"
#include "platform/wininet/file_time.h"
#include "platform/wininet/line_ends.h"
#include "platform/wininet/name_codec.h"
#include "platform/wininet/wildcard.h"

using namespace platform::wininet;

// The mask rules themselves are kernel32's (tests/platform/kernel32,
// Masks.WindowsWildcards); here only what the FTP side adds to them.
TEST(Wildcard, EmptyMasksListEverythingAndPathsNothing) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"README", "", true},       {"a.txt", "", true},         {"a.txt", "sub/*.*", false},
      {"a.txt", "sub\\*", false}, {"a.txt", "/a.txt", false},  {"a.txt", "a.txt\\", false},
      {"a.txt", "*.TXT", true},   {"a.txt", "*.doc", false},   // the rest is kernel32's rule
  };
  for (const Case& c : cases) EXPECT_EQ(matches_mask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(LineEnds, AsciiConversionBothWaysAcrossBufferSplits) {
  const std::string network = "one\r\ntwo\r\n\r\nlone\rcr\r\nend\r";
  for (std::size_t split = 0; split <= network.size(); ++split) {
    AsciiDecoder d;
    std::string local;
    d.convert(network.substr(0, split), local);
    d.convert(network.substr(split), local);
    d.finish(local);
    EXPECT_EQ(local, "one\ntwo\n\nlone\rcr\nend\r") << split;
  }
  AsciiEncoder e;
  std::string out;
  e.convert("a\nb\r", out);
  e.convert("\nc\n", out);  // a CR LF split between buffers stays CR LF
  EXPECT_EQ(out, "a\r\nb\r\nc\r\n");
}

TEST(FileTime, ListingTimesAreTicksSince1601Utc) {
  EXPECT_EQ(file_time_from_datetime({1601, 1, 1, 0, 0, 0}), 0u);
  EXPECT_EQ(file_time_from_datetime({1970, 1, 1, 0, 0, 0}), platform::kernel32::file_time_from_unix(0, 0));
  EXPECT_FALSE(file_time_from_datetime({1600, 12, 31, 23, 59, 59}));
  EXPECT_FALSE(file_time_from_datetime({2026, 2, 29, 0, 0, 0}));
  auto st = platform::kernel32::file_time_to_system_time(*file_time_from_datetime({2024, 2, 29, 23, 59, 58}));
  ASSERT_TRUE(st);
  EXPECT_EQ((platform::text::DateTime{st->year, st->month, st->day, st->hour, st->minute, st->second}),
            (platform::text::DateTime{2024, 2, 29, 23, 59, 58}));
}

TEST(NameCodec, Utf8AndGb18030) {
  auto utf8 = NameCodec::create("");
  ASSERT_FALSE(utf8);  // an empty code page is not a code page; the connection picks one
  auto u = NameCodec::create("utf8");
  ASSERT_TRUE(u);
  EXPECT_TRUE(u->is_utf8());
  EXPECT_EQ(u->from_server("中文"), "中文");
  EXPECT_FALSE(u->from_server("\xd6\xd0"));  // GBK bytes are not UTF-8

  auto g = NameCodec::create("GB18030");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->to_server("中文"), "\xd6\xd0\xce\xc4");
  EXPECT_EQ(g->from_server("\xd6\xd0\xce\xc4"), "中文");
  EXPECT_EQ(g->from_server("\x95\x5c"), "\xe6\x98\x9e");  // a trail byte 0x5C is no backslash
  EXPECT_FALSE(g->from_server("\xd6"));
  // The C library reads FE51 and 95329031 as one character: a name read
  // must go back to its own bytes, so two files never read as one name.
  for (const std::string raw : {"\xfe\x51", "\x95\x32\x90\x31"}) {
    if (auto name = g->from_server(raw)) {
      EXPECT_EQ(g->to_server(*name), raw);
    }
  }
  EXPECT_FALSE(NameCodec::create("NO-SUCH-CODE-PAGE"));
}

TEST(ConnectedState, DefaultRouteOnAnInterfaceThatIsUp) {
  const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string with_default = header +
                                   "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                   "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string no_default = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string on_loopback = header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  auto up = [](std::string_view) { return true; };
  auto down = [](std::string_view) { return false; };
  EXPECT_TRUE(has_ipv4_default_route(with_default, up));
  EXPECT_FALSE(has_ipv4_default_route(with_default, down));
  EXPECT_FALSE(has_ipv4_default_route(no_default, up));
  EXPECT_FALSE(has_ipv4_default_route(on_loopback, up));
  EXPECT_FALSE(has_ipv4_default_route("", up));

  const std::string v6_default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00000003     eth0\n";
  const std::string v6_unreachable =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200       lo\n";
  EXPECT_TRUE(has_ipv6_default_route(v6_default, up));
  EXPECT_FALSE(has_ipv6_default_route(v6_unreachable, up));
}
