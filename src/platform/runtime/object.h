// An object of the runtime: a name and a table of events.
//
// Events are found by name (without regard to case). Triggering runs the
// script now and gives its long result; posting queues it to run when the
// runtime next processes its queue, after the current event has finished.
// A name the object does not declare is ignored: trigger gives 0 and a
// posted event of that name does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/design.h"
#include "platform/runtime/event.h"

namespace platform::runtime {

using ObjectId = uint64_t;

class Object {
 public:
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  // Unique for the life of the process; posted events find their target by it,
  // so an event posted to an object that is gone does nothing.
  ObjectId id() const { return id_; }

  // Declares the event `event` with its script (see make_script for the
  // forms a script may take). Declaring a name again replaces its script.
  template <class F>
  void on(std::string_view event, F&& script) {
    declare(event, make_script(std::forward<F>(script)));
  }
  bool declares(std::string_view event) const;

  int32_t trigger(std::string_view event, const EventArgs& args = {});
  void post(std::string_view event, const EventArgs& args = {});
  // A script of this object is running (perhaps waiting in a loop of its
  // own further down): the object must not be destroyed now.
  bool running() const { return running_ > 0; }

 protected:
  // Tells the display backend that a property was set.
  void changed(Property property);

 private:
  void declare(std::string_view event, Script script);

  std::string name_;
  ObjectId id_;
  std::map<std::string, Script, std::less<>> events_;
  int running_ = 0;
};

}  // namespace platform::runtime
