// The telephone number filter of a dial, as one table: what a dialling
// string may hold, and what could change the connect line or chat script.
#include <gtest/gtest.h>

#include <string>

#include "platform/ras/pppd_command.h"

using platform::ras::detail::is_dialling_number;

TEST(DiallingNumber, UsualDiallingCharactersInEitherCasePassAndScriptCharactersDoNot) {
  struct Case {
    std::string number;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},
      {"5551234", true},
      {"+86 (010) 1234-5678", true},
      {"9,,5551234", true},
      {"9W5551234", true},
      {"9w5551234", true},
      {"P5551234", true},
      {"p5551234", true},
      {"T5551234", true},
      {"t5551234", true},
      {"*70,5551234#", true},
      {"5551234!", true},
      {"9@5551234", true},
      {"010.1234.5678", true},
      {"555\"", false},
      {"555'", false},
      {"555\\T", false},
      {"555$TELEPHONE", false},
      {"555`id`", false},
      {"555$(id)", false},
      {"555^M", false},
      {"555;reboot", false},
      {"555|cat", false},
      {"555&", false},
      {"555>x", false},
      {"555\n1", false},
      {"555\r", false},
      {"555\t1", false},
      {std::string("555\0" "1", 5), false},
      {"555\x7f", false},
      {"abc", false},
      {"555x", false},
      {"５５５", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_dialling_number(c.number), c.accepted) << c.number;
}
