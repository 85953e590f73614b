#include "platform/qt/fonts.h"

#include <QStringList>
#include <algorithm>

namespace platform::qt {

namespace {

const char* const kSongFaces[] = {"宋体", "SimSun", "新宋体", "NSimSun"};

bool is_song(const std::string& face) {
  for (const char* song : kSongFaces) {
    if (face == song) return true;
  }
  return false;
}

QFont make_font(const std::string& face, int points, int weight, bool underline, bool italic) {
  QFont font(QString::fromStdString(face));
  font.setPointSize(std::max(points, 1));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  font.setUnderline(underline);
  font.setItalic(italic);
  // Small Song text is drawn from the font's own hand-tuned bitmaps, which
  // stay crisp where smoothed outlines of such fine strokes go grey.
  if (is_song(face) && points <= 12) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

void install_font_substitutions() {
  // The Song (Ming) style face, then the sans face as a last resort.
  const QStringList song{"AR PL UMing CN", "AR PL UMing TW", "WenQuanYi Zen Hei"};
  const QStringList hei{"WenQuanYi Zen Hei", "AR PL UMing CN"};
  for (const char* name : kSongFaces) QFont::insertSubstitutions(name, song);
  for (const char* name : {"黑体", "SimHei"}) QFont::insertSubstitutions(name, hei);
}

QFont to_qfont(const runtime::Font& font) {
  return make_font(font.face, font.points, font.weight, font.underline, font.italic);
}

QFont to_qfont(const datawindow::Font& font) {
  // A negative height is in points, a positive one in pixels.
  QFont f = make_font(font.face, font.height < 0 ? -font.height : 9, font.weight, false, false);
  if (font.height > 0) f.setPixelSize(font.height);
  return f;
}

}  // namespace platform::qt
