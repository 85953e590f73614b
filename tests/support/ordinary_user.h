// Access rights checked as for an ordinary user. The tests run as root in
// CI, and root reads and writes whatever the file modes say; so while an
// AsOrdinaryUser lives, root takes the identity of `nobody` (65534) for
// file access and gives it back at the end. Any other user stays who it
// is: it is an ordinary user already.
//
//   test_support::give_to_ordinary_user(folder);  // a folder that user may use
//   {
//     test_support::AsOrdinaryUser user;
//     ... the program part under test ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

inline constexpr uid_t kNobody = 65534;

class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() == 0) changed_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  ~AsOrdinaryUser() {
    if (changed_) {
      EXPECT_EQ(::seteuid(0), 0);
      EXPECT_EQ(::setegid(0), 0);
    }
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

 private:
  bool changed_ = false;
};

// The user an AsOrdinaryUser runs as.
inline uid_t ordinary_user() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

// Makes `path` (a file, or a folder of a test's own) that user's.
inline void give_to_ordinary_user(const std::filesystem::path& path) {
  if (::geteuid() == 0) {
    EXPECT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
  }
}

}  // namespace test_support
