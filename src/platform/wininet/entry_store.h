// The entries of one directory search, held compactly: the names side by
// side in large blocks, everything else in fixed records of 32 bytes, so a
// listing of a million entries takes tens of megabytes, not hundreds, and
// growing it never copies what is already held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/wininet/wininet.h"

namespace platform::wininet {

class EntryStore {
 public:
  // May throw std::bad_alloc; the entries held before stay as they were.
  void add(std::string_view name, bool is_folder, uint64_t size, uint64_t last_write_time, bool time_is_utc);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The entry at index i (< size()), as the search hands it out.
  FindData at(std::size_t i) const;
  // The memory the entries take.
  std::size_t bytes_held() const { return bytes_; }

 private:
  struct Record {
    uint64_t size;
    uint64_t last_write_time;
    const char* name;
    uint32_t name_length;
    uint8_t flags;
  };
  static constexpr std::size_t kRecordsPerBlock = 4096;
  static constexpr std::size_t kNameBlockBytes = 1 << 20;

  const char* keep_name(std::string_view name);

  std::vector<std::unique_ptr<Record[]>> records_;
  std::vector<std::unique_ptr<char[]>> names_;
  char* name_free_ = nullptr;   // the unused end of the last name block
  std::size_t name_left_ = 0;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace platform::wininet
