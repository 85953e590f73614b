#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "in_temp_folder.h"
#include "ini/reading_rule.h"
#include "platform/profile/profile.h"
#include "platform/text/text.h"
#include "support/file_writes.h"
#include "support/processes_at_once.h"

using ftp::nvo_ftp;
using test_support::read_file;
using test_support::write_file;

class ReadIni : public InTempFolder {
 protected:
  nvo_ftp n_ftp;
};

TEST_F(ReadIni, MissingFileGetsTheDefaultWrittenThenKeepsTheStoredValue) {
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Option", "Total", "1"), "1");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "[Option]\r\nTotal=1\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "Ftp.Dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  write_file(dir_ / "Ftp.Dat", "[Option]\r\nTotal=3\r\n");
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "option", "TOTAL", "1"), "3");
  EXPECT_TRUE(box_texts().empty());
}

TEST_F(ReadIni, EmptyValueIsKeptAndSentinelValueIsReplaced) {
  const std::string before = "; kept\r\n[Connect1]\r\nUserName=\r\nPassWord=Tarvo_Value\r\n";
  write_file(dir_ / "Ftp.Dat", before);
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect1", "UserName", "user"), "");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), before);
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect1", "PassWord", "kimo"), "kimo");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "; kept\r\n[Connect1]\r\nUserName=\r\nPassWord=kimo\r\n");
}

TEST_F(ReadIni, FileThatCannotBeCreatedShowsTheBoxOncePerCall) {
  // A name below a regular file can never be created, not even by root.
  write_file(dir_ / "plain", "x");
  EXPECT_EQ(n_ftp.uf_readini("plain\\Ftp.Dat", "Option", "Total", "1"), "");
  EXPECT_EQ(n_ftp.uf_readini("plain\\Ftp.Dat", "Option", "Total", "1"), "");
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"文件不能被创建，请与管理员联系。", "文件不能被创建，请与管理员联系。"}));
  EXPECT_EQ(platform::runtime::runtime().boxes.last()->title, "提示");
}

TEST_F(ReadIni, GbkFileFromTheOldSystemReadsAndWritesBackByteForByte) {
  // Written as the original system writes it: GBK bytes, CR LF lines.
  const std::string gbk_user = platform::text::utf8_to_gb18030("张三").value();
  const std::string before = "[Option]\r\nTotal=1\r\nDefaultIndex=1\r\n[Connect1]\r\nServerName=10.1.1.1\r\nUserName=" +
                             gbk_user + "\r\nPort=21\r\n";
  write_file(dir_ / "Ftp.Dat", before);
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect1", "UserName", "user"), "张三");
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect1", "PassWord", "kimo"), "kimo");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), before + "PassWord=kimo\r\n");
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect2", "UserName", "李四"), "李四");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), before + "PassWord=kimo\r\n\r\n[Connect2]\r\nUserName=" +
                                             platform::text::utf8_to_gb18030("李四").value() + "\r\n");
}

TEST_F(ReadIni, TypedTextCanNeverAddALine) {
  EXPECT_EQ(n_ftp.uf_readini("Ftp.Dat", "Connect1", "UserName", "x\r\n[Option]\r\nTotal=9"),
            "x\r\n[Option]\r\nTotal=9");
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "");
}

namespace {

struct Read {
  const char* section;
  const char* key;
  const char* default_value;
};

// The rule as it is written, one key at a time, on the profile functions.
std::string read_key_by_key(const Read& r) {
  std::string value = platform::profile::get_profile_string("Ftp.Dat", r.section, r.key, "Tarvo_Value");
  if (value != "Tarvo_Value") return value;
  platform::profile::set_profile_string("Ftp.Dat", r.section, r.key, r.default_value);
  return r.default_value;
}

}  // namespace

// Many reads of one file: the file is written back once, and holds what
// the same reads made key by key leave in it, for files of every shape.
TEST_F(ReadIni, ManyReadsWriteTheFileOnceAndLeaveWhatKeyByKeyReadsLeave) {
  const std::vector<Read> reads = {
      {"Option", "Total", "1"},         {"Option", "DefaultIndex", "1"}, {"Connect1", "ServerName", "127.0.0.1"},
      {"Connect1", "UserName", "user"}, {"Connect2", "ServerName", "a"}, {"Connect2", "UserName", "用户"},
      {"Connect1", "PassWord", "kimo"}, {"Option", "Later", "x"},        {"connect2", "username", "again"},
      {"Connect3", "Port", "21"},       {"Connect1", "Port", "21"},
  };
  const std::string gbk_user = platform::text::utf8_to_gb18030("张三").value();
  const std::vector<std::string> files = {
      "",
      "[Option]\r\nTotal=3\r\n",
      "[Option]\nTotal=3",  // no line end after the last line
      "; kept\r\n[Option]\r\nTotal=3\r\n\r\n[Connect1]\r\nUserName=" + gbk_user + "\r\nPassWord=Tarvo_Value\r\n",
      "[Connect2]\r\nServerName=b\r\n\r\n[Option]\r\nTotal=2\r\nDefaultIndex=2\r\n; end\r\n\r\n",
      "[Option]\r\nTotal=1\r\nDefaultIndex=1\r\n[Connect1]\r\nServerName=s\r\nUserName=u\r\nPassWord=p\r\nPort=1\r\n"
      "[Connect2]\r\nServerName=s\r\nUserName=u\r\n[Connect3]\r\nPort=2\r\n",
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    write_file(dir_ / "Ftp.Dat", files[i]);
    std::vector<std::string> expected_values;
    for (const Read& r : reads) expected_values.push_back(read_key_by_key(r));
    const std::string expected_file = read_file(dir_ / "Ftp.Dat");

    write_file(dir_ / "Ftp.Dat", files[i]);
    test_support::FileWrites writes(dir_.path(), "Ftp.Dat");
    std::vector<std::string> values;
    {
      ini::IniReading ini("Ftp.Dat");
      for (const Read& r : reads) values.push_back(ini.read(r.section, r.key, r.default_value));
      EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), files[i]) << "nothing is written before the end";
    }
    EXPECT_EQ(values, expected_values);
    EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), expected_file);
    EXPECT_EQ(writes.count(), 1);
  }

  // A file that already holds every key is not written at all.
  test_support::FileWrites writes(dir_.path(), "Ftp.Dat");
  {
    ini::IniReading ini("Ftp.Dat");
    for (const Read& r : reads) ini.read(r.section, r.key, r.default_value);
  }
  EXPECT_EQ(writes.count(), 0);
  EXPECT_TRUE(box_texts().empty());
}

// Someone else writes the file between the read and the write back: both
// their key and the defaults are in the file afterwards.
TEST_F(ReadIni, AKeyWrittenMeanwhileIsKept) {
  write_file(dir_ / "Ftp.Dat", "[Option]\r\nTotal=1\r\n");
  {
    ini::IniReading ini("Ftp.Dat");
    EXPECT_EQ(ini.read("Option", "DefaultIndex", "1"), "1");
    platform::profile::set_profile_string("Ftp.Dat", "Connect1", "Port", "2121");
  }
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "[Option]\r\nTotal=1\r\nDefaultIndex=1\r\n\r\n[Connect1]\r\nPort=2121\r\n");
}

// A key the rule filled in with its default that someone else has written
// meanwhile keeps their value: the fill-in came first, their write after it.
// (Written over, Total would fall back to "1" and lose their entry.)
TEST_F(ReadIni, AKeyFilledInThatSomeoneWroteMeanwhileKeepsTheirValue) {
  write_file(dir_ / "Ftp.Dat", "[Option]\r\nDefaultIndex=1\r\n");
  {
    ini::IniReading ini("Ftp.Dat");
    EXPECT_EQ(ini.read("Option", "Total", "1"), "1");
    EXPECT_EQ(ini.read("Connect1", "Port", "21"), "21");
    platform::profile::set_profile_string("Ftp.Dat", "Option", "Total", "2");
  }
  EXPECT_EQ(read_file(dir_ / "Ftp.Dat"), "[Option]\r\nDefaultIndex=1\r\nTotal=2\r\n\r\n[Connect1]\r\nPort=21\r\n");
}

// Two processes fill in the keys of a section each, in one file at the same
// time, a key at a time as the session object reads them: every key of both
// is in the file afterwards, each once. Where the file is missing at first,
// both create it: the one that comes second finds it made.
TEST_F(ReadIni, TwoProcessesFillingInKeysOfTheirOwnSectionsLoseNone) {
  constexpr int kKeys = 150;
  const auto key = [](int k) { return "Key" + std::to_string(k); };
  const auto value = [](int process, int k) { return std::to_string(process) + "-" + std::to_string(k); };
  const auto section = [](int process) { return "Connect" + std::to_string(process + 1); };
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "the file exists" : "no file yet");
    std::filesystem::remove(dir_ / "Ftp.Dat");
    if (exists) write_file(dir_ / "Ftp.Dat", "[Option]\r\nTotal=2\r\n");
    const std::vector<int> codes = test_support::run_at_once(2, [&](int process) {
      nvo_ftp own;
      for (int k = 1; k <= kKeys; ++k) {
        if (own.uf_readini("Ftp.Dat", section(process), key(k), value(process, k)) != value(process, k)) return 1;
      }
      return platform::runtime::runtime().boxes.shown().empty() ? 0 : 2;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "1: a read gave another value, 2: a box was shown";

    const std::string file = read_file(dir_ / "Ftp.Dat");
    int lost = 0;
    for (int process = 0; process < 2; ++process) {
      for (int k = 1; k <= kKeys; ++k) {
        lost += platform::profile::get_profile_string("Ftp.Dat", section(process), key(k), "") != value(process, k);
      }
      const std::string header = "[" + section(process) + "]";
      EXPECT_EQ(file.find(header), file.rfind(header)) << header << " appears more than once";
    }
    EXPECT_EQ(lost, 0) << "of " << 2 * kKeys << " keys";
  }
}
