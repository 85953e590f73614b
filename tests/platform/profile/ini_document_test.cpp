#include "platform/profile/ini_document.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::profile::IniDocument;

namespace {

const std::string kMixed =
    "; stored connections\n"
    "[Option]\n"
    "Total = 3\n"
    "  DefaultIndex=2  \n"
    "Quoted = \"  a b  \"\n"
    "Single='x'\n"
    "Half=\"y\n"
    "Tabbed\t=\tt\t\n"
    "Empty=\n"
    "NoEquals\n"
    ";Commented=1\n"
    "[ connect1 ]\n"
    "ServerName=ftp.example.org\n"
    "[OPTION]\n"
    "Total=99\n"
    "Later=1\n";

TEST(IniDocument, ReadsAsTheProfileFunctionsDo) {
  IniDocument doc(kMixed);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> want;
  } cases[] = {
      {"Option", "Total", "3"},  // the first section of a name wins
      {"option", "TOTAL", "3"},
      {" Option ", " Total ", "3"},
      {"Option", "defaultindex", "2"},
      {"Option", "Quoted", "  a b  "},  // quotes go, what they hold stays
      {"Option", "Single", "x"},
      {"Option", "Half", "\"y"},
      {"Option", "Tabbed", "t"},
      {"Option", "Empty", ""},
      {"Option", "NoEquals", std::nullopt},
      {"Option", ";Commented", std::nullopt},
      {"Option", "Commented", std::nullopt},
      {"Option", "Later", std::nullopt},  // only in the second [OPTION]
      {"CONNECT1", "servername", "ftp.example.org"},
      {"Connect2", "ServerName", std::nullopt},
  };
  for (const auto& k : cases) EXPECT_EQ(doc.value(k.section, k.key), k.want) << k.section << "/" << k.key;
  auto entries = doc.entries("option");
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"Total", "3"}));
  EXPECT_EQ(entries[6], (std::pair<std::string, std::string>{"Empty", ""}));
}

// The one table of how a value's quotes are read: one matching pair at both
// ends goes, after the blanks around the value; anything else stays.
TEST(IniDocument, QuotesAroundAValue) {
  struct Case {
    std::string raw;  // what stands after "k=" in the file
    std::string want;
  } cases[] = {
      {"\"a b\"", "a b"},
      {"'a b'", "a b"},
      {"\"  a  \"", "  a  "},          // blanks inside the quotes stay
      {"  \"a\"  ", "a"},              // blanks outside go first
      {"\"a\"\t", "a"},
      {"\"\"", ""},
      {"''", ""},
      {"\"", "\""},                    // one quote is no pair
      {"'", "'"},
      {"\"a'", "\"a'"},                // quotes that do not match
      {"'a\"", "'a\""},
      {"\"a", "\"a"},
      {"a\"", "a\""},
      {"\"a\"b\"", "a\"b"},            // only the outer pair
      {"\"\"a\"\"", "\"a\""},
      {"\"a\" \"b\"", "a\" \"b"},
      {"x\"a\"", "x\"a\""},              // a pair not at both ends
      {"\"a\"x", "\"a\"x"},
      {"\"\xd6\xd0\xce\xc4\"", "中文"},  // GBK inside the quotes
  };
  for (const Case& c : cases) {
    IniDocument doc("[S]\r\nk=" + c.raw + "\r\n");
    EXPECT_EQ(doc.value("S", "k"), c.want) << c.raw;
    const auto entries = doc.entries("S");
    ASSERT_EQ(entries.size(), 1u) << c.raw;
    EXPECT_EQ(entries[0].second, c.want) << c.raw;
  }
}

TEST(IniDocument, WritesTouchOnlyTheirLine) {
  IniDocument doc(kMixed);
  ASSERT_TRUE(doc.set_value("OPTION", "total", "4"));           // value only; spelling and blanks stay
  ASSERT_TRUE(doc.set_value("connect1", "UserName", "user"));   // new key after the last one
  ASSERT_TRUE(doc.set_value("Option", "NoEquals", "now"));      // a line without "=" is no key
  ASSERT_TRUE(doc.set_value("Connect2", "Port", "21"));         // new section at the end
  EXPECT_EQ(doc.bytes(),
            "; stored connections\n"
            "[Option]\n"
            "Total = 4\n"
            "  DefaultIndex=2  \n"
            "Quoted = \"  a b  \"\n"
            "Single='x'\n"
            "Half=\"y\n"
            "Tabbed\t=\tt\t\n"
            "Empty=\n"
            "NoEquals=now\n"
            "NoEquals\n"
            ";Commented=1\n"
            "[ connect1 ]\n"
            "ServerName=ftp.example.org\n"
            "UserName=user\n"
            "[OPTION]\n"
            "Total=99\n"
            "Later=1\n"
            "\n"
            "[Connect2]\n"
            "Port=21\n");
}

TEST(IniDocument, LineEndsFollowTheFile) {
  IniDocument fresh;
  ASSERT_TRUE(fresh.set_value("Option", "Total", "1"));
  ASSERT_TRUE(fresh.set_value("Option", "DefaultIndex", "1"));
  EXPECT_EQ(fresh.bytes(), "[Option]\r\nTotal=1\r\nDefaultIndex=1\r\n");

  IniDocument unix_file("[A]\nk=v");  // no line end after the last line
  ASSERT_TRUE(unix_file.set_value("A", "k2", "w"));
  EXPECT_EQ(unix_file.bytes(), "[A]\nk=v\nk2=w");
  ASSERT_TRUE(unix_file.set_value("B", "k", "x"));
  EXPECT_EQ(unix_file.bytes(), "[A]\nk=v\nk2=w\n\n[B]\nk=x\n");

  IniDocument mixed("[A]\r\nk=v\nj=u\r\r\n");
  ASSERT_TRUE(mixed.set_value("A", "j", "U"));
  ASSERT_TRUE(mixed.set_value("A", "i", "t"));
  EXPECT_EQ(mixed.bytes(), "[A]\r\nk=v\nj=U\ri=t\r\n\r\n");  // a lone CR stays one line end
}

TEST(IniDocument, TextThatCouldAddALineOrASectionIsRefused) {
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"Connect1", "PassWord", "x\r\n[Option]\r\nTotal=9"},
      {"Connect1", "PassWord", "x\nTotal=9"},
      {"Connect1", "PassWord", "x\rTotal=9"},
      {"Connect1", "PassWord", std::string("x\0y", 3)},
      {"Connect1", "Pass\nWord", "x"},
      {"Connect1", std::string("Pass\0", 5), "x"},
      {"Connect1]\n[Option", "Total", "9"},
      {"Con]nect1", "Total", "9"},
      {"Connect1", "Total=9", "x"},
      {"Connect1", "[Option]", "x"},
      {"Connect1", ";Total", "x"},
      {"Connect1", "", "x"},
      {"  ", "Total", "x"},
      {"Connect1", "Total", "\xff\xfe"},
  };
  const std::string original = "[Option]\r\nTotal=1\r\n";
  for (const auto& k : cases) {
    IniDocument doc(original);
    EXPECT_FALSE(doc.set_value(k.section, k.key, k.value)) << k.section << "/" << k.key << "/" << k.value;
    EXPECT_EQ(doc.bytes(), original);
  }
}

TEST(IniDocument, GbkBytesReadAndWriteBackExactly) {
  // As the original system writes it: GBK, CR LF. "\x81\x5d" is one GBK
  // character whose second byte is "]".
  const std::string original =
      "; \xb7\xfe\xce\xf1\xc6\xf7\xc1\xd0\xb1\xed\r\n"  // ; 服务器列表
      "[Option]\r\n"
      "Total=1\r\n"
      "DefaultIndex=1\r\n"
      "[Connect1]\r\n"
      "ServerName=127.0.0.1\r\n"
      "UserName=\xd3\xc3\xbb\xa7\r\n"  // 用户
      "[\x81\x5d]\r\n"
      "\xc3\xfb=\xd6\xb5\r\n";  // 名=值
  IniDocument doc(original);
  EXPECT_EQ(doc.value("Connect1", "UserName"), "用户");
  EXPECT_EQ(doc.value("\xe4\xb9\x9a", "名"), "值");  // the section named by "\x81\x5d"
  ASSERT_TRUE(doc.set_value("Connect1", "UserName", "用户"));
  ASSERT_TRUE(doc.set_value("Option", "Total", "1"));
  EXPECT_EQ(doc.bytes(), original);

  ASSERT_TRUE(doc.set_value("Connect1", "PassWord", "密码"));
  ASSERT_TRUE(doc.set_value("Connect1", "Note", "😀 beyond GBK"));
  std::string want = original;
  want.insert(want.find("[\x81\x5d]"), "PassWord=\xc3\xdc\xc2\xeb\r\nNote=\x94\x39\xfc\x36 beyond GBK\r\n");
  EXPECT_EQ(doc.bytes(), want);
  EXPECT_EQ(IniDocument(doc.bytes()).value("connect1", "note"), "😀 beyond GBK");
}

// A file is outside input and may be big: reading and writing a section
// of 100,000 keys takes a moment (it took minutes when every step looked
// for the section's end again).
TEST(IniDocument, BigSectionsStayFast) {
  std::string file = "[Option]\r\n";
  for (int i = 0; i < 100000; ++i) file += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const auto start = std::chrono::steady_clock::now();
  IniDocument doc(file);
  EXPECT_EQ(doc.value("Option", "Key99999"), "99999");
  EXPECT_EQ(doc.value("Option", "Missing"), std::nullopt);
  EXPECT_EQ(doc.entries("Option").size(), 100000u);
  ASSERT_TRUE(doc.set_value("Option", "Missing", "now"));
  EXPECT_EQ(doc.value("Option", "Missing"), "now");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
