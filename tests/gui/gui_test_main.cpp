// The window tests need one QApplication for the whole run. Without a display
// they run on the offscreen platform (ctest sets it; this covers running the
// executable by hand).
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/application_look.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  zorvel::SetUpApplicationLook();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
