// The folder-creation button: one fixed folder on the share "ftp" of the
// host that the settings name.
#include "ftp/structures.h"
#include "platform/kernel32/file_ops.h"
#include "platform/settings/settings.h"
#include "transfer/transfer_window.h"

namespace transfer {

namespace {

// "\\host\ftp\folder". A host setting that is not a plain host name (empty,
// or holding a separator that would lead to another share) gives the empty
// path, which creates nothing.
std::string path_on_ftp_share(const std::string& host, const std::string& folder) {
  if (host.empty() || host.find_first_of(std::string_view("\\/\0", 3)) != std::string::npos) return {};
  return "\\\\" + host + "\\ftp" + "\\" + folder;
}

// The button's platform call: 1 when the folder was created, 0 otherwise.
// The record asks for the default security, which is what the local file
// system gives a new folder.
int32_t createdirectory(const std::string& path, const ftp::security_attributes& /*attributes*/) {
  return platform::kernel32::create_directory(path) ? 1 : 0;
}

}  // namespace

void transfer_window::cb_1_clicked() {
  const std::string& ls_folder = window_values().new_folder_name;
  const std::string ls_path = path_on_ftp_share(platform::settings::share_host(), ls_folder);
  const ftp::security_attributes ls_securityattributes{};
  if (createdirectory(ls_path, ls_securityattributes) == 1) {
    rt::message_box("系统提示", " 创建'" + ls_folder + "'文件夹成功");
  } else {
    rt::message_box("系统提示", " 创建'" + ls_folder + "'文件夹不成功，检查是不是文件夹已经存在");
  }
}

}  // namespace transfer
