#include "platform/wininet/entry_store.h"

#include <cstring>

namespace platform::wininet {

namespace {
constexpr uint8_t kFolder = 1;
constexpr uint8_t kTimeIsUtc = 2;
}  // namespace

const char* EntryStore::keep_name(std::string_view name) {
  if (name.size() > name_left_) {
    // A name longer than a block gets a block of its own; the free end of
    // the current block stays in use for the names after it.
    const std::size_t block = std::max(kNameBlockBytes, name.size());
    names_.reserve(names_.size() + 1);
    names_.push_back(std::make_unique_for_overwrite<char[]>(block));
    bytes_ += block;
    if (block > kNameBlockBytes) {
      std::memcpy(names_.back().get(), name.data(), name.size());
      return names_.back().get();
    }
    name_free_ = names_.back().get();
    name_left_ = block;
  }
  char* at = name_free_;
  std::memcpy(at, name.data(), name.size());
  name_free_ += name.size();
  name_left_ -= name.size();
  return at;
}

void EntryStore::add(std::string_view name, bool is_folder, uint64_t size, uint64_t last_write_time,
                     bool time_is_utc) {
  if (count_ == records_.size() * kRecordsPerBlock) {
    records_.reserve(records_.size() + 1);
    records_.push_back(std::make_unique_for_overwrite<Record[]>(kRecordsPerBlock));
    bytes_ += kRecordsPerBlock * sizeof(Record);
  }
  const char* kept = keep_name(name);
  Record& r = records_.back()[count_ % kRecordsPerBlock];
  r.size = size;
  r.last_write_time = last_write_time;
  r.name = kept;
  r.name_length = static_cast<uint32_t>(name.size());
  r.flags = static_cast<uint8_t>((is_folder ? kFolder : 0) | (time_is_utc ? kTimeIsUtc : 0));
  ++count_;
}

FindData EntryStore::at(std::size_t i) const {
  const Record& r = records_[i / kRecordsPerBlock][i % kRecordsPerBlock];
  FindData d;
  d.name.assign(r.name, r.name_length);
  d.attributes = (r.flags & kFolder) != 0 ? kAttributeDirectory : kAttributeNormal;
  d.size = r.size;
  d.last_write_time = r.last_write_time;
  d.time_is_utc = (r.flags & kTimeIsUtc) != 0;
  return d;
}

}  // namespace platform::wininet
