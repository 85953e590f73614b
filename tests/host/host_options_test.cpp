#include <gtest/gtest.h>

#include "host/host_options.h"

using host::HostOptions;
using host::parse_host_options;

TEST(HostOptions, WindowAndHostVariables) {
  std::string error;
  auto none = parse_host_options({}, error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->window, HostOptions::Window::transfer);

  auto full = parse_host_options({"dial", "--server", "10.0.0.1", "--user", "张三", "--password-stdin"}, error);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->window, HostOptions::Window::dial);
  EXPECT_EQ(full->server, "10.0.0.1");
  EXPECT_EQ(full->user, "张三");
  EXPECT_TRUE(full->password_from_stdin);

  auto upload = parse_host_options({"upload", "张三,科室"}, error);
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->window, HostOptions::Window::upload);
  EXPECT_EQ(upload->parameter, "张三,科室");
  auto download = parse_host_options({"download", "一般文件"}, error);
  ASSERT_TRUE(download);
  EXPECT_EQ(download->window, HostOptions::Window::download);
  EXPECT_EQ(download->parameter, "一般文件");
}

TEST(HostOptions, BadInputIsRefusedWithAReason) {
  struct Case { std::vector<std::string> args; std::string reason; } cases[] = {
      {{"--password", "secret"}, "never taken from the command line"},
      {{"--password=secret"}, "never taken from the command line"},
      {{"--server"}, "needs a value"},
      {{"upload"}, "needs a value"},
      {{"sync", "x"}, "unknown argument: sync"},
      {{"upload", "a,b", "download", "c"}, "unknown argument: download"},
      {{"dial", "dial"}, "unknown argument: dial"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_host_options(c.args, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
  }
}
