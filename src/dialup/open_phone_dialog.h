// Opening the dial-up dialog from a window's dial button: the one dialog
// instance that the global reference qd_phone stands for.
#pragma once

namespace dialup {

class qd_phone;

// Opens the dial-up dialog with no parameter and reads nothing back. While
// the dialog is open this only brings it to the front; once it has closed,
// a fresh dialog is opened (it reads Phone.Dat from the current folder
// again). With a display attached, returns once the dialog has closed.
void open_phone_dialog();

// The dialog last opened by open_phone_dialog, open or closed; nullptr
// before the first.
qd_phone* phone_dialog();

}  // namespace dialup
