// Listing lines captured from real servers, each with the entry it must give,
// and a robustness pass over every line.
#include "platform/wininet/listing.h"

#include <gtest/gtest.h>

#include "platform/wininet/file_time.h"

using namespace platform::wininet;
using platform::text::DateTime;

namespace {

const DateTime kNow{2026, 12, 27, 13, 30, 0};

uint64_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *file_time_from_datetime({y, mo, d, h, mi, s});
}

struct Expected {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
  uint64_t modified = 0;
  bool utc = false;
  bool link = false;
};

struct Case {
  const char* line;
  std::optional<Expected> want;  // nullopt: the line gives no entry
};

void check(const std::vector<Case>& cases, ListingFormat format) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto got = format == ListingFormat::mlsd ? parse_mlsd_line(c.line) : parse_list_line(c.line, kNow);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->name, c.want->name);
    EXPECT_EQ(got->is_folder, c.want->folder);
    EXPECT_EQ(got->size, c.want->size);
    EXPECT_EQ(got->modified.value_or(0), c.want->modified);
    EXPECT_EQ(got->modified_is_utc, c.want->utc);
    EXPECT_EQ(got->is_link, c.want->link);
  }
}

}  // namespace

TEST(Listing, UnixLinesFromRealServers) {
  check(
      {
          // ProFTPD 1.3.8
          {"-rw-r--r--   1 alice    0               6 Dec 27 13:20 a.txt", Expected{"a.txt", false, 6, at(2026, 12, 27, 13, 20)}},
          {"prw-r--r--   1 alice    0               0 Dec 27 13:20 fifo", Expected{"fifo", false, 0, at(2026, 12, 27, 13, 20)}},
          {"lrwxrwxrwx   1 alice    0               5 Dec 27 13:20 link -> a.txt",
           Expected{"link", false, 5, at(2026, 12, 27, 13, 20), false, true}},
          {"-rw-r--r--   1 alice    0               2 Dec 27 13:20 name with  spaces.txt",
           Expected{"name with  spaces.txt", false, 2, at(2026, 12, 27, 13, 20)}},
          {"-rw-r--r--   1 alice    0               0 Mar  4  2020 old.bin", Expected{"old.bin", false, 0, at(2020, 3, 4)}},
          {"drwxr-xr-x   2 alice    0            4096 Dec 27 13:20 sub dir", Expected{"sub dir", true, 0, at(2026, 12, 27, 13, 20)}},
          {"drwxr-xr-x   2 alice    0            4096 Dec 27 13:20 中文目录", Expected{"中文目录", true, 0, at(2026, 12, 27, 13, 20)}},
          {"drwxr-xr-x   4 alice    0            4096 Dec 27 13:20 .", std::nullopt},
          {"drwxr-xr-x   4 alice    0            4096 Dec 27 13:20 ..", std::nullopt},
          // pyftpdlib 1.5.7 (zero-padded day)
          {"-rw-r--r--   1 root     root            0 Mar 04  2020 old.bin", Expected{"old.bin", false, 0, at(2020, 3, 4)}},
          // vsftpd (numeric ids, zero-padded day)
          {"-rw-r--r--    1 1000     1000      1048576 Jan 05 09:07 big.iso", Expected{"big.iso", false, 1048576, at(2026, 1, 5, 9, 7)}},
          {"drwxr-xr-x    2 0        0            4096 Sep 30  2019 pub", Expected{"pub", true, 0, at(2019, 9, 30)}},
          // pure-ftpd
          {"-rw-r--r--    1 ftpuser    ftpgroup        12 Nov 11 08:15 readme", Expected{"readme", false, 12, at(2026, 11, 11, 8, 15)}},
          // A date later in the year than today lies in last year.
          {"-rw-r--r--   1 u g 7 Dec 29 10:00 future", Expected{"future", false, 7, at(2025, 12, 29, 10, 0)}},
          // ...unless it is within a day ahead (a server clock ahead of ours).
          {"-rw-r--r--   1 u g 7 Dec 28 10:00 soon", Expected{"soon", false, 7, at(2026, 12, 28, 10, 0)}},
          {"-rw-r--r--   1 u g 7 Feb 29 10:00 leap", Expected{"leap", false, 7, at(2024, 2, 29, 10, 0)}},
          // No group column; ACL marker; device files; 64-bit sizes; ISO dates.
          {"-rw-r--r--   1 owner 345 Jun  1  2021 nogroup.txt", Expected{"nogroup.txt", false, 345, at(2021, 6, 1)}},
          {"-rw-r--r--+  1 u g 3 Jun  1  2021 acl", Expected{"acl", false, 3, at(2021, 6, 1)}},
          {"crw-rw-rw-   1 root root   1,   3 Jan  1  2020 null", Expected{"null", false, 0, at(2020, 1, 1)}},
          {"brw-rw----   1 root disk   8,   0 Jan  1  2020 sda", Expected{"sda", false, 0, at(2020, 1, 1)}},
          {"-rw-r--r--   1 u g 5368709120 Jan  1  2020 five-gib.bin", Expected{"five-gib.bin", false, 5368709120ULL, at(2020, 1, 1)}},
          {"-rw-r--r--   1 u g 12 2026-01-02 15:04 iso-dated", Expected{"iso-dated", false, 12, at(2026, 1, 2, 15, 4)}},
          // Leading and trailing blanks of a name are kept.
          {"-rw-r--r--   1 u g 1 Jan  1  2020  lead", Expected{" lead", false, 1, at(2020, 1, 1)}},
          {"-rw-r--r--   1 u g 1 Jan  1  2020 trail ", Expected{"trail ", false, 1, at(2020, 1, 1)}},
          // An owner called like a month does not confuse the date.
          {"-rw-r--r--   1 Jan  staff 9 Feb  2  2022 owner-jan", Expected{"owner-jan", false, 9, at(2022, 2, 2)}},
          {"-rw-r--r--   1 u g 1 Jan  1  2020 a/b", std::nullopt},
          {"lrwxrwxrwx   1 u g 1 Jan  1  2020 /abs -> x", std::nullopt},
          {"total 24", std::nullopt},
          {"-rw-r--r--   1 u g 1 Foo  1  2020 badmonth", std::nullopt},
          {"-rw-r--r--   1 u g 1 Feb 30  2020 baddate", std::nullopt},
          {"-rw-r--r--   1 u g 1 Jan  1 25:00 badtime", std::nullopt},
          {"-rw-r--r--   1 u g 1 Jan  1  2020", std::nullopt},
          {"-rw-r--r--   1 u g 99999999999999999999 Jan  1  2020 huge", std::nullopt},
      },
      ListingFormat::list);
}

TEST(Listing, DosLinesFromRealServers) {
  check(
      {
          // IIS
          {"01-02-26  03:04PM       <DIR>          folder name", Expected{"folder name", true, 0, at(2026, 1, 2, 15, 4)}},
          {"12-31-99  11:59AM                 1234 file.txt", Expected{"file.txt", false, 1234, at(1999, 12, 31, 11, 59)}},
          {"07-04-05  12:00AM                    0 midnight", Expected{"midnight", false, 0, at(2005, 7, 4, 0, 0)}},
          {"07-04-05  12:30PM                    1 noon", Expected{"noon", false, 1, at(2005, 7, 4, 12, 30)}},
          // IIS with four-digit years, 24-hour times; other servers with a blank before PM.
          {"01-02-2026  15:04             5368709120 big.bin", Expected{"big.bin", false, 5368709120ULL, at(2026, 1, 2, 15, 4)}},
          {"01/02/2026  03:04 PM        1,234 grouped.txt", Expected{"grouped.txt", false, 1234, at(2026, 1, 2, 15, 4)}},
          {"06-15-21  09:00AM       <DIR>          中文 目录", Expected{"中文 目录", true, 0, at(2021, 6, 15, 9, 0)}},
          {"06-15-21  09:00AM       <DIR>          .", std::nullopt},
          {"06-15-21  09:00AM       <DIR>          ..", std::nullopt},
          {"06-15-21  09:00AM                   12 a/b", std::nullopt},
          {"13-15-21  09:00AM                   12 badmonth", std::nullopt},
          {"06-15-21  13:00PM                   12 badhour", std::nullopt},
          {"06-15-21  09:00AM                   12", std::nullopt},
          {"06-15-21  09:00AM                  x12 badsize", std::nullopt},
          // IIS writes the name at a fixed column: one blank after the size,
          // right-aligned in the 20 columns after the time, and <DIR> padded
          // up to that column; blanks beyond it are the name's own.
          {"12-27-26  10:35PM                    0  lead.txt", Expected{" lead.txt", false, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                    3   two lead.txt", Expected{"  two lead.txt", false, 3, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                    3 trail.txt  ", Expected{"trail.txt  ", false, 3, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM       <DIR>           lead dir", Expected{" lead dir", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-2026  10:35PM       <DIR>            two lead", Expected{"  two lead", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  22:35       <DIR>           24-hour", Expected{" 24-hour", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM       <DIR>  short padding", Expected{"short padding", true, 0, at(2026, 12, 27, 22, 35)}},
          // Other widths. Serv-U's DOS form (time "10:35 PM", <DIR> and the
          // name 19 columns after it); Windows CE (<DIR> followed by 18
          // blanks, sizes 36 columns after the time); Treck (<DIR> right-aligned
          // like a size). A size is followed by one blank in all of them.
          {"12/27/2026  10:35 PM    <DIR>          serv-u dir", Expected{"serv-u dir", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12/27/2026  10:35 PM               802 serv-u.txt", Expected{"serv-u.txt", false, 802, at(2026, 12, 27, 22, 35)}},
          {"12/27/2026  10:35 PM               802  lead.txt", Expected{" lead.txt", false, 802, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM          <DIR>                  ce folder", Expected{"ce folder", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                                1033 CE.TXT", Expected{"CE.TXT", false, 1033, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                <DIR> TRECK", Expected{"TRECK", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                <DIR>  lead treck", Expected{" lead treck", true, 0, at(2026, 12, 27, 22, 35)}},
          {"12-27-26  10:35PM                    0 ", std::nullopt},
          {"12-27-26  10:35PM       <DIR>          ", std::nullopt},
      },
      ListingFormat::list);
}

TEST(Listing, MlsdLinesFromRealServers) {
  const uint64_t t = at(2026, 12, 27, 13, 20, 35);
  check(
      {
          // ProFTPD 1.3.8
          {"modify=20261227132035;perm=flcdmpe;type=dir;unique=FE00UA72181;UNIX.group=0;UNIX.mode=0755; 中文目录",
           Expected{"中文目录", true, 0, t, true}},
          {"modify=20261227132036;perm=flcdmpe;type=cdir;unique=FE00UA7210E;UNIX.mode=0755; .", std::nullopt},
          {"modify=20261227132036;perm=flcdmpe;type=pdir;unique=FE00UA7210E;UNIX.mode=0755; ..", std::nullopt},
          {"modify=20261227132035;perm=adfrw;size=5;type=OS.unix=symlink;unique=FE00UA72192;UNIX.mode=0777; link",
           Expected{"link", false, 5, t, true, true}},
          {"modify=20261227132035;perm=adfrw;size=2;type=file;unique=FE00UA721A1;UNIX.mode=0644; name with  spaces.txt",
           Expected{"name with  spaces.txt", false, 2, t, true}},
          // pyftpdlib 1.5.7: folders carry a size, which is not a file size
          {"modify=20261227132035;perm=eldfmcp;size=4096;type=dir;unique=fe00ga72172; sub dir", Expected{"sub dir", true, 0, t, true}},
          {"modify=20200304050607;perm=radfw;size=0;type=file;unique=fe00ga721c3; old.bin",
           Expected{"old.bin", false, 0, at(2020, 3, 4, 5, 6, 7), true}},
          // vsftpd has no MLSD; pure-ftpd writes fractions and links this way
          {"type=file;size=5368709120;modify=20260102030405.123;UNIX.mode=0644; big.bin",
           Expected{"big.bin", false, 5368709120ULL, at(2026, 1, 2, 3, 4, 5), true}},
          {"type=OS.unix=slink:/etc/hosts;modify=20260102030405; hosts", Expected{"hosts", false, 0, at(2026, 1, 2, 3, 4, 5), true, true}},
          {"Type=FILE;Size=7;Modify=20260102030405; upper-case facts", Expected{"upper-case facts", false, 7, at(2026, 1, 2, 3, 4, 5), true}},
          {"type=file;size=1; semi;colon name;", Expected{"semi;colon name;", false, 1, 0, false}},
          {"type=file;size=1;modify=2026; bad time", Expected{"bad time", false, 1, 0, false}},
          // A name holding CR LF, "evil\r\nDELE victim.txt", as ProFTPD 1.3.8 and
          // pyftpdlib 1.5.7 list it: the first line is cut at the line break,
          // and the rest, which has no facts, must not become a file.
          {"modify=20261227205900;perm=adfr;size=1;type=file;unique=1FU67FE;UNIX.group=0;UNIX.groupname=daemon;"
           "UNIX.mode=0644;UNIX.owner=0;UNIX.ownername=tester; evil",
           Expected{"evil", false, 1, at(2026, 12, 27, 20, 59), true}},
          {"modify=20261227205900;perm=radfwMT;size=1;type=file;unique=1fg67fe; evil",
           Expected{"evil", false, 1, at(2026, 12, 27, 20, 59), true}},
          {"DELE victim.txt", std::nullopt},
          // Malformed facts: none at all, a fact without "=", a fact without a name.
          {" no facts", std::nullopt},
          {"type=file;size 1; fact without equals", std::nullopt},
          {"type=file;=1; fact without a name", std::nullopt},
          {"type=file;;size=1; empty fact", Expected{"empty fact", false, 1, 0, false}},
          {"type=OS.unix=blk;size=0; device", std::nullopt},
          {"type=file;size=1; a/b", std::nullopt},
          {"type=file;size=1; ", std::nullopt},
          {"type=file;size=1;", std::nullopt},
      },
      ListingFormat::mlsd);
}

TEST(Listing, BodiesSplitOnEitherLineEnd) {
  const std::string body =
      "total 8\r\n"
      "-rw-r--r--   1 u g 1 Jan  1  2020 one\r\n"
      "\r\n"
      "garbage line\n"
      "drwxr-xr-x   2 u g 4096 Jan  1  2020 two\n"
      "01-02-26  03:04PM       <DIR>          three";
  auto entries = parse_listing(body, ListingFormat::list, kNow);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "one");
  EXPECT_EQ(entries[1].name, "two");
  EXPECT_TRUE(entries[1].is_folder);
  EXPECT_EQ(entries[2].name, "three");
}

// A listing arrives in reads of any size, so a line may come in many
// pieces: fed in pieces of 1 to 8 bytes, each style gives what it gives when
// fed whole, the last, unterminated line included.
TEST(Listing, ListingsFedInSmallPiecesGiveTheSameEntries) {
  struct Body {
    const char* style;
    ListingFormat format;
    std::string text;
  };
  const std::vector<Body> bodies = {
      {"Unix", ListingFormat::list,
       "total 24\r\n"
       "-rw-r--r--   1 alice    0               6 Dec 27 13:20 a.txt\r\n"
       "lrwxrwxrwx   1 alice    0               5 Dec 27 13:20 link -> a.txt\r\n"
       "drwxr-xr-x   2 alice    0            4096 Dec 27 13:20 中文目录\n"
       "-rw-r--r--   1 u g 5368709120 Jan  1  2020 five-gib.bin\n"
       "-rw-r--r--   1 u g 2 Dec 27 13:20 name with  spaces.txt"},
      {"DOS", ListingFormat::list,
       "01-02-26  03:04PM       <DIR>          folder name\r\n"
       "12-27-26  10:35PM                    0  lead.txt\r\n"
       "01/02/2026  03:04 PM        1,234 grouped.txt\n"
       "06-15-21  09:00AM       <DIR>          中文 目录\r\n"
       "12-31-99  11:59AM                 1234 file.txt"},
      {"MLSD", ListingFormat::mlsd,
       "modify=20261227132035;perm=flcdmpe;type=dir;unique=FE00UA72181;UNIX.mode=0755; 中文目录\r\n"
       "modify=20261227132036;perm=flcdmpe;type=cdir;unique=FE00UA7210E;UNIX.mode=0755; .\r\n"
       "modify=20261227132035;perm=adfrw;size=2;type=file;unique=FE00UA721A1; name with  spaces.txt\n"
       "type=file;size=5368709120;modify=20260102030405.123;UNIX.mode=0644; big.bin\r\n"
       "type=OS.unix=slink:/etc/hosts;modify=20260102030405; hosts"},
  };
  for (const Body& body : bodies) {
    SCOPED_TRACE(body.style);
    const std::vector<ListingEntry> whole = parse_listing(body.text, body.format, kNow);
    ASSERT_EQ(whole.size(), body.format == ListingFormat::mlsd ? 4u : 5u);
    for (std::size_t piece = 1; piece <= 8; ++piece) {
      SCOPED_TRACE(piece);
      std::vector<ListingEntry> got;
      auto keep = [&](ListingEntry&& e) { got.push_back(std::move(e)); };
      ListingReader reader(body.format, kNow);
      for (std::size_t at = 0; at < body.text.size(); at += piece) {
        reader.feed(std::string_view(body.text).substr(at, piece), keep);
      }
      reader.finish(keep);
      EXPECT_EQ(got, whole);
    }
  }
}

// A date without a year lies in the most recent year that puts it at most a
// day after now. A window stays open across days and years, so every parse
// uses its own now: the same line, parsed at one now after another in one
// process, follows each of them, back and forth.
TEST(Listing, UnixDatesWithoutAYearFollowEachNow) {
  const std::string line = "-rw-r--r--   1 u g 7 Dec 31 23:00 late";
  const struct {
    DateTime now;
    int year;
  } cases[] = {
      {{2026, 12, 27, 13, 30, 0}, 2025},  // four days ahead: last year's
      {{2027, 1, 1, 0, 30, 0}, 2026},     // just past the year's end
      {{2026, 12, 31, 0, 0, 0}, 2026},    // within the day a server may be ahead
      {{2026, 12, 30, 22, 59, 0}, 2025},  // a day and a minute ahead
      {{2026, 12, 30, 23, 0, 0}, 2026},   // exactly a day ahead
      {{2027, 1, 1, 0, 30, 0}, 2026},
      {{2026, 12, 27, 13, 30, 0}, 2025},
      {{2031, 6, 1, 12, 0, 0}, 2030},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now.year << "-" << c.now.month << "-" << c.now.day << " " << c.now.hour
                                    << ":" << c.now.minute);
    const auto entry = parse_list_line(line, c.now);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->modified, at(c.year, 12, 31, 23, 0));
    // A reader made at that now dates the same.
    const auto read = parse_listing(line + "\r\n", ListingFormat::list, c.now);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].modified, at(c.year, 12, 31, 23, 0));
  }
}

// The listing pyftpdlib sends for a folder holding "ok.txt" and a file named
// "evil\r\nDELE victim.txt": no entry may be named after the second line.
TEST(Listing, NameWithALineBreakGivesNoPhantomEntry) {
  const std::string body =
      "modify=20261227205900;perm=radfwMT;size=1;type=file;unique=1fg67ff; ok.txt\r\n"
      "modify=20261227205900;perm=radfwMT;size=1;type=file;unique=1fg67fe; evil\r\n"
      "DELE victim.txt\r\n";
  const auto entries = parse_listing(body, ListingFormat::mlsd, kNow);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "ok.txt");
  EXPECT_EQ(entries[1].name, "evil");
}

TEST(Listing, SafeNames) {
  EXPECT_TRUE(is_safe_entry_name("a b.txt"));
  EXPECT_TRUE(is_safe_entry_name("...")); // a real name, not the parent
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3), "a\rb", "a\nb"}) {
    EXPECT_FALSE(is_safe_entry_name(bad)) << bad;
  }
  // A GBK trail byte may be 0x5C: the raw rule lets it through, decoding decides.
  EXPECT_TRUE(is_safe_raw_name("\x95\x5c"));
}

// Every line above with CR, LF, blank, tab or NUL inserted at every position,
// and cut at every position: no parser may crash, and every entry still
// keeps the name promise.
TEST(Listing, RobustAgainstInsertedBytesAtEveryPosition) {
  const std::vector<std::string> lines = {
      "-rw-r--r--   1 alice    0               6 Dec 27 13:20 a.txt",
      "lrwxrwxrwx   1 alice    0               5 Dec 27 13:20 link -> a.txt",
      "crw-rw-rw-   1 root root   1,   3 Jan  1  2020 null",
      "-rw-r--r--   1 u g 12 2026-01-02 15:04 iso-dated",
      "drwxr-xr-x   2 alice    0            4096 Dec 27 13:20 中文目录",
      "01-02-26  03:04PM       <DIR>          folder name",
      "01/02/2026  03:04 PM        1,234 grouped.txt",
      "12-27-26  10:35PM                    0  lead.txt",
      "12-27-26  10:35PM                <DIR>  lead treck",
      "modify=20261227132035;perm=adfrw;size=5;type=OS.unix=symlink;unique=FE00UA72192; link",
      "type=file;size=5368709120;modify=20260102030405.123; big.bin",
  };
  const std::string inserts[] = {"\r", "\n", " ", "\t", std::string(1, '\0')};
  auto keeps_promise = [](const std::optional<ListingEntry>& e) {
    return !e || is_safe_raw_name(e->name);
  };
  for (const std::string& line : lines) {
    for (std::size_t pos = 0; pos <= line.size(); ++pos) {
      std::vector<std::string> forms = {line.substr(0, pos)};
      for (const std::string& ins : inserts) forms.push_back(line.substr(0, pos) + ins + line.substr(pos));
      for (const std::string& form : forms) {
        ASSERT_TRUE(keeps_promise(parse_mlsd_line(form))) << form;
        ASSERT_TRUE(keeps_promise(parse_unix_line(form, kNow))) << form;
        ASSERT_TRUE(keeps_promise(parse_dos_line(form))) << form;
        for (const auto& e : parse_listing(form, ListingFormat::list, kNow)) ASSERT_TRUE(is_safe_raw_name(e.name));
        for (const auto& e : parse_listing(form, ListingFormat::mlsd, kNow)) ASSERT_TRUE(is_safe_raw_name(e.name));
      }
    }
  }
}
