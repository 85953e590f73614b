#include "transfer/file_record.h"

#include "ftp/nvo_ftp.h"

namespace transfer {

namespace text = platform::text;

namespace {

text::DateTime record_time(std::string_view time_text) {
  text::DateTime time;
  if (auto date = text::parse_datetime(text::left(time_text, 10))) {
    time.year = date->year;
    time.month = date->month;
    time.day = date->day;
  }
  if (auto clock = text::parse_datetime("1900.01.01 " + text::mid(time_text, 12))) {
    time.hour = clock->hour;
    time.minute = clock->minute;
    time.second = clock->second;
  }
  return time;
}

}  // namespace

FileRecord read_file_record(std::string_view record) {
  const std::string_view separator = ftp::kRecordSeparator;
  std::string name, size_text, time_text;
  const std::size_t last = record.rfind(separator);
  const std::size_t middle = (last == std::string_view::npos || last == 0) ? std::string_view::npos
                                                                           : record.rfind(separator, last - 1);
  if (middle == std::string_view::npos) {
    name = ftp::nvo_ftp::uf_cutstring(record, separator, 1);
    size_text = ftp::nvo_ftp::uf_cutstring(record, separator, 2);
    time_text = ftp::nvo_ftp::uf_cutstring(record, separator, 3);
  } else {
    name = record.substr(0, middle);
    size_text = record.substr(middle + 1, last - middle - 1);
    time_text = record.substr(last + 1);
  }
  return {name, text::to_longlong(size_text), record_time(time_text)};
}

}  // namespace transfer
