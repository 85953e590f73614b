// What the wait hook costs a big transfer: a 512 MiB get and put against a
// local ProFTPD, in one run, with the runtime's hook installed (the Qt
// display attached offscreen, a window open, so every round of the hook
// really runs Qt's event loop) and without it, the same build, interleaved
// round by round (A B B A), printed as the ratio of the throughputs:
//   with / without, higher is better; 0.97 or more is the aim.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFTPW_BENCH=ON
//   cmake --build build-bench --target wait_hook_bench
//   build-bench/bench/wininet/wait_hook_bench [--size-mib 512] [--rounds 5] [--dir /path]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "platform/runtime/runtime.h"
#include "platform/wait/wait_hook.h"
#include "platform/wininet/wininet.h"
#include "support/ftp_servers.h"

namespace fs = std::filesystem;
namespace rt = platform::runtime;
namespace wi = platform::wininet;

namespace {

// A window to keep drawn: a status line, as the transfer windows have.
class Busy : public rt::Window {
 public:
  Busy() : Window({.name = "w_busy", .title = "上传", .width = 2976, .height = 1896, .back_colour = 33287918}) {}
  rt::StaticText& st_info = add<rt::StaticText>({.name = "st_info", .text = "正在上传文件 big.bin ，请稍候...",
                                                 .x = 197, .y = 1664, .width = 2674, .height = 64,
                                                 .text_colour = 32768, .back_colour = 33287918});
};

platform::wait::Hook g_runtime_hook = nullptr;
long g_rounds = 0;
double g_hook_seconds = 0;
void counted_hook() {
  ++g_rounds;
  const auto start = std::chrono::steady_clock::now();
  g_runtime_hook();
  g_hook_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill_random(const fs::path& path, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937_64 gen(7);
  std::vector<uint64_t> block(1 << 17);
  for (uint64_t done = 0; done < bytes; done += block.size() * 8) {
    for (auto& v : block) v = gen();
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(std::min<uint64_t>(block.size() * 8, bytes - done)));
  }
}

double seconds_of(const std::function<bool()>& transfer) {
  const auto start = std::chrono::steady_clock::now();
  if (!transfer()) {
    std::cerr << "transfer failed: " << wi::error_name(wi::last_error().code) << "\n";
    std::exit(1);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size_mib = 512;
  int rounds = 5;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--size-mib") size_mib = std::stoull(argv[i + 1]);
    if (a == "--rounds") rounds = std::stoi(argv[i + 1]);
    if (a == "--dir") dir = argv[i + 1];
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  platform::qt::Application app(argc, argv);
  Busy& window = rt::runtime().open_window<Busy>();
  QCoreApplication::processEvents();
  g_runtime_hook = platform::wait::installed_hook();
  if (g_runtime_hook == nullptr) {
    std::cerr << "the runtime installed no wait hook\n";
    return 1;
  }

  const fs::path work = dir / ("wait-hook-bench-" + std::to_string(getpid()));
  const fs::path root = work / "root", local = work / "local";
  fs::create_directories(root);
  fs::create_directories(local);
  std::printf("preparing %llu MiB in %s\n", static_cast<unsigned long long>(size_mib), work.c_str());
  fill_random(root / "big.bin", size_mib << 20);
  test_support::ProFtpdServer server;
  const uint16_t port = server.start(root, "bench", "bench-pass");
  if (port == 0) {
    std::cerr << "ProFTPD did not start\n" << server.server_output();
    return 1;
  }
  const wi::Handle session = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, {});
  const wi::Handle c = wi::internet_connect(session, "127.0.0.1", port, "bench", "bench-pass");
  if (!c) {
    std::cerr << "connect failed: " << wi::error_name(wi::last_error().code) << "\n";
    return 1;
  }
  const std::string remote = server.login_folder() == "/" ? "big.bin" : server.login_folder() + "/big.bin";

  const double mib = static_cast<double>(size_mib);
  std::vector<double> get_ratio, put_ratio;
  std::vector<double> get_with, get_without, put_with, put_without;  // MiB/s
  long get_rounds = 0, put_rounds = 0;
  double get_hooked_seconds = 0, put_hooked_seconds = 0, get_in_hook = 0, put_in_hook = 0;
  auto get = [&](bool hooked) {
    platform::wait::install_hook(hooked ? &counted_hook : nullptr);
    fs::remove(local / "copy.bin");
    const long before = g_rounds;
    const double in_hook = g_hook_seconds;
    const double s = seconds_of([&] { return wi::ftp_get_file(c, remote, local / "copy.bin", false); });
    if (hooked) {
      get_rounds += g_rounds - before;
      get_in_hook += g_hook_seconds - in_hook;
      get_hooked_seconds += s;
    }
    return mib / s;
  };
  auto put = [&](bool hooked) {
    platform::wait::install_hook(hooked ? &counted_hook : nullptr);
    const long before = g_rounds;
    const double in_hook = g_hook_seconds;
    const double s = seconds_of([&] { return wi::ftp_put_file(c, local / "copy.bin", "up.bin"); });
    if (hooked) {
      put_rounds += g_rounds - before;
      put_in_hook += g_hook_seconds - in_hook;
      put_hooked_seconds += s;
    }
    return mib / s;
  };
  get(false);  // warm the caches once
  for (int round = 0; round < rounds; ++round) {
    const bool hooked_first = round % 2 == 1;  // A B, then B A
    double with = 0, without = 0;
    (hooked_first ? with : without) = get(hooked_first);
    (hooked_first ? without : with) = get(!hooked_first);
    get_ratio.push_back(with / without);
    get_with.push_back(with);
    get_without.push_back(without);
    std::printf("round %d  get  without %8.1f MiB/s  with %8.1f MiB/s  ratio %.3f\n", round + 1, without, with,
                with / without);
    (hooked_first ? with : without) = put(hooked_first);
    (hooked_first ? without : with) = put(!hooked_first);
    put_ratio.push_back(with / without);
    put_with.push_back(with);
    put_without.push_back(without);
    std::printf("round %d  put  without %8.1f MiB/s  with %8.1f MiB/s  ratio %.3f\n", round + 1, without, with,
                with / without);
    std::fflush(stdout);
  }
  platform::wait::install_hook(g_runtime_hook);
  auto summary = [&](const char* what, const std::vector<double>& r, const std::vector<double>& with,
                     const std::vector<double>& without, long served, double in_hook, double total) {
    std::printf("%s with the hook / without: round by round median %.3f  min %.3f  max %.3f;"
                " median throughputs %.1f / %.1f MiB/s = %.3f\n",
                what, median(r), *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()),
                median(with), median(without), median(with) / median(without));
    std::printf("    the hook ran %.0f times a transfer, %.2f ms a time, %.2f %% of the transfer's time\n",
                static_cast<double>(served) / static_cast<double>(r.size()), 1000 * in_hook / static_cast<double>(served),
                100 * in_hook / total);
  };
  summary("get", get_ratio, get_with, get_without, get_rounds, get_in_hook, get_hooked_seconds);
  summary("put", put_ratio, put_with, put_without, put_rounds, put_in_hook, put_hooked_seconds);

  wi::internet_close_handle(session);
  server.stop();
  rt::close(window);
  fs::remove_all(work);
  return 0;
}
