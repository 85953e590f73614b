// The upload window opened on an Ftp.Dat that names N entries but holds
// none of their sections (only the default entry's port), so every read of
// the window's stored connections writes a default back: the open reads the
// file three times (the list, the match test with its new entry, the list
// again) and leaves 4 N keys more in it. Against, in the same run and
// interleaved:
//   Python's configparser doing the same file job: read the file, add the
//   same missing keys, write it, three times (window / configparser, lower
//   is better);
//   the reading rule applied key by key, each missing key rewriting the
//   whole file (only up to 2,000 entries: it grows with the square).
// The aim: 32,766 entries open in under 2 s.
//
//   bench_ftp_dat [--entries 250,1000,2000,32766] [--dir /path]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ini/reading_rule.h"
#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "support/ftp_servers.h"
#include "transfer/host_variables.h"
#include "transfer/upload/w_sc.h"

namespace fs = std::filesystem;
namespace rt = platform::runtime;

namespace {

constexpr int kRounds = 3;

double seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string start_file(int entries, uint16_t port) {
  return "[Option]\r\nTotal=" + std::to_string(entries) + "\r\nDefaultIndex=1\r\n\r\n[Connect1]\r\nPort=" +
         std::to_string(port) + "\r\n";
}

const char* kPython = R"(
import configparser, sys
path, entries = sys.argv[1], int(sys.argv[2])
def fill(keys):
    cp = configparser.RawConfigParser()
    cp.optionxform = str
    cp.read(path, encoding="gb18030")
    for n in range(1, entries + 1):
        s = "Connect%d" % n
        if not cp.has_section(s):
            cp.add_section(s)
        for k, v in keys:
            if not cp.has_option(s, k):
                cp.set(s, k, v)
    with open(path, "w", encoding="gb18030") as f:
        cp.write(f)
fill([("ServerName", "127.0.0.1"), ("UserName", "user")])
fill([("ServerName", "127.0.0.1"), ("UserName", "user"), ("PassWord", "kimo"), ("Port", "21")])
fill([("ServerName", "127.0.0.1"), ("UserName", "user")])
)";

// The reads of one open, key by key as the rule stood: each missing key
// rewrites the whole file.
void key_by_key(int entries) {
  using ini::read_key;
  const auto load = [&] {
    read_key("Ftp.Dat", "Option", "Total", "1");
    read_key("Ftp.Dat", "Option", "DefaultIndex", "1");
    for (int n = 1; n <= entries; ++n) {
      const std::string s = "Connect" + std::to_string(n);
      read_key("Ftp.Dat", s, "ServerName", "127.0.0.1");
      read_key("Ftp.Dat", s, "UserName", "user");
    }
    read_key("Ftp.Dat", "Connect1", "Port", "21");
  };
  load();
  for (int n = 1; n <= entries; ++n) {
    const std::string s = "Connect" + std::to_string(n);
    for (const char* key : {"ServerName", "UserName", "PassWord", "Port"}) read_key("Ftp.Dat", s, key, "x");
  }
  load();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {250, 1000, 2000, 32766};
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--entries") {
      sizes.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::stoi(n));
    }
    if (a == "--dir") dir = argv[i + 1];
  }
  const fs::path work = dir / ("ftp-dat-bench-" + std::to_string(getpid()));
  const fs::path root = work / "root", local = work / "local";
  fs::create_directories(root / "文件管理" / "B2" / "A1");
  fs::create_directories(local);
  platform::settings::use_file((work / "settings.ini").string());
  ::setenv("FTPWIN_KEYFILE", (work / "protect.key").c_str(), 1);
  fs::current_path(local);
  if (!platform::kernel32::set_current_directory(platform::kernel32::windows_path(local.string()).value())) return 1;
  write_file(work / "fill.py", kPython);

  test_support::PyFtpdServer server;
  const uint16_t port = server.start(root, "alice", "s3cret");
  if (port == 0) {
    std::cerr << "pyftpdlib did not start\n" << server.server_output();
    return 1;
  }
  transfer::host_variables() = {.sle_server1 = "127.0.0.1", .sle_user1 = "alice", .sle_pass1 = "s3cret"};

  std::printf("%8s  %12s  %12s  %6s  %12s  %s\n", "entries", "window s", "python s", "ratio", "key by key s",
              "same file");
  std::fflush(stdout);
  for (const int entries : sizes) {
    double window = 1e9, python = 1e9, old = 1e9;
    std::string window_file, python_file;
    bool connected = true;
    for (int round = 0; round < kRounds; ++round) {
      write_file(local / "Ftp.Dat", start_file(entries, port));
      rt::runtime().reset();
      window = std::min(window, seconds([&] {
        auto& w = rt::runtime().open_window<transfer::w_sc>("A1,B2");
        connected = connected && w.n_ftp && w.n_ftp->uf_isconnected();
      }));
      window_file = read_file(local / "Ftp.Dat");

      write_file(local / "Ftp.Dat", start_file(entries, port));
      const std::string cmd = "/usr/bin/python3 '" + (work / "fill.py").string() + "' Ftp.Dat " +
                              std::to_string(entries);
      python = std::min(python, seconds([&] {
        if (std::system(cmd.c_str()) != 0) std::printf("configparser failed\n");
      }));
      python_file = read_file(local / "Ftp.Dat");

      if (entries <= 2000) {
        write_file(local / "Ftp.Dat", start_file(entries, port));
        old = std::min(old, seconds([&] { key_by_key(entries); }));
      }
    }
    // Both files hold every section: the window's has one entry more (its
    // own connection) and its blank lines and line ends; count the keys.
    const auto keys = [](const std::string& text) {
      long n = 0;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);) n += line.find('=') != std::string::npos;
      return n;
    };
    const bool same = keys(window_file) == keys(python_file) + 4 && connected;
    std::printf("%8d  %12.3f  %12.3f  %6.2f  %12s  %s\n", entries, window, python, window / python,
                entries <= 2000 ? std::to_string(old).substr(0, 8).c_str() : "-", same ? "yes" : "NO");
    if (!same)
      std::printf("          keys: window %ld, configparser %ld; connected %d\n", keys(window_file),
                  keys(python_file), connected);
    std::fflush(stdout);
  }
  rt::runtime().reset();
  transfer::host_variables() = {};
  server.stop();
  fs::current_path(dir);
  fs::remove_all(work);
  return 0;
}
