// The texts of error codes and connection states, and the dial-event
// message's number.
#include <gtest/gtest.h>

#include <string>

#include "dialup/n_ras_pro.h"
#include "platform/runtime/runtime.h"

namespace rt = platform::runtime;
using dialup::n_ras_pro;

namespace {

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::runtime().reset();
    dialog.set_title("947");
    ras.of_getmessagenr(dialog);
  }
  static std::string error_line(int code) { return "\n错误代码: " + std::to_string(code) + "。\n\n"; }

  rt::Window dialog{{.name = "qd_phone"}};
  n_ras_pro ras;
};

TEST_F(Texts, ErrorTextIsTheErrorLineThenTheCodesText) {
  const struct {
    int16_t code;
    std::string text;
  } cases[] = {
      {600, "计算机配置错误：端口状态未知，"},
      {602, "端口已经打开, 请重新启动计算机"},
      {621, "计算机配置错误：电话号码无效"},
      {625, "计算机配置错误：电话号码无效"},
      {622, "计算机配置错误：电话号码本无效"},
      {624, "计算机配置错误：电话号码本无效"},
      {640, "Netbios 错误"},
      {655, "系统错误。没有找到消息的宏指令"},
      {656, "系统错误。没有找到消息的宏指令"},
      {691, "口令验证失败，请再试一次或与系统管理员联系"},
      {715, "计算机配置错误：X.25检测出错"},
      {721, "没有可用的ISDN线路"},
      // Codes without a text of their own give the error line alone.
      {599, ""},
      {722, ""},
      {8, ""},
      {1042, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ras.of_errortext(c.code), error_line(c.code) + c.text) << c.code;
}

TEST_F(Texts, EveryCodeFrom600To721HasItsOwnText) {
  for (int16_t code = 600; code <= 721; ++code) {
    EXPECT_GT(ras.of_errortext(code).size(), error_line(code).size()) << code;
  }
}

TEST_F(Texts, MissingEntryTextNamesTheCurrentTitleTwice) {
  const auto expected = [&](const std::string& title) {
    return error_line(623) + "你需要在拨号网络中建立一个必须叫【" + title + "】的拨号连接！\n\n" +
           "< 注意！！对方计算机的名称一定要叫【" + title + "】！！ >\n\n" + "现在就创建这个拨号连接吗？";
  };
  EXPECT_EQ(ras.of_errortext(623), expected("947"));
  dialog.set_title("拨号上网");
  EXPECT_EQ(ras.of_errortext(623), expected("拨号上网")) << "the title is read anew at every call";
  EXPECT_EQ(ras.of_errortext(623).find('\r'), std::string::npos);
}

TEST(StatusText, StatesAndTheRest) {
  const struct {
    int16_t state;
    const char* text;
  } cases[] = {
      {0, "正在打开端口..."},  {1, "端口已经打开!"},          {2, "正在连接..."},
      {3, "设备已经连接!"},    {4, "所有设备已经连接!"},      {5, "正在验证用户名和密码..."},
      {12, "Ack验证..."},      {14, "用户名和密码验证成功，请等待..."},
      {17, "等待回拨..."},     {8192, "已经连接上了！"},      {18, "......"},
      {4096, "......"},        {8193, "......"},             {-1, "......"},
  };
  for (const auto& c : cases) EXPECT_EQ(n_ras_pro::of_statustext(c.state), c.text) << c.state;
}

TEST(DialEventMessage, RegisteredOnceAndFallsBackTo52429) {
  rt::runtime().reset();
  n_ras_pro ras;
  const uint16_t number = ras.of_getmessagenr();
  EXPECT_GE(number, 0xC000);
  EXPECT_EQ(ras.of_getmessagenr(), number) << "the same name gives the same number";

  // Once the runtime has no numbers left, its registration gives 0.
  rt::runtime().reset();
  for (int i = 0; rt::register_window_message("filler" + std::to_string(i)) != 0; ++i) {
  }
  EXPECT_EQ(ras.of_getmessagenr(), 52429);
  rt::runtime().reset();
}

}  // namespace
