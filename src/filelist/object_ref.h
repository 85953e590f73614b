// A reference to a runtime object that does not dangle: it keeps the
// object's id and finds the object again when asked, so a menu whose target
// pane has gone away finds nothing instead of a freed pane.
#pragma once

#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"

namespace filelist {

class ObjectRef {
 public:
  ObjectRef() = default;
  // Not explicit: scripts store a target as they would a pointer,
  // `om_1.anyobject = &dw_remote;`.
  ObjectRef(platform::runtime::Object* object) : id_(object ? object->id() : 0) {}
  ObjectRef(platform::runtime::Object& object) : id_(object.id()) {}

  // The object, or nullptr when none was stored or it no longer exists.
  platform::runtime::Object* get() const { return id_ == 0 ? nullptr : platform::runtime::runtime().object(id_); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const platform::runtime::Object* object) const { return get() == object; }

 private:
  platform::runtime::ObjectId id_ = 0;
};

}  // namespace filelist
