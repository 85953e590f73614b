#include "dialup/open_phone_dialog.h"

#include <memory>

#include "dialup/qd_phone.h"

namespace dialup {
namespace {

std::unique_ptr<qd_phone>& instance() {
  static auto* const dialog = new std::unique_ptr<qd_phone>;
  return *dialog;
}

}  // namespace

void open_phone_dialog() {
  std::unique_ptr<qd_phone>& dialog = instance();
  if (!dialog || dialog->is_closed()) dialog = std::make_unique<qd_phone>();
  rt::open(*dialog);
}

qd_phone* phone_dialog() { return instance().get(); }

}  // namespace dialup
