// The display backend: the runtime's Backend on Qt 6 Widgets.
//
// Each open runtime window gets a WindowPeer and each of its controls a
// peer widget; property changes redraw them, the person's input reaches
// the runtime through its person-level calls, message boxes and popup
// menus run as real modal dialogs and menus, the runtime's posted work and
// timers run from the Qt event loop, and Yield handles waiting input and
// paints without repainting after every row of a long listing. While a
// platform call blocks, the windows are still drawn and the window manager
// answered (serve_wait), and nothing else happens until the call is over.
//
// A host makes one through platform::qt::Application; tests may reach the
// peers through the lookups below.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/runtime/backend.h"
#include "platform/runtime/object.h"

namespace platform::runtime {
class Control;
class Window;
}  // namespace platform::runtime

namespace platform::qt {

class ControlPeer;
class InputRouter;
class WindowPeer;

class Display : public QObject, public runtime::Backend {
 public:
  Display();
  ~Display() override;

  // ---- runtime::Backend
  void window_opened(runtime::Window& window) override;
  void window_closed(runtime::Window& window) override;
  void property_changed(runtime::Object& object, runtime::Property property) override;
  void pointer_changed(runtime::Pointer pointer) override;
  int16_t message_box(const runtime::MessageBoxRequest& box) override;
  runtime::MenuItem* popup_menu(runtime::MenuItem& menu, runtime::Window* window, int16_t x, int16_t y) override;
  void run_modal(runtime::Window& window) override;
  void process_input() override;
  void serve_wait() override;
  bool serves_waits() const override { return true; }
  void wake() override;

  // True while a blocking platform call has the display draw: the person's
  // input is dropped, and what would reach the runtime waits for the end.
  // A close from the title bar and a click on a control that stops waits
  // are kept by the runtime (Runtime::keep_close, keep_click); they run
  // once the call is over and no script is running.
  bool serving_wait() const { return serving_wait_; }
  // The person moved or resized the window meanwhile: the runtime learns it
  // once the call is over.
  void geometry_after_wait(runtime::Window& window);

  // ---- Lookups (nullptr when there is no peer).
  WindowPeer* window_peer(const runtime::Window& window) const;
  ControlPeer* control_peer(const runtime::Control& control) const;
  // The peer that owns a widget (the peer's own widget or its focus widget).
  ControlPeer* peer_of_widget(const QObject* widget) const;
  WindowPeer* window_peer_of_widget(const QWidget* widget) const;

  // Peers register their widgets as they are made.
  void register_peer(ControlPeer& peer);
  // Where the pointer was last seen over a window, in screen pixels: a menu
  // popped at the pointer's units opens at that very pixel.
  void pointer_seen(const runtime::Window& window, QPoint global);

  // Runs once no runtime window is open any more.
  void set_on_last_window_closed(std::function<void()> action) { on_last_closed_ = std::move(action); }

  // The shortest time between two rounds of input and paints that Yield
  // hands to Qt; the Yields in between only run the runtime's own work.
  static constexpr int kYieldRoundMs = 15;
  // How often a close or click kept from a blocking call looks again
  // whether the scripts are done.
  static constexpr int kCloseRetryMs = 50;

 private:
  // Runs the runtime's posted work and due timers, then waits for the next.
  void pump();
  // Gives the windows whose open script is waiting on a call their peers.
  void show_windows_still_opening();
  // What the person did to the windows while a call was blocking.
  void catch_up_after_wait();
  void arm_timer();
  // Watches the descriptors of the runtime's event sources (child
  // processes and the like), so their news is handled without a Yield.
  void watch_event_sources();

  std::unordered_map<runtime::ObjectId, WindowPeer*> windows_;
  std::unordered_map<runtime::ObjectId, ControlPeer*> controls_;
  std::unordered_map<const QObject*, ControlPeer*> widgets_;
  std::unique_ptr<InputRouter> input_;
  runtime::ObjectId pointer_window_ = 0;
  QPoint pointer_global_;
  std::unordered_map<int, std::unique_ptr<QSocketNotifier>> source_watches_;
  QTimer timer_;
  QTimer close_retry_;
  std::atomic<bool> wake_pending_{false};
  QElapsedTimer since_yield_round_;
  bool serving_wait_ = false;
  bool pump_after_wait_ = false;
  std::vector<runtime::ObjectId> geometry_after_wait_;
  std::function<void()> on_last_closed_;
};

}  // namespace platform::qt
