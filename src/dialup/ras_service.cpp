#include "dialup/ras_service.h"

#include <cstdlib>
#include <memory>

#include "platform/runtime/event_sources.h"
#include "platform/settings/settings.h"

namespace dialup {
namespace {

struct Service {
  std::unique_ptr<platform::ras::Ras> ras;
  platform::runtime::EventSources::Id source = 0;
};

Service& service() {
  static Service* const instance = new Service;
  return *instance;
}

// Run by exit(): the layer itself is never destroyed then, since that would
// hang up the connections that are meant to outlive the program.
void finish_hang_ups_at_exit() {
  if (const std::unique_ptr<platform::ras::Ras>& ras = service().ras) ras->finish_hang_ups();
}

}  // namespace

platform::ras::Options ras_options_from_settings() {
  platform::ras::Options options;
  options.pppd_path = platform::settings::dialup_pppd_path();
  options.peers_folder = platform::settings::dialup_peers_folder();
  options.new_entry_command = platform::settings::dialup_new_entry_command();
  return options;
}

platform::ras::Ras& ras_service() {
  Service& s = service();
  if (!s.ras) {
    static const bool registered = std::atexit(finish_hang_ups_at_exit) == 0;
    (void)registered;
    s.ras = std::make_unique<platform::ras::Ras>(ras_options_from_settings());
    platform::ras::Ras* ras = s.ras.get();
    s.source = platform::runtime::event_sources().add([ras] { ras->poll(); }, ras->wait_fd());
  }
  return *s.ras;
}

void close_ras_service() {
  Service& s = service();
  if (s.source != 0) platform::runtime::event_sources().remove(s.source);
  s.source = 0;
  s.ras.reset();
}

}  // namespace dialup
