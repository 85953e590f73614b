// The small rules the panes and the batch operations are built on: how a
// file info record reads, where a remote double click leads, and the full
// paths of the batch operations.
#include <gtest/gtest.h>

#include "transfer/file_paths.h"
#include "transfer/file_record.h"
#include "transfer/remote_path.h"

namespace transfer_test {
namespace {

using platform::text::DateTime;

TEST(FileRecord, SizeAndTimeAreCutFromTheEndSoANameWithQuestionMarksStaysWhole) {
  struct Case {
    const char* record;
    const char* name;
    int64_t size;
    DateTime time;
  } cases[] = {
      {"report.txt?1234?2024.05.03 14:07:09", "report.txt", 1234, {2024, 5, 3, 14, 7, 9}},
      {"pub?-1?2023.12.31 23:59:59", "pub", -1, {2023, 12, 31, 23, 59, 59}},
      {"a?b.txt?12?2024.01.02 03:04:05", "a?b.txt", 12, {2024, 1, 2, 3, 4, 5}},
      {"??0?2024.01.02 03:04:05", "?", 0, {2024, 1, 2, 3, 4, 5}},
      {"?x?7?2024.01.02 03:04:05", "?x", 7, {2024, 1, 2, 3, 4, 5}},
      {"huge.iso?4294967295?2024.01.02 03:04:05", "huge.iso", 4294967295, {2024, 1, 2, 3, 4, 5}},
      {"five.img?5368709120?2024.01.02 03:04:05", "five.img", 5368709120, {2024, 1, 2, 3, 4, 5}},
      // Records the writer never gives read field by field, as before.
      {"lonely", "lonely", 0, {}},
      {"a?5", "a", 5, {}},
      {"a?x?2024.01.02 03:04:05", "a", 0, {2024, 1, 2, 3, 4, 5}},
      {"a?1?garbage", "a", 1, {}},
      {"a?1?2024.02.30 03:04:05", "a", 1, {1900, 1, 1, 3, 4, 5}},
      {"a?1?2024.01.02 25:00:00", "a", 1, {2024, 1, 2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const transfer::FileRecord r = transfer::read_file_record(c.record);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.time, c.time);
  }
}

TEST(RemotePath, TheWorkedPathsOfADoubleClick) {
  struct Case {
    const char* base;  // the folder field without blanks, "/" when empty
    int32_t depth;
    const char* name;
    const char* path;
    int32_t depth_after;
  } cases[] = {
      {"/", 1, "pub", "/pub", 2},  // the field was empty
      {"/", 1, "pub", "/pub", 2},
      {"/pub", 2, "soft", "/pub/soft", 3},
      {"/pub/soft", 3, "..", "/pub", 2},
      {"/pub", 2, "..", "/", 1},
      {"/a/b/c", 4, "..", "/a/b", 3},
      {"/", 1, "..", "/..", 2},  // at the root ".." is entered like any folder
      {"/中文 目录", 2, "子 夹", "/中文 目录/子 夹", 3},
      {"/pub", 4, "..", "/pub/", 3},  // depth and text disagree: computed as found
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.name);
    const transfer::RemoteFolder next = transfer::remote_folder_after(c.base, c.depth, c.name);
    EXPECT_EQ(next.path, c.path);
    EXPECT_EQ(next.depth, c.depth_after);
    if (next.path != "/pub/") {
      EXPECT_EQ(transfer::remote_depth(next.path), next.depth);
    }
  }
}

TEST(BatchPaths, AFolderAndANameMakeTheFullPath) {
  EXPECT_EQ(transfer::local_file_path("C:\\", "a.txt"), "C:\\a.txt");
  EXPECT_EQ(transfer::local_file_path("C:\\tmp", "a.txt"), "C:\\tmp\\a.txt");
  EXPECT_EQ(transfer::local_file_path("?", "a.txt"), "?a.txt");
  EXPECT_EQ(transfer::remote_file_path("/", "a.txt"), "/a.txt");
  EXPECT_EQ(transfer::remote_file_path("/pub", "a.txt"), "/pub/a.txt");
  EXPECT_EQ(transfer::remote_file_path("?", "a.txt"), "?a.txt");
}

}  // namespace
}  // namespace transfer_test
