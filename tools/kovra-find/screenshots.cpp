// kovra-find-screenshots DEVICE OUTDIR: runs Kovra Find on a device without a display, searches
// File Name for "report" in each screen shape and saves the page as OUTDIR/main-page-SHAPE.png.
// It drives the program's own pages and widgets; nothing is drawn by hand.

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "app/main_page.h"
#include "app/program.h"
#include "resources/embedded_resources.h"
#include "tools/kovra-find/front_end.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kovra-find-screenshots DEVICE OUTDIR\n";
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::filesystem::path outFolder = argv[2];
  std::filesystem::create_directories(outFolder);
  kovra::HostDevice device(argv[1]);
  QApplication application(argc, argv);
  kovra::QtUi ui(kovra::EmbeddedResources(), 240, 320);
  ui.SetHostPrograms(kovra::HostProgramsFor(device));
  kovra::InstallWindowServices(&ui);
  kovra::InstallShell(&ui);

  struct Shot {
    int width;
    int height;
    const char* name;
  };
  int failures = 0;
  for (const Shot& shot :
       {Shot{240, 320, "portrait"}, Shot{240, 240, "square"}, Shot{320, 240, "landscape"}}) {
    ui.SetScreenSize(shot.width, shot.height);
    kovra::mainPageState = {};
    QTimer::singleShot(0, [&] {
      kovra::Page* page = ui.TopPage();
      QWidget* window = ui.PageWidget(*page);
      auto* types = window->findChild<QComboBox*>("control1062");
      types->setCurrentIndex(1);
      emit types->activated(1);
      window->findChild<QLineEdit*>("control1041")->setText("report");
      window->findChild<QToolButton*>("button40013")->click();
      std::filesystem::path file = outFolder / (std::string("main-page-") + shot.name + ".png");
      if (!window->grab().save(QString::fromStdString(file.string())))
        ++failures;
      std::cout << file.string() << '\n';
      kovra::Ui().SendClose(*page);
    });
    kovra::RunProgram();
  }
  kovra::InstallShell(nullptr);
  kovra::InstallWindowServices(nullptr);
  return failures == 0 ? 0 : 1;
}
