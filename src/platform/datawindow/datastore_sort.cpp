// Sorting the rows of a DataStore.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "platform/datawindow/datastore.h"

namespace platform::datawindow {

int32_t DataStore::SetSort(std::string_view order) {
  auto keys = parse_sort_order(order, columns_);
  if (!keys) return -1;
  sort_keys_ = std::move(*keys);
  return 1;
}

namespace {

// One sort key's values, pulled out of the rows into one array so the
// comparisons stay in a small, contiguous piece of memory.
struct KeyColumn {
  bool descending = false;
  bool is_text = false;
  std::vector<int64_t> numbers;  // long and date-time; null is the lowest value
  std::vector<std::string> texts;         // collation keys
  std::vector<uint64_t> prefixes;         // their first 8 bytes, compared before the keys themselves
  std::vector<const std::string*> exact;  // the texts themselves; nullptr for null
};

constexpr int64_t null_number = std::numeric_limits<int64_t>::min();

// The first 8 bytes of a collation key as one number that orders as the
// bytes do (shorter keys padded with 0), so most comparisons never leave
// the contiguous array: comparing the keys themselves chases a pointer
// per text, and with 100,000 rows those cache misses dominate the sort.
uint64_t key_prefix(const std::string& key) {
  uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  }
  return prefix;
}

int64_t time_number(const DateTime& t) {
  return ((((int64_t{t.year} * 100 + t.month) * 100 + t.day) * 100 + t.hour) * 100 + t.minute) * 100 +
         t.second;
}

}  // namespace

int32_t DataStore::Sort() {
  if (sort_keys_.empty()) return 1;
  const std::size_t n = rows_.size();

  std::vector<KeyColumn> keys(sort_keys_.size());
  for (std::size_t k = 0; k < sort_keys_.size(); ++k) {
    KeyColumn& key = keys[k];
    const int column = sort_keys_[k].column;
    key.descending = sort_keys_[k].descending;
    key.is_text = columns_[column].type == ColumnType::text;
    if (key.is_text) {
      key.texts.reserve(n);
      key.prefixes.reserve(n);
      key.exact.reserve(n);
      for (const Row& r : rows_) {
        const auto* text = std::get_if<std::string>(&r.cells[column]);
        key.texts.push_back(text ? text_sort_key(*text) : std::string());
        key.prefixes.push_back(key_prefix(key.texts.back()));
        key.exact.push_back(text);
      }
    } else {
      key.numbers.reserve(n);
      for (const Row& r : rows_) {
        const Value& v = r.cells[column];
        if (const auto* number = std::get_if<int64_t>(&v)) key.numbers.push_back(*number);
        else if (const auto* time = std::get_if<DateTime>(&v)) key.numbers.push_back(time_number(*time));
        else key.numbers.push_back(null_number);
      }
    }
  }

  auto before = [&keys](uint32_t a, uint32_t b) {
    for (const KeyColumn& key : keys) {
      int order;
      if (key.is_text) {
        const std::string* ta = key.exact[a];
        const std::string* tb = key.exact[b];
        if (!ta || !tb) order = (ta != nullptr) - (tb != nullptr);
        else if (key.prefixes[a] != key.prefixes[b]) order = key.prefixes[a] < key.prefixes[b] ? -1 : 1;
        else order = key.texts[a].compare(key.texts[b]);
        // Texts that differ only in case are ordered by their exact bytes.
        if (order == 0 && ta && tb) order = ta->compare(*tb);
      } else {
        order = key.numbers[a] < key.numbers[b] ? -1 : (key.numbers[a] > key.numbers[b] ? 1 : 0);
      }
      if (order != 0) return key.descending ? order > 0 : order < 0;
    }
    return false;
  };

  std::vector<uint32_t> order(n);
  std::iota(order.begin(), order.end(), uint32_t{0});
  std::stable_sort(order.begin(), order.end(), before);

  std::vector<Row> sorted;
  sorted.reserve(n);
  int32_t new_current = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<int32_t>(order[i]) + 1 == current_) new_current = static_cast<int32_t>(i) + 1;
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  notify([](Observer& o) { o.rows_sorted(); });
  set_current(new_current);
  return 1;
}

}  // namespace platform::datawindow
