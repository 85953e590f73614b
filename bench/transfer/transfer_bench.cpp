// The combined transfer window headless against a local ProFTPD:
//   listing a folder of N entries into the remote pane, against the FTP
//   session object's own listing of it (window / session time, lower is
//   better; 1.2 or less is the aim);
//   a batch of small files uploaded and downloaded by the window's buttons,
//   against curl moving the same files over one connection (window / curl
//   rate, higher is better; 0.8 or more is the aim).
//
//   bench_transfer [--entries 20000] [--batch 200] [--dir /path]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ftp/nvo_ftp.h"
#include "platform/kernel32/kernel32.h"
#include "platform/runtime/runtime.h"
#include "platform/settings/settings.h"
#include "support/ftp_servers.h"
#include "transfer/w_updown.h"

namespace fs = std::filesystem;
namespace rt = platform::runtime;

namespace {

constexpr int kRounds = 3;
const char* kUser = "bench";
const char* kPassword = "bench-pass";

double seconds(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool run(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const std::string& a : argv) cmd += "'" + a + "' ";
  cmd += ">/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string numbered(const char* prefix, long long n, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(n);
  s += suffix;
  return s;
}

bool enter_local(const fs::path& folder) {
  auto windows = platform::kernel32::windows_path(folder.string());
  return windows && platform::kernel32::set_current_directory(*windows);
}

// The window, connected into `remote_folder`, its local pane on the
// current folder.
transfer::w_updown& open_connected(uint16_t port, const std::string& remote_folder) {
  rt::runtime().reset();
  auto& w = rt::runtime().open_window<transfer::w_updown>();
  w.sle_user->type(kUser);
  w.sle_pass->type(kPassword);
  w.cb_dk->click();
  w.sle_port->type(std::to_string(port));
  w.sle_remotedir->type(remote_folder);
  w.cb_lj->click();
  // The person answers Yes to every question.
  rt::runtime().boxes.set_responder([](const rt::MessageBoxRequest& box) -> std::optional<rt::Answer> {
    if (box.buttons == rt::Buttons::YesNo) return rt::Answer::Yes;
    return std::nullopt;
  });
  return w;
}

// Selects every file row of a pane as a person would: a click on the
// first row of the batch and a Shift-click on the last.
void select_batch(filelist::uo_datawindow& pane, const std::string& first) {
  int32_t row = 1;
  while (row <= pane.RowCount() && pane.GetItemString(row, "filename") != first) ++row;
  pane.click(pane.point_at_cell(row, "filename"));
  rt::runtime().keys.set_down(rt::Key::Shift, true);
  pane.click(pane.point_at_cell(pane.RowCount(), "filename"));
  rt::runtime().keys.set_down(rt::Key::Shift, false);
}

void report(const char* what, double ours, double other, const char* other_name, const char* aim) {
  std::printf("%-44s window %9.3f  %s %9.3f  ratio %5.2f  (aim %s)\n", what, ours, other_name, other, ours / other,
              aim);
}

}  // namespace

int main(int argc, char** argv) {
  int entries = 20000, batch = 200;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--entries") entries = std::stoi(argv[i + 1]);
    if (a == "--batch") batch = std::stoi(argv[i + 1]);
    if (a == "--dir") dir = argv[i + 1];
  }
  const fs::path work = dir / numbered("transfer-bench-", getpid());
  const fs::path root = work / "root", local = work / "local";
  for (const fs::path& p : {root / "many", root / "batch", local / "up", local / "down-window", local / "down-curl"})
    fs::create_directories(p);
  platform::settings::use_file((work / "settings.ini").string());
  ::setenv("FTPWIN_KEYFILE", (work / "protect.key").c_str(), 1);

  std::printf("preparing %d entries and %d x 16 KiB in %s\n", entries, batch, work.c_str());
  for (int i = 0; i < entries; ++i) std::ofstream(root / "many" / numbered("entry-", i, ".dat"));
  const std::string small(16 * 1024, 'x');
  for (int i = 1; i <= batch; ++i) {
    std::ofstream(root / "batch" / numbered("f", i, ".bin")) << small;
    std::ofstream(local / "up" / numbered("f", i, ".bin")) << small;
  }

  test_support::ProFtpdServer server;
  const uint16_t port = server.start(root, kUser, kPassword);
  if (port == 0) {
    std::cerr << "ProFTPD did not start\n" << server.server_output();
    return 1;
  }
  const std::string prefix = server.login_folder() == "/" ? "" : server.login_folder();
  const std::string url = numbered("ftp://127.0.0.1:", port) + prefix;
  const std::vector<std::string> curl = {"curl", "-s", "-S", "--user", std::string(kUser) + ":" + kPassword,
                                         "--ftp-port", "127.0.0.1"};
  // ---- Listing: the session object's own loop against the window's.
  if (!enter_local(local / "up")) return 1;
  double session_best = 1e9, window_best = 1e9;
  int32_t rows = 0;
  for (int round = 0; round < kRounds; ++round) {
    ftp::nvo_ftp n_ftp;
    n_ftp.uf_ftpconnect("127.0.0.1", kUser, kPassword, port);
    n_ftp.uf_ftpsetcurrentdir(prefix + "/many");
    int listed = 0;
    session_best = std::min(session_best, seconds([&] {
      while (n_ftp.uf_remotefilelist("*.*") != ftp::kEndOfList) ++listed;
    }));
    n_ftp.uf_internetclose();

    auto& w = open_connected(port, prefix + "/many");
    w.n_ftp->uf_internetclose();  // a fresh search on a fresh connection, as a double click has it
    w.n_ftp->uf_ftpconnect("127.0.0.1", kUser, kPassword, port);
    w.n_ftp->uf_ftpsetcurrentdir(prefix + "/many");
    window_best = std::min(window_best, seconds([&] { w.wf_remotefilelist(); }));
    rows = w.dw_remote->RowCount();
    if (listed != entries) std::printf("the session listed %d entries\n", listed);
  }
  if (rows != entries + 2) std::printf("the pane shows %d rows\n", rows);
  report("listing into the pane, seconds", window_best, session_best, "session", "<= 1.20");

  // ---- Batches: the window's buttons against curl over one connection.
  double up_window = 1e9, up_curl = 1e9, down_window = 1e9, down_curl = 1e9;
  std::string failures;
  for (int round = 0; round < kRounds; ++round) {
    const std::string up_folder = numbered("up-window-", round), curl_folder = numbered("up-curl-", round);
    fs::create_directories(root / up_folder);
    fs::create_directories(root / curl_folder);

    if (!enter_local(local / "up")) return 1;
    auto& up = open_connected(port, prefix + "/" + up_folder);
    select_batch(*up.dw_local, "f1.bin");
    up_window = std::min(up_window, seconds([&] { up.cb_upload->click(); }));
    if (up.st_info->text() != numbered("共", batch, "个文件被上传。")) failures += "upload: " + up.st_info->text() + "\n";
    auto cmd = curl;
    cmd.insert(cmd.end(), {"-T", (local / "up").string() + numbered("/f[1-", batch, "].bin"), url + "/" + curl_folder + "/"});
    up_curl = std::min(up_curl, seconds([&] {
      if (!run(cmd)) failures += "curl upload failed\n";
    }));

    fs::remove_all(local / "down-window");
    fs::remove_all(local / "down-curl");
    fs::create_directories(local / "down-window");
    fs::create_directories(local / "down-curl");
    if (!enter_local(local / "down-window")) return 1;
    auto& down = open_connected(port, prefix + "/batch");
    select_batch(*down.dw_remote, "f1.bin");
    down_window = std::min(down_window, seconds([&] { down.cb_download->click(); }));
    if (down.st_info->text() != numbered("共", batch, "个文件被下载。"))
      failures += "download: " + down.st_info->text() + "\n";
    cmd = curl;
    cmd.insert(cmd.end(), {"-o", (local / "down-curl").string() + "/#1.bin", url + numbered("/batch/f[1-", batch, "].bin")});
    down_curl = std::min(down_curl, seconds([&] {
      if (!run(cmd)) failures += "curl download failed\n";
    }));
  }
  if (!failures.empty()) std::printf("%s", failures.c_str());
  report("upload batch, files/s", batch / up_window, batch / up_curl, "curl   ", ">= 0.80");
  report("download batch, files/s", batch / down_window, batch / down_curl, "curl   ", ">= 0.80");

  rt::runtime().reset();
  server.stop();
  fs::remove_all(work);
  return 0;
}
