// The device shell on the screen and its top-level windows: the call log key, the running
// instance, finding and raising windows, starting programs.
#include "platform/ui/qt_shell.h"

#include <cerrno>

#include <QDialog>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>

#include "platform/ui/device_screen.h"
#include "platform/ui/local_window_server.h"
#include "platform/ui/message_box.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/program_start.h"

namespace kovra {

// The callbacks given to the screen capture this object, and the destructor takes them out again,
// so the screen has to outlive the shell.
QtShell::QtShell(const ResourceFile& resources, DeviceScreen& screen)
    : resources_(resources), screen_(screen), reports_(std::make_unique<QObject>()) {
  // The program's own window is the running instance while it is open.
  screen_.WatchOutermostPage(
      [this](const Page& page) {
        // The flag is read each time the callback runs, so a change made after construction counts
        // for pages opened later.
        if (!keepToItself_)
          ListenAsRunningInstance(page.title);
      },
      [this] { instanceServer_.reset(); });
  screen_.SetShellKey(Qt::Key_L, [this] { OpenCallLog(); });
}

QtShell::~QtShell() {
  screen_.SetShellKey(Qt::Key_L, nullptr);
  screen_.WatchOutermostPage(nullptr, nullptr);
}

void QtShell::ListenAsRunningInstance(const std::u16string& title) {
  // A page without a title gives no name to listen under; the return comes before the assignment,
  // so a server already held stays as it is.
  if (title.empty())
    return;
  instanceServer_ = std::make_unique<LocalWindowServer>();
  // The handler looks up the first open page when it is called instead of remembering one now,
  // since pages come and go. With no page open it does nothing.
  bool listening = instanceServer_->Listen(title, [this] {
    const std::vector<Page*>& pages = screen_.OpenPages();
    if (Page* first = pages.empty() ? nullptr : pages.front()) {
      TopWindow window;
      window.local = first->window;
      BringForward(&window);
    }
  });
  if (!listening)
    instanceServer_.reset();
}

// Looks for a local window first, in the open pages and then in the shell's windows, and asks for
// another instance last. A null title is searched for as an empty one. The result stays owned by
// foundWindows_; each handle is its own heap object, so the returned pointer survives later
// additions.
TopWindow* QtShell::FindWindowByTitle(const char16_t* title) {
  std::u16string wanted = title == nullptr ? std::u16string() : std::u16string(title);
  auto found = std::make_unique<TopWindow>();
  for (Page* page : screen_.OpenPages()) {
    // Only pages without an owner count. The loop runs on after a match, so of two such pages with
    // the same title the later one is taken.
    if (page->owner == nullptr && page->title == wanted)
      found->local = page->window;
  }
  for (const ShellWindow& shellWindow : shellWindows_) {
    if (!found->local && shellWindow.window &&
        shellWindow.window->windowTitle() == QString::fromStdU16String(wanted)) {
      found->local = shellWindow.window;
    }
  }
  if (!found->local && !keepToItself_)
    found->remote = LocalWindowServer::Connect(wanted);
  if (!found->local && !found->remote)
    return nullptr;
  foundWindows_.push_back(std::move(found));
  return foundWindows_.back().get();
}

// Only registered shell windows have a class here, so pages and other instances are not searched.
// Case is ignored, unlike in the search by title.
TopWindow* QtShell::FindWindowByClass(const char16_t* className) {
  std::u16string wanted = className == nullptr ? std::u16string() : std::u16string(className);
  for (const ShellWindow& shellWindow : shellWindows_) {
    if (shellWindow.window && SameTextIgnoringCase(shellWindow.className, wanted)) {
      auto found = std::make_unique<TopWindow>();
      found->local = shellWindow.window;
      foundWindows_.push_back(std::move(found));
      return foundWindows_.back().get();
    }
  }
  return nullptr;
}

void QtShell::RegisterShellWindow(QWidget* window, const std::u16string& className) {
  shellWindows_.push_back({window, className});
}

// A remote window can only be asked to raise itself; everything after that branch works on a
// widget of this process.
void QtShell::BringForward(TopWindow* window) {
  if (window == nullptr)
    return;
  if (window->remote) {
    LocalWindowServer::AskToRaise(*window->remote);
    return;
  }
  QWidget* widget = window->local;
  if (widget == nullptr)
    return;
  widget->show();
  // show() does not undo minimizing, so a minimized window needs this second step.
  if (widget->isMinimized())
    widget->showNormal();
  widget->raise();
  widget->activateWindow();
  // The windows it owns stay above it, in the order they were opened.
  for (Page* page : screen_.OpenPages()) {
    // Climbs the chain of owners, so indirect ownership counts too. If A owns B and B owns C,
    // raising A raises B and then C, while raising B raises only C.
    for (Page* owner = page->owner; owner != nullptr; owner = owner->owner) {
      if (owner->window == widget) {
        page->window->raise();
        page->window->activateWindow();
        break;
      }
    }
  }
}

bool QtShell::StartProgram(const char16_t* program, const char16_t* commandLine) {
  std::u16string deviceProgram = program == nullptr ? std::u16string() : program;
  std::string hostProgram;
  // There is no break, so a later entry with the same name overrides an earlier one.
  for (const auto& [name, host] : hostPrograms_.programs) {
    if (SameTextIgnoringCase(name, deviceProgram))
      hostProgram = host;
  }
  std::optional<std::string> path;
  // The whole command line is translated to one host path and later passed as a single argument,
  // so spaces in it do not split it. A failed translation is reported like an unknown program,
  // with ENOENT.
  if (hostPrograms_.hostPath && commandLine != nullptr)
    path = hostPrograms_.hostPath(commandLine);
  if (hostProgram.empty() || !path) {
    lastError_ = ENOENT;
    return false;
  }
  ProgramWatch watch;
  int error = StartDetachedProcess(hostProgram, {*path}, &watch);
  if (error != 0) {
    lastError_ = static_cast<std::uint32_t>(error);
    return false;
  }
  // The device's program may start and still not open the file (xdg-open finds no program
  // for its kind): the user learns why when it ends.
  auto* ended = new QSocketNotifier(watch.report, QSocketNotifier::Read, reports_.get());
  // The notifier is a child of reports_, so destroying the shell destroys the notifiers still
  // waiting, and this handler cannot run with a dead `this`.
  QObject::connect(ended, &QSocketNotifier::activated, ended,
                   [this, ended, watch, hostProgram, file = *path]() mutable {
                     // Switched off first, because a descriptor that stays readable would signal
                     // again, also while the message box is open. deleteLater() is used since the
                     // notifier is still emitting its signal here.
                     ended->setEnabled(false);
                     ended->deleteLater();
                     const int status = ReadEndOfProgram(watch);
                     if (status <= 0)
                       return;
                     const QString text = ProgramFailureText(hostProgram, file, status);
                     ShowMessageBox(screen_, nullptr, text.toStdU16String().c_str(), u"Error",
                                    MessageIcon::kError);
                   });
  return true;
}

// The general wording with the status is the default, and only xdg-open's statuses 1 to 4 replace
// it. "/usr/bin/xdg-open" is cut to "xdg-open" before the comparison, so the directory does not
// matter; its status 5 would still read "it ended with status 5".
QString ProgramFailureText(const std::string& program, const std::string& file, int status) {
  const QString name = QFileInfo(QString::fromStdString(program)).fileName();
  QString why = QStringLiteral("it ended with status %1").arg(status);
  if (name == QStringLiteral("xdg-open")) {
    switch (status) {
      case 1:
        why = QStringLiteral("it did not understand what it was asked");
        break;
      case 2:
        why = QStringLiteral("the file does not exist");
        break;
      case 3:
        why = QStringLiteral("no program on this computer opens this kind of file");
        break;
      case 4:
        why = QStringLiteral("the program that opens it failed");
        break;
      default:
        break;
    }
  }
  // One arg() call with three texts fills the places in a single pass, so a "%1" inside the file's
  // name is left as it is.
  return QStringLiteral("%1 could not open\n%2\n(%3).")
      .arg(name, QString::fromLocal8Bit(file.c_str()), why);
}

}  // namespace kovra
