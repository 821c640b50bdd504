// kovra-find-screenshots DEVICE OUTDIR [STYLE]: runs Kovra Find on a device without a display and
// saves every page in every screen shape, at 1x and 2x, as OUTDIR/PAGE-SHAPE.png and
// OUTDIR/PAGE-SHAPE@2x.png; the main page after a File Name search for "report"; and the window
// each kind of hit opens (contact, appointment, task, e-mail, SMS, call log), opened from the
// first hit of a search for "e" as a person opens it. Then the main page and those windows
// again under a second widget style, as OUTDIR/NAME-SHAPE-STYLE[@2x].png: STYLE, else
// Adwaita-Dark when it is installed, else Windows. It drives the
// program's own pages and widgets; nothing is drawn by hand. It keeps to itself beside a
// Kovra Find the user runs, and fails (status 1, a message on stderr) when a page or a window
// does not open or a picture cannot be written. It takes only a device folder, and leaves the
// device's options as they were: the program writes option.dat at every start, and a device
// that had none is left without one.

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
#include <QStyleFactory>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main_page.h"
#include "app/program.h"
#include "platform/host/device_folder_check.h"
#include "platform/ui/qt_front_end.h"
#include "platform/ui/viewers/call_log_window.h"
#include "platform/ui/viewers/device_viewers.h"
#include "platform/ui/viewers/message_viewer.h"
#include "platform/ui/viewers/pim_item_viewer.h"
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
  explicit Shooter(std::filesystem::path folder) : folder_(std::move(folder)) {}

  void SetWindows(kovra::QtWindowServices& windows) { windows_ = &windows; }

  int failures() const { return failures_; }

  // Saves the page window as NAME-SHAPE[@2x].png.
  void Save(kovra::Page* page, const std::string& name, const std::string& suffix) {
    if (page == nullptr) {
      Fail(name + suffix + ": the page did not open");
      return;
    }
    Save(windows_->PageWidget(*page), name, suffix);
  }

  void Save(QWidget* window, const std::string& name, const std::string& suffix) {
    if (window == nullptr || !window->isVisible()) {
      Fail(name + suffix + ": the window did not open");
      return;
    }
    std::filesystem::path file = folder_ / (name + suffix + ".png");
    if (!window->grab().save(QString::fromStdString(file.string()), "PNG")) {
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
  kovra::QtWindowServices* windows_ = nullptr;
  std::filesystem::path folder_;
  int failures_ = 0;
};

// Searches File Name for "report" on the open main page, as a person would.
void SearchReports(kovra::QtFrontEnd& ui, kovra::Page& main) {
  QWidget* window = ui.windowServices().PageWidget(main);
  auto* types = qobject_cast<QComboBox*>(ui.windowServices().ControlWidget(main, TYPE_LIST));
  auto* find = qobject_cast<QLineEdit*>(ui.windowServices().ControlWidget(main, FIND_EDIT));
  auto* go = window->findChild<QToolButton*>(QStringLiteral("button%1").arg(GO_COMMAND));
  if (types == nullptr || find == nullptr || go == nullptr)
    return;
  types->setCurrentIndex(1);
  emit types->activated(1);
  find->setText(QStringLiteral("report"));
  go->click();
}

// The window a hit of each kind opens, by the type searched.
struct HitWindow {
  const char* type;  // the type list's entry; null for the call log
  const char* name;
  QWidget* (*window)(kovra::DeviceViewers&);
};

const HitWindow kHitWindows[] = {
    {"Contact", "contact", [](kovra::DeviceViewers& v) -> QWidget* { return v.items().window(); }},
    {"Appointment", "appointment",
     [](kovra::DeviceViewers& v) -> QWidget* { return v.items().window(); }},
    {"Tasks", "task", [](kovra::DeviceViewers& v) -> QWidget* { return v.items().window(); }},
    {"Email", "email", [](kovra::DeviceViewers& v) -> QWidget* { return v.messages().window(); }},
    {"SMS", "sms", [](kovra::DeviceViewers& v) -> QWidget* { return v.messages().window(); }},
    // A call hit brings the call log forward when it runs; the shell's key opens it.
    {nullptr, "call-log", [](kovra::DeviceViewers& v) -> QWidget* { return v.callLog().window(); }},
};

// Searches a type for "e" and opens the first hit with Enter, as a person would; false when
// there is no hit to open.
bool OpenFirstHit(kovra::QtFrontEnd& ui, kovra::Page& main, const QString& type) {
  QWidget* window = ui.windowServices().PageWidget(main);
  auto* types = qobject_cast<QComboBox*>(ui.windowServices().ControlWidget(main, TYPE_LIST));
  auto* find = qobject_cast<QLineEdit*>(ui.windowServices().ControlWidget(main, FIND_EDIT));
  auto* list = qobject_cast<QTreeWidget*>(ui.windowServices().ControlWidget(main, RESULT_LIST));
  auto* go = window->findChild<QToolButton*>(QStringLiteral("button%1").arg(GO_COMMAND));
  const int index = types == nullptr ? -1 : types->findText(type);
  if (index < 0 || find == nullptr || list == nullptr || go == nullptr)
    return false;
  types->setCurrentIndex(index);
  emit types->activated(index);
  find->setText(QStringLiteral("e"));
  go->click();
  if (list->topLevelItemCount() == 0)
    return false;
  list->setCurrentItem(list->topLevelItem(0));
  ui.screen().DeliverNotification(main,
                                  {RESULT_LIST, kovra::NotifyCode::kListKeyDown, kovra::kKeyEnter});
  return true;
}

void ShootHitWindows(kovra::QtFrontEnd& ui, kovra::DeviceViewers& viewers, kovra::Page& main,
                     Shooter& shooter, const std::string& suffix) {
  for (const HitWindow& hit : kHitWindows) {
    if (hit.type == nullptr) {
      ui.shell().OpenCallLog();
    } else if (!OpenFirstHit(ui, main, QString::fromLatin1(hit.type))) {
      // A device without such items has no such picture; that is no failure.
      std::cerr << "kovra-find-screenshots: no " << hit.type << " hit on the device: no "
                << hit.name << suffix << ".png\n";
      continue;
    }
    QWidget* window = hit.window(viewers);
    QCoreApplication::sendPostedEvents();
    shooter.Save(window, hit.name, suffix);
    if (window != nullptr)
      window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void ShootEveryPage(kovra::QtFrontEnd& ui, kovra::DeviceViewers& viewers, Shooter& shooter,
                    const std::string& suffix, bool pagesToo) {
  kovra::Page* main = ui.screen().TopPage();
  if (main == nullptr) {
    shooter.Fail("the main page" + suffix + " did not open");
    return;
  }
  ShootHitWindows(ui, viewers, *main, shooter, suffix);
  SearchReports(ui, *main);
  shooter.Save(main, "main-page", suffix);
  for (const OpenedPage& opened : kOpenedPages) {
    if (!pagesToo)
      break;
    QTimer::singleShot(0, [&ui, &shooter, main, opened, suffix] {
      kovra::Page* top = ui.screen().TopPage();
      shooter.Save(top == main ? nullptr : top, opened.name, suffix);
      if (top != nullptr && top != main)
        kovra::InstalledWindowServices().EndPage(*top, opened.leave);
    });
    ui.screen().DeliverCommand(*main, opened.command);
  }
  kovra::InstalledWindowServices().SendClose(*main);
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
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: kovra-find-screenshots DEVICE OUTDIR [STYLE]\n";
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
  // The program's own style, then a second one that a desktop may give it.
  QString secondStyle = QStyleFactory::keys().contains(QStringLiteral("Adwaita-Dark"))
                            ? QStringLiteral("Adwaita-Dark")
                            : QStringLiteral("Windows");
  if (argc == 4)
    secondStyle = QString::fromLocal8Bit(argv[3]);
  if (!QStyleFactory::keys().contains(secondStyle, Qt::CaseInsensitive)) {
    std::cerr << "kovra-find-screenshots: no widget style " << secondStyle.toStdString() << '\n';
    return 2;
  }
  const QString styles[] = {QApplication::style()->name(), secondStyle};
  Shooter shooter(outFolder);
  for (const QString& style : styles) {
    const bool second = &style != &styles[0];
    QApplication::setStyle(style);
    kovra::QtFrontEnd ui(kovra::EmbeddedResources(), 240, 320);
    shooter.SetWindows(ui.windowServices());
    ui.shell().KeepToItself();
    // Nothing is shown on a desktop: no desktop area bounds the zoom.
    ui.screen().SetDesktopArea(QRect(0, 0, 4096, 4096));
    ui.shell().SetHostPrograms(kovra::HostProgramsFor(device));
    kovra::DeviceViewers viewers(ui.shell());
    kovra::InstallWindowServices(&ui.windowServices());
    kovra::InstallShell(&ui.shell());
    for (double zoom : {1.0, 2.0}) {
      ui.screen().SetZoom(zoom);
      for (const Shape& shape : kShapes) {
        ui.screen().SetSize(shape.width, shape.height);
        std::string suffix = std::string("-") + shape.name +
                             (second ? "-" + style.toLower().toStdString() : "") +
                             (zoom == 1.0 ? "" : "@2x");
        kovra::mainPageState = {};
        QTimer start;
        start.setSingleShot(true);
        QObject::connect(&start, &QTimer::timeout,
                         [&] { ShootEveryPage(ui, viewers, shooter, suffix, !second); });
        start.start(0);
        kovra::RunProgram();
        if (start.isActive())
          shooter.Fail("the main page" + suffix + " did not open");
      }
    }
    kovra::InstallShell(nullptr);
    kovra::InstallWindowServices(nullptr);
  }
  return shooter.failures() == 0 ? 0 : 1;
}
