#include "platform/datawindow/d_display_file.h"

#include "platform/datawindow/datastore.h"
#include "platform/datawindow/display_format.h"

namespace platform::datawindow {

namespace {

// -1 in the size marks a folder and the "." and ".." rows. A null size is
// not -1: a condition on null is not met.
bool is_folder_row(const DataStore& rows, int32_t row) {
  return !rows.IsItemNull(row, "filesize") && rows.GetItemNumber(row, "filesize") == -1;
}

std::string size_text(const DataStore& rows, int32_t row) {
  if (is_folder_row(rows, row)) return "文件夹";
  return format_value(rows.GetItemValue(row, "filesize"), "###");
}

int32_t row_colour(const DataStore& rows, int32_t row) {
  return is_folder_row(rows, row) ? colour_red : colour_black;
}

Layout build() {
  Layout l;
  l.name = "d_display_file";
  l.background = colour_white;
  l.header = {68, colour_transparent};
  l.detail = {68, colour_transparent};
  l.summary = {0, colour_transparent};
  l.footer = {0, colour_transparent};
  l.font = {"宋体", -9, 400, 134};
  l.columns = {{"filename", ColumnType::text},
               {"filesize", ColumnType::long_number},
               {"filetime", ColumnType::date_time}};

  l.captions = {
      {"filename_t", "名称", {9, 8, 1998, 56}, Alignment::centre, colour_black, colour_white},
      {"filesize_t", "大小", {2016, 8, 590, 56}, Alignment::right, colour_black, colour_white},
      {"filetime_t", "修改时间", {2615, 8, 448, 56}, Alignment::centre, colour_black, colour_white},
  };

  const std::string colour_expression = "if( filesize = -1 ,rgb(255,0,0),rgb(0,0,0))";
  Cell name;
  name.column = "filename";
  name.rect = {9, 0, 1998, 64};
  name.alignment = Alignment::left;
  name.format = "[general]";
  name.background = colour_transparent;
  name.tab_order = 10;

  Cell size;
  size.column = "filesize";
  size.rect = {2016, 0, 590, 64};
  size.alignment = Alignment::right;
  size.format = "[general]";
  size.background = colour_transparent;
  size.tab_order = 20;
  size.text_rule = size_text;
  size.text_expression = "if( filesize = -1 ,'文件夹','###')";

  Cell time;
  time.column = "filetime";
  time.rect = {2615, 0, 448, 64};
  time.alignment = Alignment::left;
  time.format = "yyyy.mm.dd hh:mm";
  time.background = colour_white;
  time.tab_order = 30;

  for (Cell* c : {&name, &size, &time}) {
    c->colour_rule = row_colour;
    c->colour_expression = colour_expression;
  }
  l.cells = {name, size, time};
  return l;
}

}  // namespace

const Layout& d_display_file() {
  static const Layout layout = build();
  return layout;
}

}  // namespace platform::datawindow
