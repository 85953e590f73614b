#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "ftp/nvo_ftp.h"
#include "in_temp_folder.h"
#include "support/in_zone.h"

using ftp::nvo_ftp;
using ftp::win32_find_data;
using test_support::InZone;
using test_support::write_file;

namespace {

// 2026-03-04 05:06:07 UTC as a file time.
constexpr uint64_t kSample = (1772600767ULL + 11644473600ULL) * 10000000ULL;

win32_find_data entry(const std::string& name, uint32_t attributes, uint64_t size, uint64_t time = kSample) {
  win32_find_data d;
  d.cfilename = name;
  d.dwfileattributes = attributes;
  d.nfilesizehigh = static_cast<uint32_t>(size >> 32);
  d.nfilesizelow = static_cast<uint32_t>(size);
  d.ftlastwritetime = ftp::filetime::from(time);
  return d;
}

}  // namespace

TEST(FileInfoRecord, FolderValuesSizesAndNames) {
  InZone utc("UTC");
  for (uint32_t folder : {16u, 17u, 18u, 20u, 21u, 22u, 23u, 48u, 49u, 50u, 52u, 53u, 2066u})
    EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("d", folder, 0)), "d?-1?2026.03.04 05:06:07") << folder;
  for (uint32_t file : {19u, 51u, 2064u, 32u, 128u, 1u})
    EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("d", file, 0)), "d?0?2026.03.04 05:06:07") << file;
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("a.txt", 32, 1234)), "a.txt?1234?2026.03.04 05:06:07");
  // Whole 64-bit sizes: 4 GiB and 5 GiB are not cut to their low half.
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("big", 32, 4294967296ULL)), "big?4294967296?2026.03.04 05:06:07");
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("big", 32, 5ULL << 30)), "big?5368709120?2026.03.04 05:06:07");
  // Names stay exactly as given: "a.txt " is not "a.txt".
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry(" a.txt ", 32, 1)), " a.txt ?1?2026.03.04 05:06:07");
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("none", 32, 1, 0)), "none?1?1601.01.01 00:00:00");
}

TEST(FileInfoRecord, TimesShowOnTheLocalClock) {
  InZone shanghai("CST-8");  // eight hours ahead of UTC
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("a", 32, 1)), "a?1?2026.03.04 13:06:07");
}

TEST(FileInfoRecord, ZeroTimeShowsTheFirstInstantInEveryZone) {
  SKIP_WITHOUT_ZONES("Asia/Shanghai", "Pacific/Kiritimati", "America/New_York", "Europe/Amsterdam");
  // Zones with a 1601 offset of their own (Shanghai's local mean time is
  // +8:05:43), far ahead, behind, and with a fixed offset.
  for (const char* zone : {"Asia/Shanghai", "Pacific/Kiritimati", "America/New_York", "Europe/Amsterdam", "UTC",
                           "CST-8"}) {
    InZone guard(zone);
    EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("none", 32, 1, 0)), "none?1?1601.01.01 00:00:00") << zone;
    const platform::text::DateTime first{1601, 1, 1, 0, 0, 0};
    EXPECT_EQ(nvo_ftp::of_filetime2systemtime(ftp::filetime{}), first) << zone;
  }
  // A real time in such a zone is still shown on its clock.
  InZone shanghai("Asia/Shanghai");
  EXPECT_EQ(nvo_ftp::of_markfileinfo(entry("a", 32, 1)), "a?1?2026.03.04 13:06:07");
}

class LocalListing : public InTempFolder {
 protected:
  std::vector<std::string> list_all(const std::string& mask) {
    std::vector<std::string> records;
    for (std::string r = n_ftp.uf_localfilelist(mask); r != "?"; r = n_ftp.uf_localfilelist(mask)) records.push_back(r);
    return records;
  }
  nvo_ftp n_ftp;
};

TEST_F(LocalListing, SubfolderListsDotEntriesAndEndsWithTheEndValue) {
  InZone utc("UTC");
  write_file(dir_ / "b.txt", "12345");
  std::filesystem::create_directory(dir_ / "sub");
  std::filesystem::last_write_time(dir_ / "b.txt", std::filesystem::file_time_type::clock::from_sys(
                                                       std::chrono::sys_days{std::chrono::year{2025} / 6 / 7} +
                                                       std::chrono::seconds{8 * 3600 + 30 * 60}));
  auto records = list_all("*.*");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(nvo_ftp::uf_cutstring(records[0], "?", 1), ".");
  EXPECT_EQ(nvo_ftp::uf_cutstring(records[0], "?", 2), "-1");
  EXPECT_EQ(nvo_ftp::uf_cutstring(records[1], "?", 1), "..");
  EXPECT_EQ(records[2], "b.txt?5?2025.06.07 08:30:00");
  EXPECT_EQ(nvo_ftp::uf_cutstring(records[3], "?", 2), "-1");
  // Exhausted: "?" on every call until a reset, whatever the mask.
  EXPECT_EQ(n_ftp.uf_localfilelist("*.txt"), "?");
  EXPECT_EQ(n_ftp.uf_localfilelist("*.*"), "?");
  n_ftp.uf_resetlocalfind();
  EXPECT_EQ(list_all("*.TXT"), (std::vector<std::string>{"b.txt?5?2025.06.07 08:30:00"}));
}

TEST_F(LocalListing, MaskThatMatchesNothingLeavesTheIteratorIdle) {
  write_file(dir_ / "b.txt", "1");
  EXPECT_EQ(n_ftp.uf_localfilelist("*.doc"), "?");
  EXPECT_EQ(nvo_ftp::uf_cutstring(n_ftp.uf_localfilelist("b.*"), "?", 1), "b.txt");
  // A mask that names another folder lists nothing.
  n_ftp.uf_resetlocalfind();
  EXPECT_EQ(n_ftp.uf_localfilelist("..\\*.*"), "?");
  EXPECT_EQ(n_ftp.uf_localfilelist("/etc/*"), "?");
  EXPECT_TRUE(box_texts().empty());
}

TEST_F(LocalListing, NextWithoutASearchShowsItsBox) {
  EXPECT_EQ(n_ftp.uf_findnextfile(), "?");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"不能确定本地文件的位置。"}));
}
