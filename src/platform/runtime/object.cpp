#include "platform/runtime/object.h"

#include "platform/runtime/runtime.h"
#include "platform/text/text.h"

namespace platform::runtime {

Object::Object(std::string name) : name_(std::move(name)), id_(runtime().register_object(*this)) {}

Object::~Object() { runtime().unregister_object(id_); }

void Object::declare(std::string_view event, Script script) {
  events_[text::lower(event)] = std::move(script);
}

bool Object::declares(std::string_view event) const {
  return events_.find(text::lower(event)) != events_.end();
}

int32_t Object::trigger(std::string_view event, const EventArgs& args) {
  const auto found = events_.find(text::lower(event));
  if (found == events_.end()) return 0;
  // A copy, so that a script which declares events on its own object
  // cannot pull the running script from under itself.
  Script script = found->second;
  ++running_;
  struct Done {
    int& running;
    ~Done() { --running; }
  } done{running_};
  return script(args);
}

void Object::post(std::string_view event, const EventArgs& args) {
  runtime().post_event(*this, event, args);
}

void Object::changed(Property property) { runtime().notify_changed(*this, property); }

}  // namespace platform::runtime
