#include "platform/datawindow/display_format.h"

#include <cstdio>

namespace platform::datawindow {

namespace {

std::string two_digits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

}  // namespace

std::string format_number(int64_t value, std::string_view mask) {
  std::string digits = std::to_string(value);
  if (mask.find(',') == std::string_view::npos) return digits;
  const bool negative = value < 0;
  if (negative) digits.erase(0, 1);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return negative ? "-" + grouped : grouped;
}

std::string format_date_time(const DateTime& time, std::string_view mask) {
  if (mask == "[general]") mask = "yyyy.mm.dd hh:mm:ss";
  std::string out;
  bool after_hour = false;  // "mm" right after an hour field means minutes
  for (std::size_t i = 0; i < mask.size();) {
    const std::string_view rest = mask.substr(i);
    if (rest.starts_with("yyyy")) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%04d", time.year);
      out += buffer;
      i += 4;
      after_hour = false;
    } else if (rest.starts_with("yy")) {
      out += two_digits(time.year % 100);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("mm")) {
      out += two_digits(after_hour ? time.minute : time.month);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("dd")) {
      out += two_digits(time.day);
      i += 2;
      after_hour = false;
    } else if (rest.starts_with("hh")) {
      out += two_digits(time.hour);
      i += 2;
      after_hour = true;
    } else if (rest.starts_with("ss")) {
      out += two_digits(time.second);
      i += 2;
      after_hour = false;
    } else {
      out += mask[i];  // separators keep the hour context: "hh:mm"
      ++i;
    }
  }
  return out;
}

std::string format_value(const Value& value, std::string_view mask) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&value)) return format_number(*number, mask);
  if (const auto* time = std::get_if<DateTime>(&value)) return format_date_time(*time, mask);
  return std::string();
}

}  // namespace platform::datawindow
