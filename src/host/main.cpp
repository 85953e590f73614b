// ftpwin: the host program. Opens one of the library's windows on the Qt
// display and runs until every window is closed.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "dialup/open_phone_dialog.h"
#include "host/host_options.h"
#include "platform/qt/application.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "transfer/download/w_xz.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"
#include "transfer/w_updown.h"

namespace host {

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool have_display() {
  return !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty() || !env("QT_QPA_PLATFORM").empty();
}

void fill_host_variables(const HostOptions& options) {
  transfer::HostVariables& v = transfer::host_variables();
  v.sle_server1 = options.server.empty() ? env("FTPWIN_SERVER") : options.server;
  v.sle_user1 = options.user.empty() ? env("FTPWIN_USER") : options.user;
  if (options.password_from_stdin) {
    std::getline(std::cin, v.sle_pass1);
    if (!v.sle_pass1.empty() && v.sle_pass1.back() == '\r') v.sle_pass1.pop_back();
  } else {
    v.sle_pass1 = env("FTPWIN_PASSWORD");
  }
  ::unsetenv("FTPWIN_PASSWORD");  // not handed on to the programs the windows start
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) {
  std::string error;
  auto options = host::parse_host_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "ftpwin: " << error << "\n\n" << host::usage_text();
    return 2;
  }
  if (options->help) {
    std::cout << host::usage_text();
    return 0;
  }
  if (!host::have_display()) {
    std::cerr << "ftpwin: no display. Run it from a desktop session, or under a virtual one with\n"
                 "  xvfb-run -a scripts/run.sh\n"
                 "(Debian package xvfb), or headless with QT_QPA_PLATFORM=offscreen.\n";
    return 1;
  }
  host::fill_host_variables(*options);
  platform::settings::apply_to_platform();

  platform::qt::Application app(argc, argv);
  namespace rt = platform::runtime;
  switch (options->window) {
    case host::HostOptions::Window::dial:
      dialup::open_phone_dialog();  // a response window: returns once it has closed
      break;
    case host::HostOptions::Window::upload:
      rt::runtime().open_window<transfer::w_sc>(options->parameter);
      break;
    case host::HostOptions::Window::download:
      rt::runtime().open_window<transfer::w_xz>(options->parameter);
      break;
    case host::HostOptions::Window::transfer:
      rt::runtime().open_window<transfer::w_updown>();
      break;
  }
  return app.exec_until_no_windows();
}
