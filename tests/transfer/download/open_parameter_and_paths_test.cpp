// The open parameter, the start and base folders built from it, and where
// a remote double click leads from a folder at a depth.
#include <gtest/gtest.h>

#include "transfer/download/base_folders.h"
#include "transfer/download/open_parameter.h"
#include "transfer/open_parameter.h"
#include "transfer/rooted_path.h"

namespace transfer_test {
namespace {

using transfer::OpenParameter;
using transfer::RootedFolder;

TEST(OpenParameter, KindWordsAreTakenWholeAndAnythingElseIsCutAtTheFirstComma) {
  struct Case {
    const char* parameter;
    const char* is_parm;
    const char* xm;
    const char* jd;
    const char* start;
  };
  const Case cases[] = {
      {"一般文件", "一般文件", "", "", "/文件管理//"},
      {"  加密文件  ", "加密文件", "", "", "/文件管理//"},
      {"A1,B2", "A1,B2", "A1", "B2", "/文件管理/B2/A1"},
      {"  A1,B2  ", "A1,B2", "A1", "B2", "/文件管理/B2/A1"},
      {"一般文件,B2", "一般文件,B2", "一般文件", "B2", "/文件管理/B2/一般文件"},
      {"A1", "A1", "", "A1", "/文件管理/A1/"},
      {"A1 , B2", "A1 , B2", "A1 ", " B2", "/文件管理/ B2/A1 "},
      {",B2", ",B2", "", "B2", "/文件管理/B2/"},
      {"A1,B2,C3", "A1,B2,C3", "A1", "B2,C3", "/文件管理/B2,C3/A1"},
      {"   ", "", "", "", "/文件管理//"},
      // Only spaces are trimmed: a tab stays, so this is no kind word.
      {"\t一般文件", "\t一般文件", "", "\t一般文件", "/文件管理/\t一般文件/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    const OpenParameter p = transfer::read_open_parameter(c.parameter);
    EXPECT_EQ(p.is_parm, c.is_parm);
    EXPECT_EQ(p.xm, c.xm);
    EXPECT_EQ(p.jd, c.jd);
    EXPECT_EQ(transfer::start_folder(p), c.start);
  }
}

TEST(OpenParameter, APartThatWouldLeaveItsLevelBuildsNoFolder) {
  for (const char* parameter : {"..,B2", "A1,..", "A1,B2/../..", "a\\..\\..,B2", "A1,.", "A1, .. ", "A1,..."}) {
    SCOPED_TRACE(parameter);
    const OpenParameter p = transfer::read_open_parameter(parameter);
    EXPECT_EQ(transfer::start_folder(p), std::nullopt);
    EXPECT_EQ(transfer::base_folder(p), std::nullopt);
  }
  // Dots inside a name are just a name.
  EXPECT_EQ(transfer::start_folder(transfer::read_open_parameter("v1.2,a..b")), "/文件管理/a..b/v1.2");
}

TEST(BaseFolder, TenderFilesForTwoFieldsAndSharedMaterialForAKindWord) {
  EXPECT_EQ(transfer::base_folder(transfer::read_open_parameter("A1,B2")), "\\ftp\\投标文件\\A1\\B2");
  EXPECT_EQ(transfer::base_folder(transfer::read_open_parameter("A1 , B2")), "\\ftp\\投标文件\\A1\\B2");
  EXPECT_EQ(transfer::base_folder(transfer::read_open_parameter("A1")), "\\ftp\\投标文件\\\\A1");
  EXPECT_EQ(transfer::base_folder(transfer::read_open_parameter(" 一般文件 ")), "\\ftp\\共享资料\\一般文件");
  EXPECT_EQ(transfer::base_folder(transfer::read_open_parameter("加密文件")), "\\ftp\\共享资料\\加密文件");
}

// Where a double click leads, rooted in the folder the connect entered.
TEST(RootedFolder, DownJoinsAndUpClimbsOneLevelButNeverAboveTheRoot) {
  struct Case {
    const char* root;
    const char* current;
    int32_t depth;
    const char* name;
    char separator;
    std::optional<RootedFolder> next;
  };
  const auto to = [](const char* path, int32_t depth) { return std::optional<RootedFolder>({path, depth}); };
  const char* const kStart = "/文件管理/B2/A1";
  const Case cases[] = {
      // From the start folder, into two levels and back out, with "\"...
      {kStart, kStart, 1, "X", '\\', to("/文件管理/B2/A1\\X", 2)},
      {kStart, "/文件管理/B2/A1\\X", 2, "Y", '\\', to("/文件管理/B2/A1\\X\\Y", 3)},
      {kStart, "/文件管理/B2/A1\\X\\Y", 3, "..", '\\', to("/文件管理/B2/A1\\X", 2)},
      {kStart, "/文件管理/B2/A1\\X", 2, "..", '\\', to(kStart, 1)},
      // ... and with "/", also from a path a server entered in that form.
      {kStart, kStart, 1, "docs", '/', to("/文件管理/B2/A1/docs", 2)},
      {kStart, "/文件管理/B2/A1/docs", 2, "2024", '/', to("/文件管理/B2/A1/docs/2024", 3)},
      {kStart, "/文件管理/B2/A1/X/Y", 3, "..", '\\', to("/文件管理/B2/A1/X", 2)},
      {kStart, "/文件管理/B2/A1/docs", 2, "..", '/', to(kStart, 1)},
      // A root ending in separators adds no empty level, and ".." returns
      // to the root exactly as it was written.
      {"/文件管理/A1/", "/文件管理/A1/", 1, "docs", '/', to("/文件管理/A1/docs", 2)},
      {"/文件管理/A1/", "/文件管理/A1/docs", 2, "..", '/', to("/文件管理/A1/", 1)},
      {"/文件管理//", "/文件管理//", 1, "X", '\\', to("/文件管理\\X", 2)},
      {"/", "/", 1, "pub", '/', to("/pub", 2)},
      {"/", "/", 1, "pub", '\\', to("\\pub", 2)},
      // A folder of dots is a folder like any other.
      {kStart, kStart, 1, "...", '/', to("/文件管理/B2/A1/...", 2)},
      {kStart, kStart, 1, ". .", '\\', to("/文件管理/B2/A1\\. .", 2)},
      // Nowhere: no way up from the root, "." and names that are no level.
      {kStart, kStart, 1, "..", '/', std::nullopt},
      {"/", "/", 1, "..", '\\', std::nullopt},
      {kStart, kStart, 1, ".", '/', std::nullopt},
      {kStart, kStart, 1, "a\\..\\..", '\\', std::nullopt},
      {kStart, kStart, 1, "../..", '/', std::nullopt},
      {kStart, kStart, 1, "", '/', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.depth) + " " + c.name + " " + c.separator);
    const auto next = transfer::rooted_folder_after(c.root, c.current, c.depth, c.name, c.separator);
    ASSERT_EQ(next.has_value(), c.next.has_value());
    if (!next) continue;
    EXPECT_EQ(next->path, c.next->path);
    EXPECT_EQ(next->depth, c.next->depth);
  }
}

// The folder of shared material itself leads into the kind's folder,
// whatever the parameter and the separator it is reached with.
TEST(RootedFolder, TheSharedMaterialFolderLeadsIntoTheKindsFolder) {
  const auto next = [](const char* path, int32_t depth, const char* is_parm) {
    return transfer::keep_in_kind_folder({path, depth}, is_parm);
  };
  ASSERT_TRUE(next("\\ftp\\共享资料", 3, "一般文件"));
  EXPECT_EQ(next("\\ftp\\共享资料", 3, "一般文件")->path, "\\ftp\\共享资料\\一般文件");
  EXPECT_EQ(next("\\ftp\\共享资料", 3, "一般文件")->depth, 4);
  EXPECT_EQ(next("/ftp\\共享资料", 3, "A1,B2")->path, "/ftp\\共享资料\\A1,B2");
  EXPECT_EQ(next("\\ftp\\共享资料", 3, "a\\.."), std::nullopt);
  EXPECT_EQ(next("\\ftp\\共享资料\\X", 4, "一般文件")->path, "\\ftp\\共享资料\\X");
}

}  // namespace
}  // namespace transfer_test
