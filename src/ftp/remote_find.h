// The remote directory search in the record form of the local one, so that
// one record writer serves both sides.
#pragma once

#include <cstdint>
#include <string>

#include "ftp/structures.h"

namespace ftp {

// Starts a search of the connection's current folder; 0 when nothing
// matches or the search cannot start (also while another search is open).
uint32_t remote_find_first(uint32_t connection, const std::string& mask, win32_find_data& data);
// The next entry; false at the end or on failure.
bool remote_find_next(uint32_t find, win32_find_data& data);
// After remote_find_first gave 0 or remote_find_next false: true when the
// search failed (the connection dropped, the server refused the listing),
// false when it simply found nothing (more).
bool remote_find_failed();
void remote_find_close(uint32_t find);

}  // namespace ftp
