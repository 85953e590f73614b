// A screenshot for a person to look at, saved under the build folder. Test
// runs of one build folder at once save under the same names, so the
// picture is written whole and then named: it is always one run's, never
// half of one and half of another.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QString>

namespace test_support {

inline bool save_screenshot_file(const QImage& picture, const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
}

inline bool save_screenshot_file(const QPixmap& picture, const QString& path) {
  return save_screenshot_file(picture.toImage(), path);
}

}  // namespace test_support
