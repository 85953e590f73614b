#include "dialup/open_phone_dialog.h"

#include <memory>
#include <utility>
#include <vector>

#include "dialup/qd_phone.h"

namespace dialup {
namespace {

std::unique_ptr<qd_phone>& instance() {
  static auto* const dialog = new std::unique_ptr<qd_phone>;
  return *dialog;
}

// Dialogs that closed while one of their scripts still ran (a dial waits
// in a loop of its own, and the dialog may close meanwhile): each is kept
// until that script has returned.
std::vector<std::unique_ptr<qd_phone>>& closed_but_running() {
  static auto* const dialogs = new std::vector<std::unique_ptr<qd_phone>>;
  return *dialogs;
}

void let_go(std::unique_ptr<qd_phone> dialog) {
  auto& kept = closed_but_running();
  std::erase_if(kept, [](const std::unique_ptr<qd_phone>& d) { return !d->scripts_running(); });
  if (dialog && dialog->scripts_running()) kept.push_back(std::move(dialog));
}

}  // namespace

void open_phone_dialog() {
  std::unique_ptr<qd_phone>& dialog = instance();
  if (!dialog || dialog->is_closed()) let_go(std::exchange(dialog, std::make_unique<qd_phone>()));
  rt::open(*dialog);
}

qd_phone* phone_dialog() { return instance().get(); }

}  // namespace dialup
