// The main of the GUI test programs: the offscreen platform unless a display was asked for
// (test discovery runs the program at build time, without the test's environment), and a
// private runtime folder, so that the running-instance socket of one test program meets
// neither the user's Kovra Find nor another test program running at the same time.

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kovra::testing::TempDir runtimeFolder;
  qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().string().c_str());
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
