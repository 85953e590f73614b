// The full paths the batch operations build from a pane's folder and a
// row's name.
#pragma once

#include <string>
#include <string_view>

namespace transfer {

// A local folder longer than three characters takes a "\" before the name;
// a drive root such as "C:\" already ends in one: "C:\a.txt", "C:\tmp\a.txt".
std::string local_file_path(std::string_view dir, std::string_view name);

// The remote root "/" (one character) takes the name directly; any other
// folder a "/" before it: "/a.txt", "/pub/a.txt".
std::string remote_file_path(std::string_view dir, std::string_view name);

}  // namespace transfer
