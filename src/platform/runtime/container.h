// What holds controls (a window, a user object): the controls in
// declaration order, which is also their order of creation, of the control
// list and of destruction.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/control.h"

namespace platform::runtime {

class Container {
 public:
  // Adds one control of class T (CommandButton, SingleLineEdit, a list
  // class of platform/datawindow, ...) from its design line; extra arguments
  // go to T's constructor after the design.
  template <class T, class... Args>
  T& add(const Design& design, Args&&... args) {
    static_assert(std::is_base_of_v<Control, T>, "only controls go on a window");
    auto control = std::make_unique<T>(design, std::forward<Args>(args)...);
    T& added = *control;
    adopt(std::move(control));
    return added;
  }

  const std::vector<Control*>& controls() const { return controls_; }
  // By name, without regard to case; nullptr when there is none.
  Control* find(std::string_view name) const;
  template <class T>
  T* find_as(std::string_view name) const {
    return dynamic_cast<T*>(find(name));
  }
  // Drawing order, topmost first: controls brought to top (the latest
  // first), then the rest in declaration order.
  std::vector<Control*> front_to_back() const;

 protected:
  explicit Container(Object& owner) : owner_(owner) {}
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

 private:
  friend class Control;
  void adopt(std::unique_ptr<Control> control);
  int32_t next_top() { return ++top_; }

  Object& owner_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> controls_;
  int32_t top_ = 0;
};

// A control that holds its own controls (their positions are relative to it).
class UserObject : public Control, public Container {
 public:
  static constexpr Kind kKind = Kind::UserObject;
  explicit UserObject(const Design& design) : Control(kKind, design), Container(static_cast<Object&>(*this)) {}
};

}  // namespace platform::runtime
