// The device shell's top-level windows: the running instance, finding and raising windows, starting
// programs.
#include "platform/ui/qt_ui.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/local_window_server.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/program_start.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {

void QtUi::ListenAsRunningInstance(const std::u16string& title) {
  if (title.empty())
    return;
  instanceServer_ = std::make_unique<LocalWindowServer>();
  bool listening = instanceServer_->Listen(title, [this] {
    if (Page* first = openPages_.empty() ? nullptr : openPages_.front()) {
      TopWindow window;
      window.local = first->window;
      BringForward(&window);
    }
  });
  if (!listening)
    instanceServer_.reset();
}

TopWindow* QtUi::FindWindowByTitle(const char16_t* title) {
  std::u16string wanted = title == nullptr ? std::u16string() : std::u16string(title);
  auto found = std::make_unique<TopWindow>();
  for (Page* page : openPages_) {
    if (page->owner == nullptr && page->title == wanted)
      found->local = page->window;
  }
  for (const auto& shellWindow : shellWindows_) {
    if (!found->local && shellWindow->window &&
        shellWindow->window->windowTitle() == QString::fromStdU16String(wanted)) {
      found->local = shellWindow->window;
    }
  }
  if (!found->local && !keepToItself_)
    found->remote = LocalWindowServer::Connect(wanted);
  if (!found->local && !found->remote)
    return nullptr;
  foundWindows_.push_back(std::move(found));
  return foundWindows_.back().get();
}

TopWindow* QtUi::FindWindowByClass(const char16_t* className) {
  std::u16string wanted = className == nullptr ? std::u16string() : std::u16string(className);
  for (const auto& shellWindow : shellWindows_) {
    if (shellWindow->window && SameTextIgnoringCase(shellWindow->className, wanted)) {
      auto found = std::make_unique<TopWindow>();
      found->local = shellWindow->window;
      foundWindows_.push_back(std::move(found));
      return foundWindows_.back().get();
    }
  }
  return nullptr;
}

void QtUi::RegisterShellWindow(QWidget* window, const std::u16string& className) {
  auto entry = std::make_unique<ShellWindow>();
  entry->window = window;
  entry->className = className;
  shellWindows_.push_back(std::move(entry));
}

void QtUi::BringForward(TopWindow* window) {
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
  if (widget->isMinimized())
    widget->showNormal();
  widget->raise();
  widget->activateWindow();
  // The windows it owns stay above it, in the order they were opened.
  for (Page* page : openPages_) {
    for (Page* owner = page->owner; owner != nullptr; owner = owner->owner) {
      if (owner->window == widget) {
        page->window->raise();
        page->window->activateWindow();
        break;
      }
    }
  }
}

bool QtUi::StartProgram(const char16_t* program, const char16_t* commandLine) {
  std::u16string deviceProgram = program == nullptr ? std::u16string() : program;
  std::string hostProgram;
  for (const auto& [name, host] : hostPrograms_.programs) {
    if (SameTextIgnoringCase(name, deviceProgram))
      hostProgram = host;
  }
  std::optional<std::string> path;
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
  auto* ended = new QSocketNotifier(watch.report, QSocketNotifier::Read, queue_.get());
  QObject::connect(ended, &QSocketNotifier::activated, ended,
                   [this, ended, watch, hostProgram, file = *path]() mutable {
                     ended->setEnabled(false);
                     ended->deleteLater();
                     const int status = ReadEndOfProgram(watch);
                     if (status <= 0)
                       return;
                     const QString text = ProgramFailureText(hostProgram, file, status);
                     ShowMessage(nullptr, text.toStdU16String().c_str(), u"Error",
                                 MessageIcon::kError);
                   });
  return true;
}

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
  return QStringLiteral("%1 could not open\n%2\n(%3).")
      .arg(name, QString::fromLocal8Bit(file.c_str()), why);
}

}  // namespace kovra
