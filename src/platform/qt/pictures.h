// Picture files as the designs name them: a name without a folder (".\"
// counts as none) is looked for in the current folder first, then in the
// installed pictures; a name with a folder is taken as it is, with "\"
// read as "/".
#pragma once

#include <QPixmap>
#include <QString>
#include <string_view>

namespace platform::qt {

// Where the program's own pictures are: $FTPW_ASSET_DIR when set; else
// the installed folder beside the program (<prefix>/share/ftpwin for
// <prefix>/bin/ftpwin) when it exists; else the source tree's (a program
// run from the build tree).
QString asset_folder();
// The installed pictures' folder for a program in `program_folder`.
QString installed_asset_folder(const QString& program_folder);
// The file that a picture name stands for; empty when there is none.
QString find_picture(std::string_view name);
// The picture, or a null pixmap when it cannot be found or read.
QPixmap load_picture(std::string_view name);

}  // namespace platform::qt
