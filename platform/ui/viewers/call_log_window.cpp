/*
 * Lists the call log in one reusable window, with a row for each entry that can be read. Open
 * builds and registers the window if none is open, has Reload read the log afresh, and then shows
 * it. The list is a child of the window and dies with it, so list_ may be used only while window_
 * is not null; that is why Reload runs after the window is built.
 */
#include "platform/ui/viewers/call_log_window.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/call_log.h"
#include "platform/ui/qt_shell.h"
#include "platform/ui/viewers/viewer_window.h"

namespace kovra {
namespace {

QString DirectionText(std::uint32_t direction) {
  switch (direction) {
    case kCallMissed:
      return QStringLiteral("Missed");
    case kCallIncoming:
      return QStringLiteral("Incoming");
    case kCallOutgoing:
      return QStringLiteral("Outgoing");
    default:
      return QStringLiteral("Unknown");
  }
}

QString TextOf(const char16_t* text) {
  return text == nullptr ? QString() : QString::fromUtf16(text);
}

// The number, followed by which of the contact's numbers it is ("w", "h", "m") when known.
QString NumberText(const CallLogEntry& entry) {
  QString number = TextOf(entry.number);
  const QString nameType = TextOf(entry.nameType);
  if (!nameType.isEmpty())
    number += QLatin1Char(' ') + nameType;
  return number;
}

}  // namespace

// 3909 seconds give 1 hour, 65 % 60 = 5 minutes and 9 seconds, so "1:05:09"; 65 seconds give
// "1:05". Minutes are padded to two digits only behind an hour.
QString CallDurationText(std::int64_t seconds) {
  if (seconds < 0)
    seconds = 0;
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds / 60 % 60;
  const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (hours > 0)
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
  return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

CallLogViewer::~CallLogViewer() {
  delete window_.data();
}

void CallLogViewer::Open() {
  if (!window_) {
    window_ = new ViewerWindow();
    window_->setObjectName(QStringLiteral("callLogViewer"));
    list_ = new QTreeWidget(window_);
    list_->setObjectName(QStringLiteral("calls"));
    list_->setRootIsDecorated(false);
    // Lets the view measure one row instead of each, which matters for a long log.
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Call"), QStringLiteral("Name"),
                            QStringLiteral("Number"), QStringLiteral("Time"),
                            QStringLiteral("Duration")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    window_->AddList(list_);
    shell_.RegisterShellWindow(window_, kCallLogWindowClass);
  }
  Reload();
  ShowAbovePage(shell_.screen(), *window_, QStringLiteral("Call Log"));
}

void CallLogViewer::Reload() {
  list_->clear();
  std::unique_ptr<OpenCallLog> log = InstalledCallLogService().Open();
  if (!log)
    return;
  QList<QTreeWidgetItem*> rows;
  // The log's length is not asked for: the first position that cannot be reached ends the loop.
  for (std::uint32_t position = 0; log->SeekFromBeginning(position); ++position) {
    CallLogEntry entry{};
    entry.size = sizeof entry;
    if (!log->Read(entry))
      break;
    // Both times are made signed before subtracting. An end before the start then gives a negative
    // number, which CallDurationText turns into zero, instead of wrapping to a huge one.
    const auto seconds =
        (static_cast<std::int64_t>(entry.endTime) - static_cast<std::int64_t>(entry.startTime)) /
        static_cast<std::int64_t>(kFileTimeTicksPerSecond);
    rows.append(new QTreeWidgetItem(QStringList{DirectionText(entry.direction), TextOf(entry.name),
                                                NumberText(entry), LocalTimeText(entry.startTime),
                                                CallDurationText(seconds)}));
  }
  // The rows are added in one call, so the view is not updated for each of them.
  list_->addTopLevelItems(rows);
}

}  // namespace kovra
