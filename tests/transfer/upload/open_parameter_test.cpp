// The open parameter cut into xm and jd, the start folder they name, and
// which parameters would lead outside the file store.
#include "transfer/open_parameter.h"

#include <gtest/gtest.h>

namespace {

using transfer::OpenParameter;
using transfer::split_open_parameter;
using transfer::start_folder;

struct Case {
  const char* parameter;
  const char* xm;
  const char* jd;
  const char* folder;
};

TEST(OpenParameter, IsTrimmedOfSpacesAndCutAtItsFirstComma) {
  const Case cases[] = {
      {"A1,B2", "A1", "B2", "/文件管理/B2/A1"},
      {"  A1,B2  ", "A1", "B2", "/文件管理/B2/A1"},
      {"A1 , B2", "A1 ", " B2", "/文件管理/ B2/A1 "},
      {"A1", "", "A1", "/文件管理/A1/"},
      {",B2", "", "B2", "/文件管理/B2/"},
      {"A1,", "A1", "", "/文件管理//A1"},
      {"A1,B2,C3", "A1", "B2,C3", "/文件管理/B2,C3/A1"},
      {"", "", "", "/文件管理//"},
      {"   ", "", "", "/文件管理//"},
      {"\tA1,B2", "\tA1", "B2", "/文件管理/B2/\tA1"},  // only spaces are trimmed
      {"张三,科室", "张三", "科室", "/文件管理/科室/张三"},
  };
  for (const Case& c : cases) {
    const OpenParameter parm = split_open_parameter(c.parameter);
    EXPECT_EQ(parm.xm, c.xm) << c.parameter;
    EXPECT_EQ(parm.jd, c.jd) << c.parameter;
    EXPECT_EQ(start_folder(parm), c.folder) << c.parameter;
  }
}

TEST(OpenParameter, APartThatWouldClimbOrReachAnotherLevelIsRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"A1,B2", true},        {"", true},           {",", true},          {"A1 , B2", true},
      {"a.b,c..d", true},     {"...x,B2", true},    {"..,B2", false},     {"A1,..", false},
      {".,B2", false},        {"A1,...", false},    {"A1, .. ", false},   {"A1,\t..", false},
      {"../../etc,B2", false}, {"A1,B2/../..", false}, {"A1,B2\\..", false}, {"A1/x,B2", false},
  };
  for (const auto& [parameter, inside] : cases)
    EXPECT_EQ(start_folder(split_open_parameter(parameter)).has_value(), inside) << parameter;
}

}  // namespace
