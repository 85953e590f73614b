// The host program's command line, as anyone who starts it may write it.
// The input is the arguments, each ended by a NUL byte.
//
// Promises checked: a password never comes from the command line; a
// refusal says why; the server and user are arguments as given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "host/host_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    args.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }

  std::string error;
  const auto options = host::parse_host_options(args, error);
  if (!options) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(options->password.empty());
  const auto is_argument = [&](const std::string& s) { return std::find(args.begin(), args.end(), s) != args.end(); };
  FUZZ_CHECK(options->server.empty() || is_argument(options->server));
  FUZZ_CHECK(options->user.empty() || is_argument(options->user));
  return 0;
}
