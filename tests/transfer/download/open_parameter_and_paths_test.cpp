// The open parameter, the start and base folders built from it, and where
// a remote double click leads from a folder at a depth.
#include <gtest/gtest.h>

#include "transfer/download/open_parameter.h"
#include "transfer/download/rooted_path.h"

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

TEST(RootedFolder, DownJoinsWithABackslashAndUpClimbsOneLevelButNeverAboveDepthOne) {
  struct Case {
    const char* current;
    int32_t depth;
    const char* name;
    const char* is_parm;
    std::optional<RootedFolder> next;
  };
  const auto to = [](const char* path, int32_t depth) { return std::optional<RootedFolder>({path, depth}); };
  const Case cases[] = {
      // From the start folder, into two levels and back out.
      {"/文件管理/B2/A1", 1, "X", "A1,B2", to("/文件管理/B2/A1\\X", 2)},
      {"/文件管理/B2/A1\\X", 2, "Y", "A1,B2", to("/文件管理/B2/A1\\X\\Y", 3)},
      {"/文件管理/B2/A1\\X\\Y", 3, "..", "A1,B2", to("/文件管理/B2/A1\\X", 2)},
      {"/文件管理/B2/A1\\X", 2, "..", "A1,B2", to("/文件管理/B2/A1", 1)},
      // From a base folder.
      {"\\ftp\\投标文件\\A1\\B2", 1, "X", "A1,B2", to("\\ftp\\投标文件\\A1\\B2\\X", 2)},
      {"\\ftp\\共享资料\\一般文件", 1, "X", "一般文件", to("\\ftp\\共享资料\\一般文件\\X", 2)},
      {"\\ftp\\共享资料\\一般文件\\X", 2, "..", "一般文件", to("\\ftp\\共享资料\\一般文件", 1)},
      // From the fallback roots: two separators before the name.
      {"\\", 1, "X", "A1,B2", to("\\\\X", 2)},
      {"\\\\X", 2, "..", "A1,B2", to("\\", 1)},
      {"/", 1, "X", "A1,B2", to("/\\X", 2)},
      {"/\\X", 2, "..", "A1,B2", to("/", 1)},
      // The shared material folder itself leads into the kind's folder,
      // whatever the parameter.
      {"\\ftp", 2, "共享资料", "一般文件", to("\\ftp\\共享资料\\一般文件", 4)},
      {"\\ftp", 2, "共享资料", "A1,B2", to("\\ftp\\共享资料\\A1,B2", 4)},
      {"\\ftp", 2, "共享资料", "a\\..", std::nullopt},
      // Nowhere: no way up from depth 1 (nor from a path with no level
      // below its root), and no name that is not one level.
      {"/文件管理/B2/A1", 1, "..", "A1,B2", std::nullopt},
      {"\\ftp\\共享资料\\一般文件", 1, "..", "一般文件", std::nullopt},
      {"/文件管理/B2/A1", 3, "..", "A1,B2", std::nullopt},
      {"/文件管理/B2/A1", 1, "a\\..\\..", "A1,B2", std::nullopt},
      {"/文件管理/B2/A1", 1, "../..", "A1,B2", std::nullopt},
      {"/文件管理/B2/A1", 1, "...", "A1,B2", std::nullopt},
      {"/文件管理/B2/A1", 1, "", "A1,B2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " " + std::to_string(c.depth) + " " + c.name);
    const auto next = transfer::rooted_folder_after(c.current, c.depth, c.name, c.is_parm);
    ASSERT_EQ(next.has_value(), c.next.has_value());
    if (!next) continue;
    EXPECT_EQ(next->path, c.next->path);
    EXPECT_EQ(next->depth, c.next->depth);
  }
}

}  // namespace
}  // namespace transfer_test
