// Keeping the windows drawn while the platform layer waits.
//
// The windows run on one thread. A platform call that waits (our FTP client
// on the network, a name lookup, a helper program) would leave them undrawn
// until it returns, so such a call sleeps in short slices and calls serve()
// between them, and a transfer calls serve() between its buffers. The hook
// behind serve() belongs to whoever owns the thread's windows: the runtime
// installs one that lets the display draw and answer the window manager and
// runs nothing of the program itself. Without a hook (headless, or on any
// other thread) serve() does nothing and the waits sleep as long as they like.
//
// The person may still ask to stop while a call waits (the window's close,
// 退出, 断开): the hook records a stop request, and every wait looks at it
// after each slice and gives up at once, as every loop that moves data does
// after each buffer. The request holds until the hook's owner ends it, once
// the call is over and what the person asked for is about to run.
#pragma once

#include <chrono>

namespace platform::wait {

using Hook = void (*)();

// The hook runs at most this often, however often serve() is called.
inline constexpr std::chrono::milliseconds kServeInterval{10};

// Installs `hook` for the calling thread; nullptr removes it.
void install_hook(Hook hook);
Hook installed_hook();

// The calling thread has a hook: its waits should come back to serve().
bool serving();

// How long a wait with `left` to go sleeps before it calls serve() again.
std::chrono::milliseconds next_slice(std::chrono::milliseconds left);

// Runs the hook when the calling thread has one and it last ran
// kServeInterval ago or more. A call from inside the hook does nothing.
// Costs a clock reading when nothing is due: call it after every buffer.
void serve();

// A stop request for the calling thread's waits: asked for from the hook,
// ended by the hook's owner (clear_stop) once the waiting call is over.
void request_stop();
void clear_stop();
bool stop_requested();

}  // namespace platform::wait
