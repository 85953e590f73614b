// Profile (INI) files as they come from disk, and writes into them.
//
// The input is a file's bytes, then a few writes (section, key, value).
// Promises checked: an untouched document gives back its bytes exactly; a
// refused write changes nothing; after an accepted write the key reads back
// with its value (as the reading rules give it: blanks around it and
// matching quotes dropped) from the document and from its bytes read
// again, and every key written before keeps its value; entries() lists a
// written key with the same value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "check.h"
#include "platform/profile/ini_document.h"
#include "platform/text/text.h"

using platform::profile::IniDocument;

namespace {

std::string_view strip(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A value as reading gives it back.
std::string as_read(std::string_view value) {
  value = strip(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Names match without regard to ASCII case and blanks around them.
std::string name_key(std::string_view name) { return platform::text::lower(strip(name)); }

using Written = std::map<std::pair<std::string, std::string>, std::string>;

void check_written(const IniDocument& doc, const Written& written) {
  for (const auto& [names, value] : written) {
    const auto got = doc.value(names.first, names.second);
    FUZZ_CHECK(got.has_value());
    FUZZ_CHECK(*got == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string file = input.ConsumeRandomLengthString(4096);
  IniDocument doc(file);
  FUZZ_CHECK(doc.bytes() == file);

  // Reading never fails on any bytes: look up a name from the input.
  {
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const auto value = doc.value(section, key);
    bool listed = false;
    for (const auto& [name, entry_value] : doc.entries(section)) {
      if (name_key(name) == name_key(key)) {
        FUZZ_CHECK(!listed);  // one entry per name
        FUZZ_CHECK(value && *value == entry_value);
        listed = true;
      }
    }
    if (value && !strip(key).empty()) FUZZ_CHECK(listed);
  }

  Written written;
  for (int i = 0; i < 8 && input.remaining_bytes() > 0; ++i) {
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string key = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(256);
    const std::string before = doc.bytes();
    if (!doc.set_value(section, key, value)) {
      FUZZ_CHECK(doc.bytes() == before);
      continue;
    }
    written[{name_key(section), name_key(key)}] = as_read(value);
    check_written(doc, written);
    const auto entries = doc.entries(section);
    bool listed = false;
    for (const auto& [name, entry_value] : entries) {
      if (name_key(name) == name_key(key)) listed = entry_value == as_read(value);
    }
    FUZZ_CHECK(listed);
  }
  // What was written is in the file's bytes.
  if (!written.empty()) check_written(IniDocument(doc.bytes()), written);
  return 0;
}
