// The library's INI reading rule: a missing file is created empty, and a
// key that is missing gets the caller's default written back and returned,
// so every key the library reads is in the file after its first read.
#pragma once

#include <string>

namespace ftp {

// "" (after the box "文件不能被创建，请与管理员联系。") when the missing file
// cannot be created.
std::string read_ini_key(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& default_value);

}  // namespace ftp
