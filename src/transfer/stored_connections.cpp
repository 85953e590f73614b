// The stored connections of Ftp.Dat: loading them into the window,
// recording a connection that matches none, and the stored-server list.
#include <vector>

#include "ini/reading_rule.h"
#include "platform/protect/protect.h"
#include "platform/text/text.h"
#include "transfer/file_paths.h"
#include "transfer/ftp_dat.h"
#include "transfer/transfer_window.h"

namespace transfer {

namespace text = platform::text;
namespace protect = platform::protect;

// Ftp.Dat is read once, and written back once, for each of wf_load and
// wf_setconnect, however many keys they read: key by key, a file of
// thousands of entries took minutes to open a window. The file is left as
// the reading rule and the writes leave it key by key, and as the walks of
// windows opened at once (each in its own process, perhaps) leave it one
// after another.
template <class Steps>
bool transfer_window::with_ftp_dat(ini::Walk walk, Steps steps) {
  if (ftp_dat_) return steps();
  finish_stored_entries();  // before the file is read
  ini::IniReading file(ftp_dat_file_, walk);
  ftp_dat_ = &file;
  const bool done = steps();
  ftp_dat_ = nullptr;
  return done;
}

std::string transfer_window::read_ftp_dat(const std::string& section, const char* key, const char* default_value) {
  if (ftp_dat_) return ftp_dat_->read(section, key, default_value);
  finish_stored_entries();
  return n_ftp->uf_readini(ftp_dat_file_, section, key, default_value);
}

void transfer_window::write_ftp_dat(const std::string& section, const char* key, const std::string& value) {
  ftp_dat_->write(section, key, value);
}

void transfer_window::take_connection_values() {
  is_servername = text::trim_blanks(sle_server->text());
  is_username = text::trim_blanks(sle_user->text());
  is_password = text::trim_blanks(sle_pass->text());
  ii_port = text::to_long(sle_port->text());
}

void transfer_window::wf_load() {
  with_ftp_dat(ini::Walk::fills_in, [this] {
    load_entries();
    return true;
  });
}

void transfer_window::load_entries() {
  ii_total = ftp_dat::entry_count(read_ftp_dat(ftp_dat::kOption, ftp_dat::kTotal, ftp_dat::kDefaultTotal));
  ii_index = text::to_integer(read_ftp_dat(ftp_dat::kOption, ftp_dat::kDefaultIndex, ftp_dat::kDefaultDefaultIndex));
  ddlb_ftp->reset();
  for (int32_t n = 1; n <= ii_total; ++n) {
    const std::string section = ftp_dat::connect_section(n);
    const std::string server = read_ftp_dat(section, ftp_dat::kServerName, ftp_dat::kDefaultServerName);
    const std::string user = read_ftp_dat(section, ftp_dat::kUserName, ftp_dat::kDefaultUserName);
    ddlb_ftp->add_item(ftp_dat::server_list_item(n, server, user));
  }
  sle_port->set_text(read_ftp_dat(ftp_dat::connect_section(ii_index), ftp_dat::kPort, ftp_dat::kDefaultPort));
  take_connection_values();
}

void transfer_window::wf_setconnect() {
  take_connection_values();
  match_or_record(1, false);
}

namespace {

// The windows whose connect left a digest check running.
std::vector<transfer_window*>& windows_with_pending_entries() {
  static std::vector<transfer_window*> windows;
  return windows;
}

}  // namespace

void transfer_window::match_or_record(int32_t first, bool beside, std::optional<std::string> password) {
  const bool recorded = with_ftp_dat(ini::Walk::decides, [&] {
    // The count as the file holds it now, not as wf_load read it: another
    // window may have recorded its entry since.
    const int16_t total = ftp_dat::entry_count(read_ftp_dat(ftp_dat::kOption, ftp_dat::kTotal, ftp_dat::kDefaultTotal));
    for (int32_t n = first; n <= total; ++n) {
      std::string stored;
      const EntryMatch match = entry_matches(n, stored);
      if (match == EntryMatch::yes) return false;
      if (match == EntryMatch::digest) {
        if (beside) {
          pending_entry_ = PendingEntry{n, ftp_dat_path(), protect::digest_matches_later(stored, is_password), {}};
          windows_with_pending_entries().push_back(this);
          return false;
        }
        // The check is slow by design, and Ftp.Dat may hold many entries
        // of this server and user: the windows are drawn while it runs,
        // and a person who asks to stop meanwhile (the close, 退出, 断开)
        // ends the walk, which then records nothing.
        const bool same = protect::digest_matches_later(stored, is_password).get();
        if (rt::stop_requested()) {
          ftp_dat_->give_up();
          return false;
        }
        if (same) return false;
      }
    }
    const auto m = static_cast<int16_t>(total + 1);
    if (password) return record_entry(m, *password);
    if (beside && values_.password_form == ftp_dat::PasswordForm::Digest) {
      pending_entry_ = PendingEntry{m, ftp_dat_path(), {}, protect::password_digest_later(is_password)};
      windows_with_pending_entries().push_back(this);
      return false;
    }
    return record_entry(m, ftp_dat::stored_password(is_password, values_.password_form));
  });
  if (recorded) wf_load();
}

// A window destroyed without closing drops its pending work (its future
// waits for the worker).
transfer_window::~transfer_window() { std::erase(windows_with_pending_entries(), this); }

void transfer_window::finish_stored_entry(bool recording_only) {
  if (!pending_entry_ || (recording_only && pending_entry_->check.valid())) return;
  PendingEntry pending = std::move(*pending_entry_);
  pending_entry_.reset();
  std::erase(windows_with_pending_entries(), this);
  if (!n_ftp) return;  // a guard only: close() takes the pending work up before it drops n_ftp
  // The Ftp.Dat of the folder the connect was made in, also when the local
  // folder has changed since.
  ftp_dat_file_ = pending.file;
  // The entries recorded meanwhile (by other windows) are looked at first,
  // as the walk would have had it come after theirs.
  if (pending.check.valid()) {
    if (!pending.check.get()) match_or_record(pending.entry + 1, false);
  } else {
    match_or_record(pending.entry, false, pending.digest.get());
  }
  ftp_dat_file_ = ftp_dat::kFile;
}

std::string transfer_window::ftp_dat_path() {
  const std::string dir = n_ftp->uf_getcurrentdir();
  return dir == ftp::kUnknownFolder ? std::string(ftp_dat::kFile) : local_file_path(dir, ftp_dat::kFile);
}

void transfer_window::finish_stored_entries() {
  const std::vector<transfer_window*> windows = windows_with_pending_entries();
  for (transfer_window* window : windows) window->finish_stored_entry();
}

// All four keys are read, in the file's order, so that the reading rule
// fills in what is missing; the password, whose digest is slow to check
// by design, is compared only when the other three agree.
transfer_window::EntryMatch transfer_window::entry_matches(int32_t n, std::string& stored_password) {
  const std::string section = ftp_dat::connect_section(n);
  const std::string server = read_ftp_dat(section, ftp_dat::kServerName, ftp_dat::kDefaultServerName);
  const std::string user = read_ftp_dat(section, ftp_dat::kUserName, ftp_dat::kDefaultUserName);
  stored_password = read_ftp_dat(section, ftp_dat::kPassWord, ftp_dat::kDefaultPassWord);
  const int32_t port = text::to_long(read_ftp_dat(section, ftp_dat::kPort, ftp_dat::kDefaultPort));
  if (server != is_servername || user != is_username || port != ii_port) return EntryMatch::no;
  if (ftp_dat::needs_digest_check(stored_password, is_password, values_.password_form)) return EntryMatch::digest;
  return ftp_dat::password_matches(stored_password, is_password, values_.password_form) ? EntryMatch::yes
                                                                                       : EntryMatch::no;
}

// Values that would not read back as typed are not recorded at all: half
// an entry, or one that never matches itself and is appended again at
// every connect, would be worse than none.
bool transfer_window::record_entry(int16_t m, const std::string& password) {
  if (password.empty() || !ftp_dat::storable(is_servername) || !ftp_dat::storable(is_username)) return false;
  ii_index = m;
  const std::string number = std::to_string(m);
  const std::string section = ftp_dat::connect_section(m);
  write_ftp_dat(ftp_dat::kOption, ftp_dat::kTotal, number);
  write_ftp_dat(ftp_dat::kOption, ftp_dat::kDefaultIndex, number);
  write_ftp_dat(section, ftp_dat::kServerName, is_servername);
  write_ftp_dat(section, ftp_dat::kUserName, is_username);
  write_ftp_dat(section, ftp_dat::kPassWord, password);
  write_ftp_dat(section, ftp_dat::kPort, std::to_string(ii_port));
  return true;
}

void transfer_window::ddlb_ftp_selectionchanged(int32_t index) {
  std::string ls_index = n_ftp->uf_cutstring(ddlb_ftp->item_text(index), "?", 1);
  if (ls_index.empty()) ls_index = "1";
  with_ftp_dat(ini::Walk::fills_in, [&] {
    write_ftp_dat(ftp_dat::kOption, ftp_dat::kDefaultIndex, ls_index);
    return true;
  });
  wf_load();
  if (cb_dk->enabled()) cb_dk_clicked();
  ddlb_ftp->set_visible(false);
}

void transfer_window::ddlb_ftp_losefocus() { ddlb_ftp->set_visible(false); }

}  // namespace transfer
