#include "platform/qt/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace platform::qt {

QString installed_asset_folder(const QString& program_folder) {
  return QDir::cleanPath(QDir(program_folder).filePath(QStringLiteral(FTPW_ASSETS_FROM_PROGRAM)));
}

QString asset_folder() {
  // A packaged program may move its pictures; the environment says where.
  const QByteArray moved = qgetenv("FTPW_ASSET_DIR");
  if (!moved.isEmpty()) return QString::fromLocal8Bit(moved);
  if (QCoreApplication::instance() != nullptr) {
    const QString installed = installed_asset_folder(QCoreApplication::applicationDirPath());
    if (QFileInfo(installed).isDir()) return installed;
  }
  return QStringLiteral(FTPW_ASSET_DIR);
}

QString find_picture(std::string_view name) {
  QString path = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (path.startsWith(QLatin1String("./"))) path.remove(0, 2);
  if (path.isEmpty()) return {};
  if (path.contains(QLatin1Char('/'))) return QFileInfo(path).isFile() ? path : QString();
  for (const QString& folder : {QDir::currentPath(), asset_folder()}) {
    const QFileInfo candidate(QDir(folder), path);
    if (candidate.isFile()) return candidate.filePath();
  }
  return {};
}

QPixmap load_picture(std::string_view name) {
  const QString path = find_picture(name);
  if (path.isEmpty()) return {};
  return QPixmap::fromImage(QImage(path));
}

}  // namespace platform::qt
