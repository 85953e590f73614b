// A file pane's rows for the tests: name, size (-1 for a folder) and an
// optional time, appended as the windows append them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/datawindow/d_display_file.h"
#include "platform/datawindow/datawindow.h"

namespace test_rows {

using platform::datawindow::DataWindow;
using platform::datawindow::DateTime;

struct FileRow {
  FileRow(std::string n, int32_t s, std::optional<DateTime> t = std::nullopt)
      : name(std::move(n)), size(s), time(t) {}
  std::string name;
  int32_t size;
  std::optional<DateTime> time;
};

inline void append(DataWindow& dw, const std::vector<FileRow>& rows) {
  for (const FileRow& r : rows) {
    const int32_t row = dw.InsertRow(0);
    dw.SetItem(row, "filename", r.name);
    dw.SetItem(row, "filesize", r.size);
    if (r.time) dw.SetItem(row, "filetime", *r.time);
  }
}

inline std::vector<std::string> names(const DataWindow& dw) {
  std::vector<std::string> out;
  for (int32_t row = 1; row <= dw.RowCount(); ++row) out.push_back(dw.GetItemString(row, "filename"));
  return out;
}

inline std::vector<int32_t> selected_rows(const DataWindow& dw) {
  std::vector<int32_t> out;
  for (int32_t row = dw.GetSelectedRow(0); row > 0; row = dw.GetSelectedRow(row)) out.push_back(row);
  return out;
}

}  // namespace test_rows
