#include "platform/wininet/reply.h"

#include <gtest/gtest.h>

using namespace platform::wininet;

TEST(Reply, SingleAndMultiLineRepliesInAnyPieces) {
  const std::string stream =
      "220 ready\r\n"
      "211-Features:\r\n"
      " MLST type*;size*;modify*;\r\n"
      "211-not the end\r\n"
      "123 not the end either\r\n"
      " UTF8\r\n"
      "211 End\r\n"
      "257 \"/\" is current\n";
  // Whole, and fed one byte at a time: the same replies.
  for (std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(piece);
    std::vector<Reply> replies;
    ReplyReader reader;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      std::string_view chunk = std::string_view(stream).substr(at, piece);
      while (!chunk.empty()) {
        const std::size_t used = reader.feed(chunk);
        chunk.remove_prefix(used);
        if (reader.state() == ReplyReader::State::complete) {
          replies.push_back(reader.take());
        } else {
          // A reader that takes nothing and has no reply is stuck: feeding it
          // again would loop for ever.
          ASSERT_EQ(reader.state(), ReplyReader::State::reading) << "at byte " << at;
          ASSERT_GT(used, 0u) << "at byte " << at;
        }
      }
    }
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].code, 220);
    EXPECT_EQ(replies[1].code, 211);
    EXPECT_EQ(replies[1].lines.size(), 6u);
    EXPECT_EQ(replies[2].text(), "257 \"/\" is current");
  }
}

TEST(Reply, MalformedAndOversizedRepliesFailTheReader) {
  for (const std::string& bad : std::vector<std::string>{std::string("hello\r\n"), std::string("99 x\r\n"), std::string("600 x\r\n"),
                                std::string("2200 x\r\n"), std::string(ReplyReader::kMaxLine + 10, 'a')}) {
    ReplyReader reader;
    reader.feed(bad);
    EXPECT_EQ(reader.state(), ReplyReader::State::malformed) << bad.substr(0, 20);
  }
  // An endless multi-line reply is cut off at the size limit.
  ReplyReader reader;
  reader.feed("211-start\r\n");
  const std::string line = std::string(100, 'x') + "\r\n";
  for (int i = 0; i < 5000 && reader.state() == ReplyReader::State::reading; ++i) reader.feed(line);
  EXPECT_EQ(reader.state(), ReplyReader::State::malformed);
  // A bare code ends a reply; blank lines between replies are ignored.
  auto replies = read_replies("\r\n200\r\n230-a\r\n230\r\n");
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].code, 200);
  EXPECT_EQ(replies[1].lines.size(), 2u);
}

TEST(Reply, CurrentDirectoryOfA257Reply) {
  struct Case {
    const char* text;
    std::optional<std::string> want;
  } cases[] = {
      {"257 \"/\" is the current directory", "/"},
      {"257 \"/pub/with \"\"quotes\"\"\" here", "/pub/with \"quotes\""},
      {"257 \"/中文 目录\"", "/中文 目录"},
      {"257 \"\"", ""},
      {"257 /unquoted is current", "/unquoted"},
      {"257 \"/no closing quote", std::nullopt},
      {"257 no path at all", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pwd_reply(c.text), c.want) << c.text;
}

TEST(Reply, PassiveReplies) {
  EXPECT_EQ(parse_epsv_reply("229 Entering Extended Passive Mode (|||6446|)"), 6446);
  EXPECT_EQ(parse_epsv_reply("229 ok (!!!1024!)"), 1024);
  for (const char* bad : {"229 (|||0|)", "229 (|||70000|)", "229 (|||x|)", "229 (||6446|)", "229 nothing",
                          "229 (|||6446|"}) {
    EXPECT_FALSE(parse_epsv_reply(bad)) << bad;
  }
  auto p = parse_pasv_reply("227 Entering Passive Mode (10,1,2,3,19,137).");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->address, (std::array<uint8_t, 4>{10, 1, 2, 3}));
  EXPECT_EQ(p->port, 19 * 256 + 137);
  EXPECT_TRUE(parse_pasv_reply("227 =127,0,0,1,4,1"));
  for (const char* bad : {"227 (1,2,3,4,5)", "227 (256,1,1,1,1,1)", "227 (1,2,3,4,0,0)", "227 none"}) {
    EXPECT_FALSE(parse_pasv_reply(bad)) << bad;
  }
}

// The size a RETR's preliminary reply announces, in the forms servers write.
TEST(Reply, AnnouncedSizeOfATransfer) {
  EXPECT_EQ(parse_announced_size("150 Opening BINARY mode data connection for a (1234 bytes)."), 1234u);
  EXPECT_EQ(parse_announced_size("150 Opening BINARY mode data connection for x (y) (0 bytes)"), 0u);
  EXPECT_EQ(parse_announced_size("150 Opening data connection (18446744073709551615 bytes)"),
            18446744073709551615u);
  for (const char* none : {"150 File status okay. About to open data connection.", "150 4096.0 kbytes to download",
                           "150 (12 kbytes)", "150 ( 12 bytes)", "150 (12bytes)", "150 (1,234 bytes)", "150 12 bytes",
                           "150 (18446744073709551616 bytes)", "150 ( bytes)"}) {
    EXPECT_FALSE(parse_announced_size(none)) << none;
  }
}

TEST(Reply, Features) {
  auto replies = read_replies(
      "211-Features:\r\n EPRT\r\n MLST type*;size*;modify*;\r\n utf8\r\n211 End\r\n"
      "500 FEAT not understood\r\n");
  ASSERT_EQ(replies.size(), 2u);
  auto features = parse_feat_reply(replies[0]);
  EXPECT_EQ(features.size(), 3u);
  EXPECT_EQ(features["MLST"], "type*;size*;modify*;");
  EXPECT_TRUE(features.count("UTF8"));
  EXPECT_TRUE(parse_feat_reply(replies[1]).empty());
}
