/*
 * Maps integer handles to shared session, connection and search objects, linked by parent and
 * child handles. The adders and lookups take the one mutex; next_handle, find and remove_locked
 * count on the caller holding it. Lookups give out shared pointers, so an object in use outlives
 * the removal of its handle. Removal takes the whole subtree and passes its connections back to
 * the caller.
 */
#include "platform/wininet/handle_table.h"

namespace platform::wininet {

namespace {
// Handles stay positive as 32-bit signed values, which is how callers store them.
constexpr Handle kLastHandle = 0x7FFFFFFF;
}

HandleTable& HandleTable::instance() {
  static HandleTable table;
  return table;
}

Handle HandleTable::next_handle() {
  do {
    // Wraps from 0x7FFFFFFF to 1, never to 0, which the adders return for failure. After a wrap
    // the loop steps over handles that are still live.
    counter_ = counter_ >= kLastHandle ? 1 : counter_ + 1;
  } while (records_.count(counter_) > 0);
  return counter_;
}

HandleTable::Record* HandleTable::find(Handle h, Kind kind) {
  auto it = records_.find(h);
  // A live handle of another kind counts as not found.
  return it != records_.end() && it->second.kind == kind ? &it->second : nullptr;
}

Handle HandleTable::add_session(std::shared_ptr<SessionState> session) {
  std::lock_guard lock(mutex_);
  const Handle h = next_handle();
  records_[h] = Record{Kind::session, 0, 0, std::move(session), nullptr, nullptr};
  return h;
}

Handle HandleTable::add_connection(Handle session, std::shared_ptr<ConnectionState> connection) {
  std::lock_guard lock(mutex_);
  // Checked under the same lock as the insertion, so a session closed meanwhile cannot gain a
  // connection that nothing would remove.
  if (!find(session, Kind::session)) return 0;
  const Handle h = next_handle();
  records_[h] = Record{Kind::connection, session, 0, nullptr, std::move(connection), nullptr};
  return h;
}

Handle HandleTable::add_search(Handle connection, std::shared_ptr<SearchState> search) {
  std::lock_guard lock(mutex_);
  Record* conn = find(connection, Kind::connection);
  if (!conn || conn->child != 0) return 0;
  const Handle h = next_handle();
  records_[h] = Record{Kind::search, connection, 0, nullptr, nullptr, std::move(search)};
  // find() again: the map insertion does not move records, but be plain about it.
  find(connection, Kind::connection)->child = h;
  return h;
}

std::shared_ptr<SessionState> HandleTable::session(Handle h) {
  std::lock_guard lock(mutex_);
  Record* r = find(h, Kind::session);
  return r ? r->session : nullptr;
}

std::shared_ptr<ConnectionState> HandleTable::connection(Handle h) {
  std::lock_guard lock(mutex_);
  Record* r = find(h, Kind::connection);
  return r ? r->connection : nullptr;
}

std::shared_ptr<SearchState> HandleTable::search(Handle h) {
  std::lock_guard lock(mutex_);
  Record* r = find(h, Kind::search);
  return r ? r->search : nullptr;
}

bool HandleTable::has_search(Handle connection) {
  std::lock_guard lock(mutex_);
  Record* r = find(connection, Kind::connection);
  return r && r->child != 0;
}

bool HandleTable::remove(Handle h, std::vector<std::shared_ptr<ConnectionState>>& closed) {
  std::lock_guard lock(mutex_);
  if (records_.count(h) == 0) return false;
  remove_locked(h, closed);
  return true;
}

void HandleTable::remove_locked(Handle h, std::vector<std::shared_ptr<ConnectionState>>& closed) {
  auto it = records_.find(h);
  if (it == records_.end()) return;
  // Taken out and erased before its children. Removing session 1 with connection 2 and search 3
  // erases 1, then 2, then 3; search 3 no longer finds its parent and skips the reset of child.
  Record record = std::move(it->second);
  records_.erase(it);
  switch (record.kind) {
    case Kind::search:
      if (Record* conn = find(record.parent, Kind::connection)) conn->child = 0;
      break;
    case Kind::connection:
      if (record.child != 0) remove_locked(record.child, closed);
      closed.push_back(std::move(record.connection));
      break;
    case Kind::session: {
      // Collected first, because remove_locked erases from records_ and would invalidate the
      // iterator of this loop.
      std::vector<Handle> children;
      for (const auto& [handle, r] : records_) {
        if (r.kind == Kind::connection && r.parent == h) children.push_back(handle);
      }
      for (Handle child : children) remove_locked(child, closed);
      break;
    }
  }
}

}  // namespace platform::wininet
