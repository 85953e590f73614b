#include "platform/qt/application.h"

#include <QBitmap>
#include <QIcon>
#include <QScreen>
#include <cmath>

#include "platform/qt/classic_style.h"
#include "platform/qt/colours.h"
#include "platform/qt/display.h"
#include "platform/qt/fonts.h"
#include "platform/qt/pictures.h"
#include "platform/runtime/runtime.h"

namespace platform::qt {

namespace rt = platform::runtime;

namespace {

QIcon program_icon() {
  QPixmap picture = load_picture("ftp.bmp");
  if (picture.isNull()) return {};
  // The picture's corner colour is its background.
  const QImage image = picture.toImage();
  picture.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
  return QIcon(picture);
}

}  // namespace

Application::Application(int& argc, char** argv) {
  if (QApplication::instance() == nullptr) owned_ = std::make_unique<QApplication>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setStyle(new ClassicStyle);  // the application owns it
  install_font_substitutions();
  QApplication::setPalette(classic_palette());
  QApplication::setFont(to_qfont(rt::Font{}));
  if (const QIcon icon = program_icon(); !icon.isNull()) QApplication::setWindowIcon(icon);
  display_ = std::make_unique<Display>();
  display_->set_on_last_window_closed([this] {
    if (running_) QApplication::quit();
  });
  attach();
}

Application::~Application() {
  display_.reset();
  owned_.reset();
}

void Application::attach() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect size = screen->geometry();
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    rt::runtime().screen.set(size.width(), size.height(), dpi);
  }
  rt::runtime().attach_backend(display_.get());
  // Work posted or timers set before the display was there.
  display_->wake();
}

int Application::exec_until_no_windows() {
  if (rt::runtime().open_windows().empty()) return 0;
  running_ = true;
  const int code = QApplication::exec();
  running_ = false;
  return code;
}

}  // namespace platform::qt
