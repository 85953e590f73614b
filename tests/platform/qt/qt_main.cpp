// The Qt tests' main: one application for the whole run, drawn offscreen
// unless the environment asks for another platform.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/qt/application.h"
#include "qt_fixture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  platform::qt::Application app(argc, argv);
  qt_test::set_application(app);
  return RUN_ALL_TESTS();
}
