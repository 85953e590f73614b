#include "platform/protect/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/files/new_file.h"
#include "platform/wait/wait_hook.h"

namespace platform::protect {

namespace {

constexpr std::string_view kProtectedMark = "PROT1:";

bool sodium_ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The key file as it was found.
struct KeyRead {
  std::optional<Key> key;
  bool missing = false;  // nothing has the name
  std::string refusal;   // why an existing file is not used as the key
};

// Reads an existing key, which is used only as ssh uses a private key: no
// link, this user's own, and no one else may read or write it.
KeyRead read_key(const std::string& path) {
  KeyRead found;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      found.missing = true;
    } else {
      found.refusal = errno == ELOOP ? "is a link" : std::string("cannot be read: ") + std::strerror(errno);
    }
    return found;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    found.refusal = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    found.refusal = "is not a regular file";
  } else if (st.st_uid != ::geteuid()) {
    found.refusal = "belongs to another user";
  } else if ((st.st_mode & 066) != 0) {
    found.refusal = "can be read or written by others than its owner";
  } else {
    Key key{};
    std::size_t got = 0;
    while (got < key.size()) {
      const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (got == key.size()) {
      found.key = key;
    } else {
      found.refusal = "is too short to be a key";
    }
  }
  ::close(fd);
  return found;
}

// One line on standard error when the key cannot be used: protection then
// fails, and nothing is stored that needs it. The same line is not given
// twice in a row.
void report(const std::string& path, const std::string& reason) {
  static std::mutex mutex;
  static std::string last;
  const std::string line =
      "ftpwin: protection key " + path + " " + reason + "; no password is stored in protected form";
  std::lock_guard lock(mutex);
  if (line == last) return;
  last = line;
  std::fprintf(stderr, "%s\n", line.c_str());
}

// Makes the folders of `folder` that are missing, each for its owner only;
// folders that are there already stay as they are.
bool make_missing_folders(const std::string& folder) {
  namespace files = platform::files;
  std::vector<std::string> missing;
  for (std::string at = folder;; at = files::folder_of(at)) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) break;
    if (errno != ENOENT) return false;
    missing.push_back(at);
    if (files::folder_of(at) == at) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  return true;
}

// A new key, made only where nothing has the name.
struct NewKey {
  std::optional<Key> key;
  bool taken = false;   // something had the name first
  std::string failure;  // why it could not be made otherwise
};

NewKey create_key(const std::string& path) {
  namespace files = platform::files;
  NewKey made;
  const std::string folder = files::folder_of(path);
  auto file = make_missing_folders(folder) ? files::NewFile::create(folder, files::Content::person_data, 0600)
                                           : std::nullopt;
  Key key{};
  randombytes_buf(key.data(), key.size());
  if (!file || !file->write(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()))) {
    made.failure = std::strerror(errno);
  } else if (file->commit(path, files::Naming::keep_existing)) {
    made.key = key;
  } else if (errno == EEXIST) {
    made.taken = true;
  } else {
    made.failure = std::strerror(errno);
  }
  sodium_memzero(key.data(), key.size());
  return made;
}

// The user's key: the one there is, else a new one. No recursion: when
// another process makes it first, theirs is read once more.
std::optional<Key> user_key() {
  if (!sodium_ready()) return std::nullopt;
  const std::string path = key_file_path();
  KeyRead found = read_key(path);
  if (found.missing) {
    NewKey made = create_key(path);
    if (made.key) return made.key;
    if (!made.taken) {
      report(path, "cannot be made: " + made.failure);
      return std::nullopt;
    }
    found = read_key(path);
  }
  if (found.key) return found.key;
  report(path, found.missing ? "vanished as it was made" : found.refusal);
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

namespace {

// libsodium maps the digest's memory for each call and unmaps it at the
// end, so nothing of it outlives the work; the thread ends with it.
template <class T, class Work>
Later<T> start(Work work) {
  sodium_ready();  // once, on the caller's thread
  auto task = [work = std::move(work)] {
    worker_started();
    return work();
  };
  try {
    return Later<T>(std::async(std::launch::async, task));
  } catch (const std::system_error&) {
    // No thread to be had (the user's process limit): the work is done here.
    std::promise<T> done;
    done.set_value(task());
    return Later<T>(done.get_future());
  }
}

}  // namespace

template <class T>
T Later<T>::get() {
  // Without a hook the slice is the whole wait.
  constexpr std::chrono::hours kLong{1};
  while (future_.wait_for(wait::next_slice(kLong)) != std::future_status::ready) wait::serve();
  return future_.get();
}

template class Later<std::string>;
template class Later<bool>;

Later<std::string> password_digest_later(std::string password) {
  return start<std::string>([password = std::move(password)] { return password_digest(password); });
}

Later<bool> digest_matches_later(std::string stored, std::string password) {
  return start<bool>([stored = std::move(stored), password = std::move(password)] {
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
