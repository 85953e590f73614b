#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ftp/nvo_ftp.h"
#include "in_temp_folder.h"
#include "platform/text/text.h"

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
