/*
 * Shows one item as a scrolling form of names and values. Show asks for the folder's property
 * list, turns each property into text, skips the empty ones and builds a fresh window each time in
 * place of the last. The window deletes itself when closed, and the QPointer then turns null, so
 * the next Show or the destructor can delete it without checking.
 */
#include "platform/ui/pim_viewer_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace kovra {
namespace {

QString TitleOf(PimFolderKind kind) {
  switch (kind) {
    case kPimFolderCalendar:
      return QStringLiteral("Calendar");
    case kPimFolderContacts:
      return QStringLiteral("Contacts");
    case kPimFolderTasks:
      return QStringLiteral("Tasks");
  }
  return QString();
}

// Gives text such as 3/7/2024 9:05, with only the minutes padded. The no-date value and a failed
// conversion give an empty string, which makes Show leave the row out.
QString DateText(double oleDate) {
  SystemTime time{};
  if (oleDate == kNoDateOle || !OleDateToSystemTime(oleDate, time))
    return QString();
  return QStringLiteral("%1/%2/%3 %4:%5")
      .arg(time.month)
      .arg(time.day)
      .arg(time.year)
      .arg(time.hour)
      .arg(time.minute, 2, 10, QLatin1Char('0'));
}

}  // namespace

QtPimViewer::~QtPimViewer() {
  delete window_;
}

bool QtPimViewer::Show(PimFolderKind kind, PimItem& item) {
  // Tested before the old window is deleted, so a kind without properties leaves the former item
  // on screen.
  std::span<const PimPropertyInfo> properties = PimFolderProperties(kind);
  if (properties.empty())
    return false;
  delete window_;
  window_ = new QWidget;
  window_->setAttribute(Qt::WA_DeleteOnClose);
  window_->setObjectName(QStringLiteral("pimViewer"));
  window_->setWindowTitle(TitleOf(kind));
  window_->resize(320, 360);
  auto* scroll = new QScrollArea(window_);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  auto* fields = new QFormLayout(content);
  for (const PimPropertyInfo& info : properties) {
    QString value = info.isDate
                        ? DateText(item.Date(info.property))
                        : QString::fromStdU16String(std::u16string(item.Text(info.property)));
    if (value.isEmpty())
      continue;
    auto* label = new QLabel(value, content);
    label->setObjectName(QString::fromLatin1(info.name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addRow(QString::fromLatin1(info.name) + QLatin1Char(':'), label);
  }
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(window_);
  column->addWidget(scroll);
  window_->show();
  window_->raise();
  window_->activateWindow();
  return true;
}

}  // namespace kovra
