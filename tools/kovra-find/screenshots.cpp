// kovra-find-screenshots DEVICE OUTDIR: runs Kovra Find on a device without a display and
// saves every page in every screen shape, at 1x and 2x, as OUTDIR/PAGE-SHAPE.png and
// OUTDIR/PAGE-SHAPE@2x.png; the main page after a File Name search for "report". It drives the
// program's own pages and widgets; nothing is drawn by hand. It keeps to itself beside a
// Kovra Find the user runs, and fails (status 1, a message on stderr) when a page does not
// open or a picture cannot be written. It takes only a device folder, and leaves the device's
// options as they were: the program writes option.dat at every start, and a device that had
// none is left without one.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include "app/main_page.h"
#include "app/program.h"
#include "platform/host/device_folder_check.h"
#include "resources/embedded_resources.h"
#include "resources/resource_ids.h"
#include "tools/kovra-find/front_end.h"

namespace {

struct Shape {
  int width;
  int height;
  const char* name;
};

constexpr Shape kShapes[] = {{240, 320, "portrait"}, {240, 240, "square"}, {320, 240, "landscape"}};

// The pages the main page opens, with the command that opens each and the one that leaves it
// without changing an option.
struct OpenedPage {
  std::int32_t command;
  std::int32_t leave;
  const char* name;
};

constexpr OpenedPage kOpenedPages[] = {
    {FILE_OPTION_COMMAND, DONE_COMMAND, "file-options"},
    {SMS_OPTION_COMMAND, DONE_COMMAND, "sms-options"},
    {TASK_OPTION_COMMAND, DONE_COMMAND, "tasks-options"},
    {APPOINTMENT_OPTION_COMMAND, DONE_COMMAND, "appointment-options"},
    {CONTACT_OPTION_COMMAND, DONE_COMMAND, "contact-options"},
    {EMAIL_OPTION_COMMAND, DONE_COMMAND, "email-options"},
    {CALL_OPTION_COMMAND, DONE_COMMAND, "call-options"},
    {DEFAULT_OPTIONS_COMMAND, NO_COMMAND, "reset-confirmation"},
    {ABOUT_COMMAND, DONE_COMMAND, "about"},
};

class Shooter {
 public:
  Shooter(kovra::QtUi& ui, std::filesystem::path folder) : ui_(ui), folder_(std::move(folder)) {}

  int failures() const { return failures_; }

  // Saves the page window as NAME-SHAPE[@2x].png.
  void Save(kovra::Page* page, const std::string& name, const std::string& suffix) {
    if (page == nullptr) {
      Fail(name + suffix + ": the page did not open");
      return;
    }
    std::filesystem::path file = folder_ / (name + suffix + ".png");
    if (!ui_.PageWidget(*page)->grab().save(QString::fromStdString(file.string()), "PNG")) {
      Fail(file.string() + ": cannot be written");
      return;
    }
    std::cout << file.string() << '\n';
  }

  void Fail(const std::string& why) {
    std::cerr << "kovra-find-screenshots: " << why << '\n';
    ++failures_;
  }

 private:
  kovra::QtUi& ui_;
  std::filesystem::path folder_;
  int failures_ = 0;
};

// Searches File Name for "report" on the open main page, as a person would.
void SearchReports(kovra::QtUi& ui, kovra::Page& main) {
  QWidget* window = ui.PageWidget(main);
  auto* types = qobject_cast<QComboBox*>(ui.ControlWidget(main, TYPE_LIST));
  auto* find = qobject_cast<QLineEdit*>(ui.ControlWidget(main, FIND_EDIT));
  auto* go = window->findChild<QToolButton*>(QStringLiteral("button%1").arg(GO_COMMAND));
  if (types == nullptr || find == nullptr || go == nullptr)
    return;
  types->setCurrentIndex(1);
  emit types->activated(1);
  find->setText(QStringLiteral("report"));
  go->click();
}

void ShootEveryPage(kovra::QtUi& ui, Shooter& shooter, const std::string& suffix) {
  kovra::Page* main = ui.TopPage();
  if (main == nullptr) {
    shooter.Fail("the main page" + suffix + " did not open");
    return;
  }
  SearchReports(ui, *main);
  shooter.Save(main, "main-page", suffix);
  for (const OpenedPage& opened : kOpenedPages) {
    QTimer::singleShot(0, [&ui, &shooter, main, opened, suffix] {
      kovra::Page* top = ui.TopPage();
      shooter.Save(top == main ? nullptr : top, opened.name, suffix);
      if (top != nullptr && top != main)
        kovra::Ui().EndPage(*top, opened.leave);
    });
    ui.DeliverCommand(*main, opened.command);
  }
  kovra::Ui().SendClose(*main);
}

// Puts a file back as it was when it ends: its bytes, or no file when there was none.
class FileRestorer {
 public:
  explicit FileRestorer(std::optional<std::filesystem::path> file) : file_(std::move(file)) {
    std::ifstream in;
    if (file_)
      in.open(*file_, std::ios::binary);
    if (in)
      bytes_.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~FileRestorer() {
    if (!file_)
      return;
    std::error_code ignored;
    if (!bytes_)
      std::filesystem::remove(*file_, ignored);
    else
      std::ofstream(*file_, std::ios::binary | std::ios::trunc) << *bytes_;
  }
  FileRestorer(const FileRestorer&) = delete;
  FileRestorer& operator=(const FileRestorer&) = delete;

 private:
  std::optional<std::filesystem::path> file_;
  std::optional<std::string> bytes_;
};

// The host file of the device's option.dat, in its program's folder.
std::optional<std::filesystem::path> OptionsFileOf(kovra::HostDevice& device) {
  const std::u16string& module = device.config().modulePath;
  return device.core().HostPathOf(module.substr(0, module.rfind(u'\\')) + u"\\option.dat");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kovra-find-screenshots DEVICE OUTDIR\n";
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::filesystem::path deviceFolder = argv[1];
  if (!kovra::IsDeviceFolder(deviceFolder)) {
    std::cerr << "kovra-find-screenshots: " << deviceFolder.string()
              << " is no device folder (it holds neither fs/ nor device.toml)\n";
    return 1;
  }
  std::filesystem::path outFolder = argv[2];
  std::error_code error;
  std::filesystem::create_directories(outFolder, error);
  if (error) {
    std::cerr << "kovra-find-screenshots: cannot make " << outFolder.string() << ": "
              << error.message() << '\n';
    return 1;
  }
  kovra::HostDevice device(deviceFolder);
  const FileRestorer options(OptionsFileOf(device));
  QApplication application(argc, argv);
  kovra::QtUi ui(kovra::EmbeddedResources(), 240, 320);
  ui.KeepToItself();
  ui.SetHostPrograms(kovra::HostProgramsFor(device));
  kovra::InstallWindowServices(&ui);
  kovra::InstallShell(&ui);

  Shooter shooter(ui, outFolder);
  for (double zoom : {1.0, 2.0}) {
    ui.SetZoom(zoom);
    for (const Shape& shape : kShapes) {
      ui.SetScreenSize(shape.width, shape.height);
      std::string suffix = std::string("-") + shape.name + (zoom == 1.0 ? "" : "@2x");
      kovra::mainPageState = {};
      QTimer start;
      start.setSingleShot(true);
      QObject::connect(&start, &QTimer::timeout, [&] { ShootEveryPage(ui, shooter, suffix); });
      start.start(0);
      kovra::RunProgram();
      if (start.isActive())
        shooter.Fail("the main page" + suffix + " did not open");
    }
  }
  kovra::InstallShell(nullptr);
  kovra::InstallWindowServices(nullptr);
  return shooter.failures() == 0 ? 0 : 1;
}
