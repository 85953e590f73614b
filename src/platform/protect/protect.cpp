#include "platform/protect/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/files/new_file.h"

namespace platform::protect {

namespace {

constexpr std::string_view kProtectedMark = "PROT1:";

bool sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool read_exact(int fd, unsigned char* buf, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, buf + got, n - got);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// Loads the user's key, creating it (0600, exclusively) when there is none.
std::optional<Key> user_key() {
  if (!sodium_ready()) return std::nullopt;
  std::string path = key_file_path();
  Key key{};
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    bool ok = read_exact(fd, key.data(), key.size());
    ::close(fd);
    if (ok) return key;
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, ec);
    ::chmod(parent.c_str(), 0700);
  }
  namespace files = platform::files;
  auto file = files::NewFile::create(files::folder_of(path), files::Content::person_data, 0600);
  if (!file) return std::nullopt;
  randombytes_buf(key.data(), key.size());
  const bool written = file->write(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  if (written && file->commit(path, files::Naming::keep_existing)) return key;
  // Another process created the key first: use theirs.
  if (written && errno == EEXIST) return user_key();
  return std::nullopt;
}

std::string to_base64(const std::vector<unsigned char>& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
  if (text.empty()) return std::vector<unsigned char>{};
  std::vector<unsigned char> out(text.size());
  std::size_t len = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

}  // namespace

std::string key_file_path() {
  if (const char* p = std::getenv("FTPWIN_KEYFILE"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/ftpwin/protect.key";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/ftpwin/protect.key";
}

std::string password_digest(std::string_view password) {
  if (!sodium_ready()) return {};
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return out;
}

bool is_digest(std::string_view stored) { return stored.starts_with("$argon2id$"); }

bool digest_matches(std::string_view stored, std::string_view password) {
  if (!sodium_ready() || !is_digest(stored) || stored.size() >= crypto_pwhash_STRBYTES) return false;
  std::string z(stored);  // the verifier wants a terminated text
  // A digest names its own cost. One made otherwise than here (a damaged or
  // hostile file asking for hours of work or gigabytes) is not worked through.
  if (crypto_pwhash_str_needs_rehash(z.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return false;
  return crypto_pwhash_str_verify(z.c_str(), password.data(), password.size()) == 0;
}

namespace {

std::mutex hook_mutex;
std::function<void()> worker_start_hook;

void worker_started() {
  std::function<void()> hook;
  {
    std::lock_guard lock(hook_mutex);
    hook = worker_start_hook;
  }
  if (hook) hook();
}

}  // namespace

void set_worker_start_hook(std::function<void()> hook) {
  std::lock_guard lock(hook_mutex);
  worker_start_hook = std::move(hook);
}

// libsodium maps the digest's memory for each call and unmaps it at the
// end, so nothing of it outlives the work; the thread ends with it.
std::future<std::string> password_digest_later(std::string password) {
  sodium_ready();  // once, on the caller's thread
  return std::async(std::launch::async, [password = std::move(password)] {
    worker_started();
    return password_digest(password);
  });
}

std::future<bool> digest_matches_later(std::string stored, std::string password) {
  sodium_ready();
  return std::async(std::launch::async, [stored = std::move(stored), password = std::move(password)] {
    worker_started();
    return digest_matches(stored, password);
  });
}

bool is_protected(std::string_view stored) { return stored.starts_with(kProtectedMark); }

std::string protect_text(std::string_view plain) {
  auto key = user_key();
  if (!key) return {};
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key->data());
  return std::string(kProtectedMark) + to_base64(box);
}

std::optional<std::string> unprotect_text(std::string_view stored) {
  if (!is_protected(stored)) return std::nullopt;
  auto box = from_base64(stored.substr(kProtectedMark.size()));
  if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  auto key = user_key();
  if (!key) return std::nullopt;
  std::string plain(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 box->data() + crypto_secretbox_NONCEBYTES,
                                 box->size() - crypto_secretbox_NONCEBYTES, box->data(), key->data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace platform::protect
