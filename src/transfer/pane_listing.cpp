// The list fillers of the panes and the drive list.
#include "transfer/transfer_window.h"

namespace transfer {

// TODO(pane listing): still empty. The open event and the connect button
// already call them in their places; they fill dw_local, dw_remote and
// ddlb_localdir once the pane listing is written.
void transfer_window::wf_localfilelist() {}
void transfer_window::wf_remotefilelist() {}
void transfer_window::wf_getdisklist() {}

}  // namespace transfer
