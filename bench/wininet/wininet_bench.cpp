// Throughput and listing speed of our FTP client against curl, both run
// against the same local ProFTPD in one run, printed as ratios:
//   get / put of one big file     (ours / curl, higher is better; 1.0 or more is the aim)
//   listing a folder of N entries (ours / curl time, lower is better; 1.2 or less is the aim)
//   a batch of small files over one connection (ours / curl rate)
// plus the peak memory of this process, which must not grow with the file size.
//
//   wininet_bench [--size-mib 512] [--entries 20000] [--batch 200] [--dir /path]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/wininet/wininet.h"
#include "support/ftp_servers.h"

namespace fs = std::filesystem;
namespace wi = platform::wininet;

namespace {

double seconds(const std::function<bool()>& f, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  ok = f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

bool run(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const std::string& a : argv) cmd += "'" + a + "' ";
  cmd += ">/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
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

// prefix + number, built by appending (GCC 12 warns falsely about "literal" + string at -O2).
std::string numbered(const char* prefix, long long n, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(n);
  s += suffix;
  return s;
}

void report(const char* what, double ours, double curl) {
  std::printf("%-42s ours %9.3f  curl %9.3f  ratio %5.2f\n", what, ours, curl, ours / curl);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size_mib = 512;
  int entries = 20000, batch = 200;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--size-mib") size_mib = std::stoull(argv[i + 1]);
    if (a == "--entries") entries = std::stoi(argv[i + 1]);
    if (a == "--batch") batch = std::stoi(argv[i + 1]);
    if (a == "--dir") dir = argv[i + 1];
  }
  const fs::path work = dir / numbered("wininet-bench-", getpid());
  const fs::path root = work / "root", local = work / "local";
  fs::create_directories(root / "many");
  fs::create_directories(root / "batch");
  fs::create_directories(local / "batch-ours");
  fs::create_directories(local / "batch-curl");

  std::printf("preparing %llu MiB, %d entries, %d x 64 KiB in %s\n", static_cast<unsigned long long>(size_mib),
              entries, batch, work.c_str());
  fill_random(root / "big.bin", size_mib << 20);
  for (int i = 0; i < entries; ++i) std::ofstream(root / "many" / numbered("entry-", i, ".dat"));
  const std::string small(64 * 1024, 'x');
  for (int i = 1; i <= batch; ++i) std::ofstream(root / "batch" / numbered("f", i, ".bin")) << small;

  test_support::ProFtpdServer server;
  const uint16_t port = server.start(root, "bench", "bench-pass");
  if (port == 0) {
    std::cerr << "ProFTPD did not start\n" << server.server_output();
    return 1;
  }
  const std::string base = numbered("ftp://127.0.0.1:", port);
  const std::string prefix = server.login_folder() == "/" ? "" : server.login_folder();
  const std::string user = "bench:bench-pass";
  const double mib = static_cast<double>(size_mib);
  const long rss_before = peak_rss_kib();

  for (bool passive : {false, true}) {
    std::printf("\n== %s mode\n", passive ? "passive" : "active");
    std::vector<std::string> curl = {"curl", "-s", "-S", "--user", user};
    if (!passive) curl.insert(curl.end(), {"--ftp-port", "127.0.0.1"});
    wi::Options options;
    options.passive = passive;
    const wi::Handle session = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, options);
    const wi::Handle c = wi::internet_connect(session, "127.0.0.1", port, "bench", "bench-pass");
    if (!c) {
      std::cerr << "connect failed: " << wi::error_name(wi::last_error().code) << "\n";
      return 1;
    }
    bool ok_ours = false, ok_curl = false;

    fs::remove(local / "ours.bin");
    fs::remove(local / "curl.bin");
    const double get_ours = seconds([&] { return wi::ftp_get_file(c, "big.bin", local / "ours.bin", false); }, ok_ours);
    auto cmd = curl;
    cmd.insert(cmd.end(), {"-o", (local / "curl.bin").string(), base + prefix + "/big.bin"});
    const double get_curl = seconds([&] { return run(cmd); }, ok_curl);
    if (!ok_ours || !ok_curl) std::printf("get failed: ours %d curl %d\n", ok_ours, ok_curl);
    report("get, MiB/s", mib / get_ours, mib / get_curl);

    const double put_ours =
        seconds([&] { return wi::ftp_put_file(c, local / "ours.bin", "up-ours.bin"); }, ok_ours);
    cmd = curl;
    cmd.insert(cmd.end(), {"-T", (local / "curl.bin").string(), base + prefix + "/up-curl.bin"});
    const double put_curl = seconds([&] { return run(cmd); }, ok_curl);
    if (!ok_ours || !ok_curl) std::printf("put failed: ours %d curl %d\n", ok_ours, ok_curl);
    report("put, MiB/s", mib / put_ours, mib / put_curl);

    // A listing on a fresh connection, as the windows make one; with MLSD
    // (what we use where offered) and with LIST (what curl uses).
    for (bool mlsd : {true, false}) {
      int listed = 0;
      wi::Options list_options = options;
      list_options.use_mlsd = mlsd;
      const wi::Handle list_session = wi::internet_open("FTP Control", wi::kOpenTypeDirect, 0, list_options);
      const double list_ours = seconds(
          [&] {
            const wi::Handle lc = wi::internet_connect(list_session, "127.0.0.1", port, "bench", "bench-pass");
            if (!lc || !wi::ftp_set_current_directory(lc, "many")) return false;
            auto first = wi::ftp_find_first_file(lc, "*.*");
            if (!first.find) return false;
            for (listed = 1; wi::internet_find_next_file(first.find); ++listed) {
            }
            return wi::internet_close_handle(lc);
          },
          ok_ours);
      wi::internet_close_handle(list_session);
      cmd = curl;
      cmd.insert(cmd.end(), {"-o", "/dev/null", base + prefix + "/many/"});
      const double list_curl = seconds([&] { return run(cmd); }, ok_curl);
      if (!ok_ours || !ok_curl || listed != entries) {
        std::printf("list: ours %d (%d entries) curl %d\n", ok_ours, listed, ok_curl);
      }
      report(mlsd ? "list (MLSD) with connect, s (lower wins)" : "list (LIST) with connect, s (lower wins)",
             list_ours, list_curl);
    }

    const double batch_ours = seconds(
        [&] {
          if (!wi::ftp_set_current_directory(c, "batch")) return false;
          for (int i = 1; i <= batch; ++i) {
            const std::string name = numbered("f", i, ".bin");
            if (!wi::ftp_get_file(c, name, local / "batch-ours" / name, false)) return false;
          }
          return true;
        },
        ok_ours);
    cmd = curl;
    cmd.insert(cmd.end(), {"-o", (local / "batch-curl" / "#1.bin").string(),
                           base + prefix + numbered("/batch/f[1-", batch, "].bin")});
    const double batch_curl = seconds([&] { return run(cmd); }, ok_curl);
    if (!ok_ours || !ok_curl) std::printf("batch failed: ours %d curl %d\n", ok_ours, ok_curl);
    report("batch, files/s", batch / batch_ours, batch / batch_curl);
    wi::internet_close_handle(session);
  }
  std::printf("\npeak memory of this process: %ld KiB before the transfers, %ld KiB after\n", rss_before,
              peak_rss_kib());
  server.stop();
  fs::remove_all(work);
  return 0;
}
