// Display formats of the list's cells ("[general]", "###",
// "yyyy.mm.dd hh:mm").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datawindow/value.h"

namespace platform::datawindow {

// "[general]" and digit masks ("###", "0", "#,##0") show the plain decimal
// number, with digit groups when the mask has a comma. A mask of only "#"
// still shows 0 as "0", so an empty file reads 0 bytes rather than blank.
std::string format_number(int64_t value, std::string_view mask);

// Date and time masks: yyyy, yy, mm (the month, or the minutes right after
// an hour field), dd, hh (24-hour clock), ss; every other character is
// shown as it is. "[general]" shows "yyyy.mm.dd hh:mm:ss".
std::string format_date_time(const DateTime& time, std::string_view mask);

// A cell through its column's format; null shows as the empty text.
std::string format_value(const Value& value, std::string_view mask);

}  // namespace platform::datawindow
