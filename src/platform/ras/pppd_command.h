// Building a pppd dial from the dialog's texts, safely: which entry names
// and telephone numbers are accepted, how the texts are cut to the dial
// record's widths, and the argument list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ras::detail {

// Widths of the dial record's text fields, without the closing zero, in
// bytes of the code-page form.
inline constexpr std::size_t kEntryNameWidth = 256;
inline constexpr std::size_t kPhoneNumberWidth = 128;
inline constexpr std::size_t kUserNameWidth = 256;
inline constexpr std::size_t kPasswordWidth = 256;

// The text as the zero-terminated record field would hold it: up to the
// first NUL, then cut at a character boundary so that its code-page form
// takes at most `width` bytes.
std::string fit_field(std::string_view text, std::size_t width);

// An entry name that names a file directly inside the peers folder: not
// empty, no "/" or "\", no leading ".", no "..", no control characters.
bool is_safe_entry_name(std::string_view name);

// Only dialling characters: digits, "*", "#", "+", ",", ".", "-", blanks,
// "(", ")", "!" (flash), "@" (wait for quiet) and the letters W, P and T
// in either case. Nothing that the connect line's shell or the chat script
// would read as more than a character passes: no quotes, "\", "$", "`",
// "^", ";", "|" or control characters. The empty number is accepted (the
// peer's own number is used).
bool is_dialling_number(std::string_view number);

// The password as one word of a pppd options file: quoted, every byte that
// is not a letter or digit written as a three-digit octal escape, so no
// quote, backslash, blank, "#" or newline can end the word early.
std::string options_file_word(std::string_view text);

// The arguments after the program path. `peer_path` is handed over with
// "call" when it lies in the standard peers folder, else with "file". The
// user and telephone options are left out when empty. The dial's own
// options (the password), read from `options_path`, come last, so nothing
// after them can override.
std::vector<std::string> pppd_arguments(std::string_view entry_name, bool standard_peers_folder,
                                        std::string_view peer_path, std::string_view user_name,
                                        std::string_view phone_number,
                                        std::string_view options_path);

// Overwrites a buffer that held a secret (in a way the compiler keeps).
void wipe_secret(std::string& secret);

}  // namespace platform::ras::detail
