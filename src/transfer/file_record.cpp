#include "transfer/file_record.h"

#include <optional>

#include "ftp/nvo_ftp.h"

namespace transfer {

namespace text = platform::text;

namespace {

// "yyyy.mm.dd hh:mm:ss" exactly, as the record writer writes it: read in
// place, without the text copies the general reading makes for each part.
std::optional<text::DateTime> written_time(std::string_view t) {
  if (t.size() != 19 || t[4] != '.' || t[7] != '.' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  bool digits = true;
  const auto number = [&](std::size_t at, std::size_t length) {
    int v = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      digits = digits && t[i] >= '0' && t[i] <= '9';
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  const text::DateTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  if (!digits || !text::is_valid_date(time.year, time.month, time.day) || time.hour > 23 || time.minute > 59 ||
      time.second > 59)
    return std::nullopt;
  return time;
}

text::DateTime record_time(std::string_view time_text) {
  if (auto written = written_time(time_text)) return *written;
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
  std::string name;
  std::string_view size_text, time_text;
  std::string cut_size, cut_time;
  const std::size_t last = record.rfind(separator);
  const std::size_t middle = (last == std::string_view::npos || last == 0) ? std::string_view::npos
                                                                           : record.rfind(separator, last - 1);
  if (middle == std::string_view::npos) {
    name = ftp::nvo_ftp::uf_cutstring(record, separator, 1);
    cut_size = ftp::nvo_ftp::uf_cutstring(record, separator, 2);
    cut_time = ftp::nvo_ftp::uf_cutstring(record, separator, 3);
    size_text = cut_size;
    time_text = cut_time;
  } else {
    name = record.substr(0, middle);
    size_text = record.substr(middle + 1, last - middle - 1);
    time_text = record.substr(last + 1);
  }
  return {std::move(name), text::to_longlong(size_text), record_time(time_text)};
}

}  // namespace transfer
