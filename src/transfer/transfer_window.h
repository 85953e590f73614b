// What the three transfer windows (w_updown, w_sc, w_xz) share: the names
// of their controls, their instance variables and the scripts that behave
// alike in all of them.
//
// Each window derives from transfer_window, creates the controls of its
// own design table in its own order (a control it does not have stays
// null), binds the shared events with bind_shared_events() and adds the
// scripts that are its own (open, the connect and exit buttons, ...).
// Where the windows differ inside a shared script, the script calls a
// virtual hook that a window overrides (the four under "Variation points").
//
// The shared scripts live in one file per concern:
//   transfer_window.cpp      life (close), the status line, centring, select-all, the events block
//   stored_connections.cpp   Ftp.Dat: wf_load, wf_setconnect, the stored-server list
//   connection_scripts.cpp   connect steps, disconnect, dial, the two transfer options
//   folder_creation.cpp      the folder-creation button
//   pane_listing.cpp         the list fillers of the panes and the drive list
//   pane_navigation.cpp      the panes' constructors and double clicks, the drive list, the local caption
//   batch_operations.cpp     upload, download, remote and local delete of the selected rows
//   pane_menus.cpp           the panes' right clicks and the items of their context menu
//   pane_splitter.cpp        the splitter between the panes and the captions that follow them
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "filelist/m_popup.h"
#include "filelist/uo_datawindow.h"
#include "ftp/nvo_ftp.h"
#include "ftp/uo_ftp.h"
#include "platform/protect/protect.h"
#include "platform/runtime/runtime.h"
#include "transfer/ftp_dat.h"
#include "transfer/open_parameter.h"
#include "transfer/rooted_path.h"

namespace ini {
class IniReading;
enum class Walk;
}  // namespace ini

namespace transfer {

namespace rt = platform::runtime;

struct BatchTexts;  // the texts of a batch operation (batch_operations.cpp)

// How a window's remote pane moves from folder to folder.
enum class RemoteNavigation {
  Free,    // anywhere on the server, from the folder the connect entered (the combined window)
  Rooted,  // only inside the folder the connect entered (the upload and download windows)
};

// What the shared scripts need to know of the window that runs them.
struct WindowValues {
  // The folder that the folder-creation button creates on the share.
  std::string new_folder_name;
  // How a recorded connection keeps its password in Ftp.Dat.
  ftp_dat::PasswordForm password_form = ftp_dat::PasswordForm::Digest;
  // A download whose name holds "\", "/" or ":" is refused by the window
  // itself, before any call (the upload and download windows).
  bool downloads_plain_names_only = false;
  RemoteNavigation navigation = RemoteNavigation::Free;
  // What the rooted navigation joins the levels it adds with. With "\",
  // a folder the server refuses is tried once more with "/".
  char level_separator = '/';
};

class transfer_window : public rt::Window {
 public:
  // ---- Controls, by their design names.
  rt::StaticText* st_8 = nullptr;  // the drive label of the upload and download windows
  rt::CommandButton* cb_1 = nullptr;
  rt::CommandButton* cb_bh = nullptr;
  rt::CommandButton* cb_tc = nullptr;
  rt::CommandButton* cb_dk = nullptr;
  rt::CommandButton* cb_lj = nullptr;
  ftp::uo_ftp* uo_1 = nullptr;
  rt::CommandButton* cb_localdelete = nullptr;
  rt::CheckBox* cbx_sendtype = nullptr;
  rt::DropDownList* ddlb_ftp = nullptr;
  rt::CheckBox* cbx_1 = nullptr;
  rt::SingleLineEdit* gb_2 = nullptr;
  rt::SingleLineEdit* gb_1 = nullptr;
  rt::StaticText* st_bar = nullptr;
  rt::CommandButton* cb_delete = nullptr;
  rt::CommandButton* cb_upload = nullptr;
  rt::CommandButton* cb_download = nullptr;
  filelist::uo_datawindow* dw_local = nullptr;
  rt::StaticText* st_info = nullptr;
  rt::StaticText* st_7 = nullptr;
  rt::SingleLineEdit* sle_filemask = nullptr;
  rt::SingleLineEdit* sle_remotedir = nullptr;
  rt::StaticText* st_6 = nullptr;
  rt::StaticText* st_5 = nullptr;
  filelist::uo_datawindow* dw_remote = nullptr;
  rt::StaticText* st_4 = nullptr;
  rt::StaticText* st_3 = nullptr;
  rt::StaticText* st_2 = nullptr;
  rt::StaticText* st_1 = nullptr;
  rt::SingleLineEdit* sle_pass = nullptr;
  rt::SingleLineEdit* sle_user = nullptr;
  rt::SingleLineEdit* sle_server = nullptr;
  rt::SingleLineEdit* sle_port = nullptr;
  rt::GroupBox* gb_3 = nullptr;
  rt::DropDownList* ddlb_localdir = nullptr;
  rt::GroupBox* gb_5 = nullptr;
  rt::GroupBox* gb_6 = nullptr;
  rt::GroupBox* gb_7 = nullptr;

  // ---- Instance variables.
  std::unique_ptr<ftp::nvo_ftp> n_ftp;      // from open to close
  std::unique_ptr<filelist::m_popup> om_1;  // from the first right click on a pane
  int32_t il_dir = 1;                       // depth of the remote folder; 1 is the root "/"
  int16_t ii_index = 0;                     // number of the current Ftp.Dat entry
  int16_t ii_total = 0;                     // number of Ftp.Dat entries
  std::string is_servername;                // the connection values
  std::string is_username;
  std::string is_password;
  int32_t ii_port = 0;                      // 32 bits, so that ports above 32767 keep their value
  bool ib_dir = false;                      // the row of the last right click is a folder
  int32_t il_currentrow = 0;                // the row of the last right click
  // True while a pane is being listed: the listing yields after each row,
  // and input to the panes, the drive list and most buttons is ignored
  // meanwhile, so that nothing (another listing, a transfer) can run
  // inside it. 退出 and 断开 are not ignored: they stop a remote listing at
  // its next row and then do their work; a local listing runs to its end
  // first unless the window is going.
  bool ib_listing = false;
  // The folder the upload and download windows' connect entered: their
  // remote navigation is rooted there (depth 1) and never climbs above it.
  std::string is_rootdir;

  // ---- Variation points: the shared scripts' only virtual calls, each
  // overridden by the window named.
  // The upload button: a connection is asked for first, then the batch
  // (w_sc: the batch alone).
  virtual void cb_upload_clicked();
  // Runs when the remote double click has chosen the folder it enters,
  // before entering it (w_sc: a box titled with the path).
  virtual void remote_folder_chosen(const std::string& /*path*/, int64_t /*size*/) {}
  // Where the remote double click starts when the folder field is empty
  // (no connect wrote it); "" when nowhere (w_xz: its base folder).
  virtual std::string remote_folder_when_empty() { return "/"; }
  // A last say of the window over where the rooted navigation leads;
  // nullopt makes the double click do nothing (w_xz: the kind word's folder).
  virtual std::optional<RootedFolder> keep_inside(RootedFolder next) { return next; }

  // ---- Shared scripts.
  // The status line.
  void wf_info(const std::string& as_info);
  // The list fillers of the panes and the drive list.
  void wf_localfilelist();
  void wf_remotefilelist();
  void wf_getdisklist();
  // Pane navigation.
  void pane_constructor(filelist::uo_datawindow& pane);
  void dw_local_doubleclicked(int32_t row);
  void dw_remote_doubleclicked(int32_t row);
  void gb_2_doubleclicked();
  void ddlb_localdir_selectionchanged(int32_t index);
  void ddlb_localdir_losefocus();
  // Batch operations on the selected rows (cb_upload_clicked: below).
  void cb_download_clicked();
  void cb_delete_clicked();
  void cb_localdelete_clicked();
  // Pane context menus: the right click on a row, then the chosen item.
  void dw_local_rbuttondown(int32_t row);
  void dw_remote_rbuttondown(int32_t row);
  void dw_local_ue_item1();  // 激活 / 打开
  void dw_local_ue_item2();  // 上传
  void dw_local_ue_item4();  // 删除
  void dw_local_ue_item5();  // 重命名
  void dw_remote_ue_item1();  // 查看 / 打开
  void dw_remote_ue_item2();  // 下载
  void dw_remote_ue_item3();  // 下载到...
  void dw_remote_ue_item5();  // 删除
  void dw_remote_ue_item6();  // 重命名
  // The splitter between the panes.
  void st_bar_constructor();
  void st_bar_mousedown();
  void st_bar_mousermove(uint32_t flags);
  void st_bar_mouserup();
  // Stored connections.
  void wf_load();
  void wf_setconnect();
  void ddlb_ftp_selectionchanged(int32_t index);
  void ddlb_ftp_losefocus();
  // Buttons and check boxes.
  void cb_dk_clicked();
  void cb_bh_clicked();
  void cb_1_clicked();
  void cbx_sendtype_clicked();
  void cbx_1_clicked();
  // Window events.
  void close();
  // Select-all of an edit field: getfocus posts ue_clicked, which selects
  // the whole text once the focus change is over.
  void edit_getfocus(rt::SingleLineEdit& field);
  void edit_ue_clicked(rt::SingleLineEdit& field);

 protected:
  transfer_window(const rt::WindowDesign& design, WindowValues values);
  ~transfer_window() override;

  // Binds the shared scripts to the events of the window and its controls.
  // A window calls it once its controls exist.
  void bind_shared_events();

  // Declares `event` of `object` with `script`, run only while the window
  // holds its session object (from open to close).
  template <class Script>
  void on_script(rt::Object& object, std::string_view event, Script script);
  // As on_script, for a person's input that must not run inside a listing:
  // while one runs (ib_listing), the event is ignored.
  template <class Script>
  void on_input(rt::Object& object, std::string_view event, Script script);
  // What a stopping input cuts short.
  enum class Stops {
    every_listing,  // the window goes (退出)
    remote_listing  // the connection goes (断开): the local pane is still shown afterwards
  };
  // As on_input, for input that ends what the window is doing (退出, 断开):
  // while a listing runs, the listing stops at its next row (a local one
  // only when `stops` says so, else it runs to its end first) and the
  // script runs then, once the listing has let go of the pane. While a
  // platform call waits, the click is kept and the call asked to stop
  // (rt::Control::set_stops_waits): what the window was doing ends, and
  // the script runs once no script runs any more.
  template <class Script>
  void on_stopping_input(rt::Control& control, std::string_view event, Stops stops, Script script);

  // ---- Steps that several windows' own scripts take.
  // Centres the window on the screen, vertically first.
  void centre_on_screen();
  // The open event's shared steps: the session object, centring, the
  // stored connections, the drive list and the local pane, binary mode,
  // the dial button and "准备连接". False when the window was closed while
  // the local pane was listed.
  bool open_session_and_panes();
  // The host's server, user and password into the connection fields.
  void fill_fields_from_host();
  // is_servername, is_username and is_password from the fields without
  // blanks at their ends; ii_port from the port field as it is.
  void take_connection_values();
  // The connect button's first steps: record the fields (wf_setconnect),
  // tell the user, connect. False, with the status line cleared, when the
  // connection failed (the session object has told the user). The digest
  // work that the recording needs runs on beside the connect and login;
  // the connect button ends with finish_stored_entry(true).
  bool connect_with_fields();
  // Takes up the stored-connection work that the connect left running:
  // waits for the digest, then records the entry (and wf_load) or goes on
  // with the entries after one whose digest did not match, as wf_setconnect
  // does. Nothing to do when nothing is pending. With `recording_only` a
  // pending check of a stored entry is left running: if it matches, as it
  // does unless the stored password is another one, nothing is to be
  // done, so nothing waits for it until something that would see the
  // difference (below, 断开, close) takes it up.
  void finish_stored_entry(bool recording_only = false);
  // finish_stored_entry() for every open transfer window: before anything
  // reads or writes Ftp.Dat.
  static void finish_stored_entries();
  // Enables or disables the six edit fields of the connection.
  void set_connection_fields_enabled(bool enabled);
  // wf_remotefilelist with the server's current folder already asked for
  // (ftp::kUnknownFolder when that failed).
  void list_remote_folder(const std::string& ls_dir);
  // ---- The start folder of a connect, and the fall-back to the root.
  // The combined window's connect: enters the folder typed into the folder
  // field ("/" when it is empty) and takes its path and depth from the
  // server's PWD, or falls back to the root. Gives the server's current
  // folder as PWD gave it, for the listing that follows.
  std::string enter_typed_folder();
  // The upload and download windows' connect: enters the start folder of
  // their parameter (start_folder()), which becomes the root of the remote
  // navigation, depth 1. False when it cannot be entered or a part of it
  // would leave its level (then it is not sent; the person is told as for
  // a missing folder): the window is then left as a connect that failed
  // leaves it, the connection closed, the remote pane empty, the folder
  // field empty, the status line cleared and the connect button and the
  // connection fields as designed; the window's own cb_lj does the rest.
  bool enter_parameter_folder(const OpenParameter& parameter);
  // Closes the connection, empties the remote pane and the status line and
  // leaves `folder` in the folder field at depth 1: nothing outside the
  // window's folder is listed or reached.
  void leave_server(const std::string& folder);
  // Enters `folder`; when that fails, falls back to the root. True when
  // `folder` was entered.
  bool enter_folder_or_root(const std::string& folder);
  // The fall-back of a folder that cannot be entered: il_dir 1, the folder
  // field "/", and "/" entered without a look at the result.
  void fall_back_to_root();

  // ---- Connecting with the connection values.
  // Tells the person, then connects with is_servername, is_username,
  // is_password and ii_port. False when the connect failed (the session
  // object has told the person); the caller clears the status line.
  bool connect_with_values();
  // Closes the connection and opens it again, telling the person, since a
  // remote listing starts afresh only on a new connection. False, with the
  // status line cleared, when the connect failed (the session object told).
  bool reconnect_for_folder_change();
  // The captions follow their panes and the drive list the local caption
  // (the last steps of a resize and of a splitter release).
  void captions_follow_panes();

  // The four batch operations: which pane they walk and what they call.
  enum class Batch { upload, download, remote_delete, local_delete };
  // Steps 2 to 6 of a batch operation, after its precondition: the search
  // text, the walk over the selected rows with one question, one session
  // call per file and the row updates, and the total.
  void run_batch(Batch batch);

  const WindowValues& window_values() const { return values_; }

 private:
  // Runs `steps` (returning bool) with Ftp.Dat read once and written back
  // once at their end, however many keys they read and write, sharing the
  // file with other windows' walks as `walk` says.
  template <class Steps>
  bool with_ftp_dat(ini::Walk walk, Steps steps);
  // wf_load's steps.
  void load_entries();
  // The remote double click's steps after the row was found to be a
  // folder other than ".", for both kinds of navigation.
  void enter_free_remote_folder(const std::string& ls_filename);
  void enter_rooted_remote_folder(const std::string& ls_filename);
  // Enters a folder the rooted navigation built; the form entered (as
  // built, or with "/" where the window joins with "" and the server
  // refused that), or nullopt after the session object's box.
  std::optional<std::string> enter_built_folder(const std::string& path);
  // After a folder change that failed: back into the folder the person was
  // in, else the root folder. False when neither can be entered: then the
  // connection is closed and the pane emptied, so nothing above the root
  // is listed or reached.
  bool stay_inside_after_failure(const RootedFolder& here);
  // Reads a key of Ftp.Dat through the INI reading rule.
  std::string read_ftp_dat(const std::string& section, const char* key, const char* default_value);
  // Writes a key of Ftp.Dat, inside with_ftp_dat.
  void write_ftp_dat(const std::string& section, const char* key, const std::string& value);
  // The match test of one stored entry against the connection values.
  enum class EntryMatch { no, yes, digest };  // digest: only a digest check can tell
  EntryMatch entry_matches(int32_t n, std::string& stored_password);
  // wf_setconnect's walk over the entries from entry `first` on, and the
  // recording when none matches, with Ftp.Dat's folder locked from the
  // first read to the write, so no other window's walk comes between. With `beside` a digest check (of an entry, or of the new
  // entry's password) is left running as pending_entry_; `password` is the
  // new entry's PassWord when it has been made already.
  void match_or_record(int32_t first, bool beside, std::optional<std::string> password = std::nullopt);
  // Appends the connection values as entry m with `password` as its
  // PassWord; false when one of them cannot be stored faithfully (nothing
  // is written then).
  bool record_entry(int16_t m, const std::string& password);

  // A pane's listing, steps 3 to 7: the start text, the pane emptied, then
  // one row per record from `next_record` until "?", yielding after each.
  // False when it stopped short: the window was closed during a yield, a
  // stopping input that cuts it short was given, or (remote) a waiting
  // call was asked to stop.
  template <class NextRecord>
  bool fill_pane(filelist::uo_datawindow& pane, const std::string& ls_info, NextRecord next_record);
  bool listing_cut_short(const filelist::uo_datawindow& pane) const;
  // Runs the stopping inputs given during a listing, once it is over.
  void run_inputs_kept_during_listing();
  // The mask of both listings: the mask field without blanks, else "*.*".
  std::string listing_mask() const;
  // Step 8: folders first by name, then files by size and name.
  static void sort_pane(filelist::uo_datawindow& pane);
  // The right click of either pane: the row is selected unless it already
  // is, and the window's one menu pops up at the pointer with the pane's
  // file or folder list.
  void pane_rbuttondown(filelist::uo_datawindow& pane, int32_t row, const char* file_items,
                        const char* folder_items);
  // The texts of a batch operation, and whether it walks the local pane
  // (upload, local delete) or the remote one.
  static const BatchTexts& texts_of(Batch batch);
  static bool walks_local_pane(Batch batch);
  filelist::uo_datawindow& walked_pane(Batch batch);
  // The precondition of download and both deletes: a pane without rows
  // shows the box that asks for a selection; else run_batch.
  void run_batch_over_rows(Batch batch);
  // The question of a batch operation, asked at its first selected file;
  // a transfer names its target folder.
  bool confirm_batch(Batch batch, const std::string& target_folder);
  // The session call of a batch operation for one file.
  bool batch_call(Batch batch, const std::string& ls_temp, const std::string& ls_filename);
  // Enters a transferred file's row into the other pane: the row of the
  // same name (found with the list's literal Find) or a new last row takes
  // the walked row's name, size and time.
  static void enter_row(const filelist::uo_datawindow& from, int32_t ll_row, filelist::uo_datawindow& into,
                        const std::string& ls_filename);

  WindowValues values_;
  // The scripts of 退出 and 断开 given while a listing ran, each once, in the
  // order given; they run when the listing is over.
  struct KeptStop {
    const rt::Object* control = nullptr;
    Stops stops = Stops::every_listing;
    std::function<void()> script;
  };
  std::vector<KeptStop> after_listing_;
  // The digest work that 连接 runs beside the connect: the check of entry
  // `entry`, or the digest of the password for the new entry `entry`.
  struct PendingEntry {
    int32_t entry = 0;
    std::string file;  // Ftp.Dat with its full path: the local folder may change meanwhile
    platform::protect::Later<bool> check;
    platform::protect::Later<std::string> digest;
  };
  std::optional<PendingEntry> pending_entry_;
  ini::IniReading* ftp_dat_ = nullptr;  // Ftp.Dat while wf_load or wf_setconnect reads it
  // The Ftp.Dat that the window reads and writes: the one of the current
  // folder, or while pending work is finished the one it was started in.
  std::string ftp_dat_file_ = ftp_dat::kFile;
  // Ftp.Dat of the current folder with its full path.
  std::string ftp_dat_path();
};

template <class Script>
void transfer_window::on_script(rt::Object& object, std::string_view event, Script script) {
  object.on(event, [this, script](const rt::EventArgs& args) mutable {
    if (!n_ftp) return;
    if constexpr (std::is_invocable_v<Script&, const rt::EventArgs&>) {
      script(args);
    } else {
      script();
    }
  });
}

template <class Script>
void transfer_window::on_stopping_input(rt::Control& control, std::string_view event, Stops stops, Script script) {
  control.set_stops_waits(true);
  on_script(control, event, [this, &control, stops, script](const rt::EventArgs&) mutable {
    if (!ib_listing) {
      script();
      return;
    }
    for (const KeptStop& kept : after_listing_) {
      if (kept.control == &control) return;
    }
    after_listing_.push_back({&control, stops, script});
  });
}

template <class Script>
void transfer_window::on_input(rt::Object& object, std::string_view event, Script script) {
  on_script(object, event, [this, script](const rt::EventArgs& args) mutable {
    if (ib_listing) return;
    if constexpr (std::is_invocable_v<Script&, const rt::EventArgs&>) {
      script(args);
    } else {
      script();
    }
  });
}

}  // namespace transfer
