// The search conditions the windows hand to Find: a column compared with
// a literal, "filename = '" + name + "'".
//
// The windows put file names into the expression as they are, without
// escaping, so a name may itself hold quotes. The literal therefore runs
// from the quote that opens it to the LAST quote of the expression, and
// everything between is taken as plain characters: "filename = 'it's.txt'"
// looks for the name it's.txt, and "filename = '' or '1'='1'" looks for
// the name "' or '1'='1". Nothing inside the literal is interpreted (no
// escapes, no wildcards, no operators), so no name can change what the
// search does. A long column may also be compared with a whole number.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/datawindow/value.h"

namespace platform::datawindow {

struct FindCondition {
  int column = 0;  // 0-based
  Value literal;   // a text for a text column, a number for a long column
};

// nullopt for anything that is not such a comparison, for an unknown
// column, and for a literal of the wrong kind for its column.
std::optional<FindCondition> parse_find_expression(std::string_view expression,
                                                   const std::vector<ColumnDef>& columns);

}  // namespace platform::datawindow
