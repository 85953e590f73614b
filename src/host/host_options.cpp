#include "host/host_options.h"

namespace host {

std::optional<HostOptions> parse_host_options(const std::vector<std::string>& args, std::string& error) {
  HostOptions options;
  bool window_named = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--server") {
      if (!value(options.server)) return std::nullopt;
    } else if (arg == "--user") {
      if (!value(options.user)) return std::nullopt;
    } else if (arg == "--password-stdin") {
      options.password_from_stdin = true;
    } else if (arg == "--password" || arg.starts_with("--password=")) {
      error = "a password is never taken from the command line: use $FTPWIN_PASSWORD or --password-stdin";
      return std::nullopt;
    } else if (!window_named && (arg == "transfer" || arg == "dial")) {
      options.window = arg == "dial" ? HostOptions::Window::dial : HostOptions::Window::transfer;
      window_named = true;
    } else if (!window_named && (arg == "upload" || arg == "download")) {
      options.window = arg == "upload" ? HostOptions::Window::upload : HostOptions::Window::download;
      if (!value(options.parameter)) return std::nullopt;
      window_named = true;
    } else {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
  }
  return options;
}

std::string usage_text() {
  return "Usage: ftpwin [transfer | upload PARAM | download PARAM | dial]\n"
         "              [--server HOST] [--user NAME] [--password-stdin]\n"
         "\n"
         "  transfer         the combined transfer window (the default)\n"
         "  upload PARAM     the upload window, opened with PARAM (\"xm,jd\": folder /文件管理/jd/xm)\n"
         "  download PARAM   the download window, opened with PARAM or a kind word (一般文件, 加密文件)\n"
         "  dial             the dial-up dialog\n"
         "\n"
         "The local pane starts in the current folder, where Ftp.Dat and Phone.Dat are kept.\n"
         "Host variables: --server / $FTPWIN_SERVER, --user / $FTPWIN_USER, and the password from\n"
         "$FTPWIN_PASSWORD or, with --password-stdin, the first line of standard input.\n"
         "Settings: $FTPWIN_SETTINGS, else ~/.config/ftpwin/settings.ini.\n";
}

}  // namespace host
