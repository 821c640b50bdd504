#include "platform/ui/viewers/pim_item_viewer.h"

#include "platform/ui/qt_shell.h"

namespace kovra {
namespace {

QString CaptionOf(PimFolderKind kind) {
  switch (kind) {
    case kPimFolderContacts:
      return QStringLiteral("Contacts");
    case kPimFolderCalendar:
      return QStringLiteral("Calendar");
    case kPimFolderTasks:
      return QStringLiteral("Tasks");
  }
  return QString();
}

// A task's dates are days; an appointment's start and end are moments.
bool IsDayOnly(PimProperty property) {
  return property == PimProperty::kStartDate || property == PimProperty::kDueDate;
}

// The store keeps dates in local time already, so they are shown as they are. Empty for the
// store's "no date" and for a value the calendar cannot hold.
QString DateText(PimProperty property, double oleDate) {
  SystemTime time{};
  if (oleDate == kNoDateOle || !OleDateToSystemTime(oleDate, time))
    return QString();
  QString text = QStringLiteral("%1-%2-%3")
                     .arg(time.year, 4, 10, QLatin1Char('0'))
                     .arg(time.month, 2, 10, QLatin1Char('0'))
                     .arg(time.day, 2, 10, QLatin1Char('0'));
  if (!IsDayOnly(property)) {
    text += QStringLiteral(" %1:%2")
                .arg(time.hour, 2, 10, QLatin1Char('0'))
                .arg(time.minute, 2, 10, QLatin1Char('0'));
  }
  return text;
}

QString TextOf(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString PropertyLabel(const char* name) {
  QString label;
  for (const char* c = name; *c != '\0'; ++c) {
    if (c != name) {
      const bool upper = *c >= 'A' && *c <= 'Z';
      const bool digitAfterLetter = *c >= '0' && *c <= '9' && !(c[-1] >= '0' && c[-1] <= '9');
      if (upper || digitAfterLetter)
        label += QLatin1Char(' ');
    }
    label += QLatin1Char(*c);
  }
  return label;
}

QtPimViewer::~QtPimViewer() {
  delete window_.data();
}

bool QtPimViewer::Show(PimFolderKind kind, PimItem& item) {
  const std::span<const PimPropertyInfo> properties = PimFolderProperties(kind);
  if (properties.empty())
    return false;
  // Everything is read before the window shows: the item is valid only until the store's
  // collection hands out another.
  if (!window_) {
    window_ = new ViewerWindow();
    window_->setObjectName(QStringLiteral("pimViewer"));
  }
  window_->Clear();
  for (const PimPropertyInfo& info : properties) {
    if (info.property == PimProperty::kBody) {
      window_->SetText(TextOf(item.Text(info.property)));
      continue;
    }
    const QString value = info.isDate ? DateText(info.property, item.Date(info.property))
                                      : TextOf(item.Text(info.property));
    if (!value.isEmpty())
      window_->AddField(PropertyLabel(info.name), value);
  }
  ShowAbovePage(shell_.screen(), *window_, CaptionOf(kind));
  return true;
}

}  // namespace kovra
