// Sorting the rows of a DataStore.
#include <algorithm>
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

// -1, 0 or 1; null before every value.
template <typename T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int32_t DataStore::Sort() {
  if (sort_keys_.empty() || rows_.size() < 2) {
    if (!sort_keys_.empty()) notify([](Observer& o) { o.rows_sorted(); });
    return 1;
  }
  // Text keys are worked out once per row, not once per comparison.
  std::vector<std::vector<std::string>> text_keys(sort_keys_.size());
  for (std::size_t k = 0; k < sort_keys_.size(); ++k) {
    if (columns_[sort_keys_[k].column].type != ColumnType::text) continue;
    text_keys[k].reserve(rows_.size());
    for (const Row& r : rows_) {
      const auto* text = std::get_if<std::string>(&r.cells[sort_keys_[k].column]);
      text_keys[k].push_back(text ? text_sort_key(*text) : std::string());
    }
  }

  auto compare = [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < sort_keys_.size(); ++k) {
      const Value& va = rows_[a].cells[sort_keys_[k].column];
      const Value& vb = rows_[b].cells[sort_keys_[k].column];
      int order = three_way(!is_null(va), !is_null(vb));
      if (order == 0 && !is_null(va)) {
        if (const auto* ta = std::get_if<std::string>(&va)) {
          order = three_way(text_keys[k][a], text_keys[k][b]);
          if (order == 0) order = three_way(*ta, std::get<std::string>(vb));
        } else if (const auto* na = std::get_if<int32_t>(&va)) {
          order = three_way(*na, std::get<int32_t>(vb));
        } else {
          order = three_way(std::get<DateTime>(va), std::get<DateTime>(vb));
        }
      }
      if (order != 0) return sort_keys_[k].descending ? order > 0 : order < 0;
    }
    return false;
  };

  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), compare);

  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  int32_t new_current = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (static_cast<int32_t>(order[i]) + 1 == current_) new_current = static_cast<int32_t>(i) + 1;
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  notify([](Observer& o) { o.rows_sorted(); });
  set_current(new_current);
  return 1;
}

}  // namespace platform::datawindow
