#include <gtest/gtest.h>

#include "file_rows.h"

using namespace platform::datawindow;
using namespace test_rows;

TEST(DisplayFileLayout, CaptionsAndCellsSitWhereTheDesignPutsThem) {
  const Layout& l = d_display_file();
  EXPECT_EQ(l.header.height, 68);
  EXPECT_EQ(l.detail.height, 68);
  EXPECT_EQ(l.background, colour_white);
  EXPECT_EQ(l.font.face, "宋体");
  struct Case { const char* column; const char* caption; int x; int width; Alignment caption_align, cell_align; } cases[] = {
      {"filename", "名称", 9, 1998, Alignment::centre, Alignment::left},
      {"filesize", "大小", 2016, 590, Alignment::right, Alignment::right},
      {"filetime", "修改时间", 2615, 448, Alignment::centre, Alignment::left},
  };
  for (const auto& c : cases) {
    const Caption* cap = l.caption(std::string(c.column) + "_t");
    const Cell* cell = l.cell(c.column);
    ASSERT_TRUE(cap && cell) << c.column;
    EXPECT_EQ(cap->text, c.caption);
    EXPECT_EQ(cap->rect.x, c.x);
    EXPECT_EQ(cap->rect.width, c.width);
    EXPECT_EQ(cap->rect.y, 8);
    EXPECT_EQ(cap->rect.height, 56);
    EXPECT_EQ(cap->alignment, c.caption_align);
    EXPECT_EQ(cell->rect.x, c.x);
    EXPECT_EQ(cell->rect.width, c.width);
    EXPECT_EQ(cell->rect.height, 64);
    EXPECT_EQ(cell->alignment, c.cell_align);
  }
  EXPECT_EQ(l.cell("filetime")->format, "yyyy.mm.dd hh:mm");
  EXPECT_EQ(l.cell("filetime")->background, colour_white);
}

TEST(DisplayFileLayout, SizeTextAndColourFollowTheRow) {
  DataWindow dw{d_display_file()};
  const DateTime t{2024, 5, 3, 14, 7, 9};
  append(dw, {{"report.txt", 1234, t}, {"sub", -1, t}, {".", -1}, {"..", -1}, {"empty.txt", 0, t},
              {"big.bin", 2147483647, t}, {"odd", -2, t}});
  dw.InsertRow(0);  // a row nobody filled
  struct Case { int32_t row; const char* name; const char* size; const char* time; int32_t colour; } cases[] = {
      {1, "report.txt", "1234", "2024.05.03 14:07", colour_black},
      {2, "sub", "文件夹", "2024.05.03 14:07", colour_red},
      {3, ".", "文件夹", "", colour_red},
      {4, "..", "文件夹", "", colour_red},
      {5, "empty.txt", "0", "2024.05.03 14:07", colour_black},
      {6, "big.bin", "2147483647", "2024.05.03 14:07", colour_black},
      {7, "odd", "-2", "2024.05.03 14:07", colour_black},
      {8, "", "", "", colour_black},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dw.display_text(c.row, "filename"), c.name) << c.row;
    EXPECT_EQ(dw.display_text(c.row, "filesize"), c.size) << c.row;
    EXPECT_EQ(dw.display_text(c.row, "filetime"), c.time) << c.row;
    for (const char* col : {"filename", "filesize", "filetime"})
      EXPECT_EQ(dw.text_colour(c.row, col), c.colour) << c.row << " " << col;
  }
  EXPECT_EQ(dw.display_text(9, "filename"), "");
  EXPECT_EQ(dw.display_text(1, "nosuch"), "");
}

TEST(DisplayFileLayout, HitTestingFindsCaptionsCellsAndRows) {
  DataWindow dw{d_display_file()};
  append(dw, {{"a", 1}, {"b", 2}, {"c", 3}});
  const std::string none(no_object_name);
  struct Case { int x, y; int32_t row; std::string object; } cases[] = {
      {9, 8, 0, "filename_t"},
      {2006, 63, 0, "filename_t"},
      {2016, 30, 0, "filesize_t"},
      {3062, 30, 0, "filetime_t"},
      {5, 30, 0, none},      // left of the first caption
      {2010, 30, 0, none},   // between two captions
      {100, 4, 0, none},     // above the captions
      {100, 66, 0, none},    // below them, still the header
      {3063, 30, 0, none},   // right of the last caption
      {100, 68, 1, "filename"},
      {2100, 100, 1, "filesize"},
      {2700, 131, 1, "filetime"},
      {100, 133, 1, none},   // the gap under a cell still belongs to its row
      {100, 136, 2, "filename"},
      {100, 68 + 2 * 68 + 10, 3, "filename"},
      {100, 68 + 3 * 68 + 10, 0, none},  // below the last row
      {4000, 100, 1, none},  // right of every cell
      {-1, 100, 0, none},
  };
  for (const auto& c : cases) {
    const HitTest hit = dw.hit_test(c.x, c.y);
    EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(hit.object, c.object) << c.x << "," << c.y;
  }
}

TEST(DisplayFileLayout, HitTestingFollowsScrolling) {
  DataWindow dw{d_display_file()};
  append(dw, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
  dw.set_top_row(3);
  EXPECT_EQ(dw.hit_test(100, 70).row, 3);
  EXPECT_EQ(dw.hit_test(100, 140).row, 4);
  EXPECT_EQ(dw.hit_test(100, 210).row, 0);
  EXPECT_EQ(dw.hit_test(100, 30).object, "filename_t") << "the header does not scroll away";
  dw.set_x_offset(2000);
  EXPECT_EQ(dw.hit_test(100, 70).object, "filesize");
  EXPECT_EQ(dw.hit_test(100, 30).object, "filesize_t");
}

TEST(DisplayFileLayout, AClickIsRemembered) {
  DataWindow dw{d_display_file()};
  append(dw, {{"a", 1}, {"b", 2}});
  EXPECT_EQ(dw.GetClickedRow(), 0);
  dw.click_at(2100, 140);
  EXPECT_EQ(dw.GetClickedRow(), 2);
  EXPECT_EQ(dw.clicked_object_name(), "filesize");
  dw.click_at(2100, 20);
  EXPECT_EQ(dw.GetClickedRow(), 0);
  EXPECT_EQ(dw.clicked_object_name(), "filesize_t");
}
