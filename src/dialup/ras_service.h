// The process's one dial-up layer. It lives for the process, not for a
// dialog, so that a connection stays up when the dialog that made it
// closes. It is made on first use from the host's settings and registered
// with the runtime as an event source: every Yield (and every pass of the
// idle loop) polls it, and its dial events reach the dialog as posted
// "RasDialEvent" window messages.
//
// At every normal end of the program (a return from main, exit()) the
// pppds that were hung up and are still ending are finished: each is killed
// once its grace is over, so the exit waits at most that grace and no
// hung-up pppd outlives the program. A dial under way or a connection that
// is up is left alone: it outlives the program, as a dial-up connection
// outlives it on the platform.
#pragma once

#include "platform/ras/ras.h"

namespace dialup {

platform::ras::Ras& ras_service();

// Hangs up every connection and forgets the layer; the next use makes a
// new one from the settings as they are then. Tests call it between cases.
void close_ras_service();

// The layer's options as the settings give them.
platform::ras::Options ras_options_from_settings();

}  // namespace dialup
