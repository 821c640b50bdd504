// The window services' controls: texts, states, lists, dates, message boxes and the moves of a
// relayout.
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
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/page_parts.h"
#include "platform/ui/screen_fit.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {
namespace {

int MulDiv(int value, int multiplier, int divisor) {
  long long product = static_cast<long long>(value) * multiplier;
  long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

SystemTime SystemTimeOf(const QDateTime& moment) {
  QDate date = moment.date();
  QTime time = moment.time();
  SystemTime out{};
  out.year = static_cast<std::uint16_t>(date.year());
  out.month = static_cast<std::uint16_t>(date.month());
  out.dayOfWeek = static_cast<std::uint16_t>(date.dayOfWeek() % 7);
  out.day = static_cast<std::uint16_t>(date.day());
  out.hour = static_cast<std::uint16_t>(time.hour());
  out.minute = static_cast<std::uint16_t>(time.minute());
  out.second = static_cast<std::uint16_t>(time.second());
  out.milliseconds = static_cast<std::uint16_t>(time.msec());
  return out;
}

}  // namespace

QString ToQString(const char16_t* text) {
  return text == nullptr ? QString() : QString::fromUtf16(text);
}

std::size_t CopyOut(const QString& text, char16_t* out, std::size_t units) {
  if (out == nullptr || units == 0)
    return 0;
  std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), units - 1);
  // A cut never keeps the first half of a surrogate pair without its second.
  if (length < static_cast<std::size_t>(text.size()) && length > 0 &&
      text.at(static_cast<qsizetype>(length - 1)).isHighSurrogate())
    --length;
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<char16_t>(text.at(static_cast<qsizetype>(i)).unicode());
  }
  out[length] = u'\0';
  return length;
}

bool SameTextIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) ==
         0;
}

bool IsImageStatic(std::uint32_t style) {
  std::uint32_t kind = style & STATIC_KIND_MASK;
  return kind == STATIC_ICON || kind == STATIC_BITMAP;
}

void ApplyStaticStyle(Control& control) {
  auto* label = qobject_cast<QLabel*>(control.widget);
  if (label == nullptr)
    return;
  std::uint32_t kind = control.style & STATIC_KIND_MASK;
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (kind == STATIC_CENTER || IsImageStatic(control.style))
    horizontal = Qt::AlignHCenter;
  if (kind == STATIC_RIGHT)
    horizontal = Qt::AlignRight;
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setWordWrap(kind == STATIC_LEFT || kind == STATIC_CENTER || kind == STATIC_RIGHT);
}

void PlaceControl(Control& control, const PageRect& rect) {
  int width = rect.width;
  int height = rect.height;
  if (control.kind == ControlKind::kComboBox) {
    height = std::min(height, control.widget->sizeHint().height());
  }
  if (control.kind == ControlKind::kStatic && IsImageStatic(control.style) && width == 0 &&
      height == 0) {
    // The image as shown, at the zoom.
    auto* label = qobject_cast<QLabel*>(control.widget);
    QSize size = label != nullptr ? label->pixmap().size() : QSize();
    width = size.width();
    height = size.height();
  }
  control.widget->setGeometry(rect.x, rect.y, width, height);
}

Control* QtUi::GetControl(Page& page, std::int32_t id) {
  for (auto& control : page.controls) {
    if (control->id == id)
      return control.get();
  }
  return nullptr;
}

bool QtUi::DialogUnitsToPixels(Page& page, PageRect& rect) {
  QSize client = ClientPixels(page);
  if (client.width() <= 0 || client.height() <= 0)
    return false;
  rect.x = MulDiv(rect.x, client.width(), page.templateUnits.width());
  rect.width = MulDiv(rect.width, client.width(), page.templateUnits.width());
  rect.y = MulDiv(rect.y, client.height(), page.templateUnits.height());
  rect.height = MulDiv(rect.height, client.height(), page.templateUnits.height());
  return true;
}

void QtUi::UseTemplateSize(Page& page, int widthUnits, int heightUnits) {
  if (widthUnits > 0 && heightUnits > 0)
    page.templateUnits = QSize(widthUnits, heightUnits);
}

QSize QtUi::ClientPixels(Page& page) const {
  QSize screen = ScreenPixels();
  return {screen.width(), screen.height() - ChromeHeights(page).first - ChromeHeights(page).second};
}

std::size_t QtUi::GetText(Page& page, std::int32_t id, char16_t* out, std::size_t units) {
  QWidget* widget = ControlWidget(page, id);
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    text = edit->text();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    text = button->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
  }
  return CopyOut(text, out, units);
}

void QtUi::SetText(Page& page, std::int32_t id, const char16_t* text) {
  QWidget* widget = ControlWidget(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

void QtUi::EnableControl(Page& page, std::int32_t id, bool enabled) {
  if (QWidget* widget = ControlWidget(page, id))
    widget->setEnabled(enabled);
}

bool QtUi::IsControlEnabled(Page& page, std::int32_t id) {
  QWidget* widget = ControlWidget(page, id);
  return widget != nullptr && widget->isEnabled();
}

bool QtUi::IsChecked(Page& page, std::int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id));
  return button != nullptr && button->isChecked();
}

void QtUi::SetChecked(Page& page, std::int32_t id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id))) {
    button->setChecked(checked);
  }
}

void QtUi::SetEditSelection(Page& page, std::int32_t id, int start, int end) {
  auto* edit = qobject_cast<QLineEdit*>(ControlWidget(page, id));
  if (edit == nullptr)
    return;
  if (start == end) {
    edit->setCursorPosition(end);
  } else {
    edit->setSelection(start, end - start);
  }
}

int QtUi::InsertListEntry(Page& page, std::int32_t id, int position, const char16_t* text) {
  auto* combo = qobject_cast<QComboBox*>(ControlWidget(page, id));
  if (combo == nullptr)
    return -1;
  position = std::clamp(position, 0, combo->count());
  int before = combo->currentIndex();
  combo->insertItem(position, ToQString(text));
  // An insertion selects nothing: the first entry of an empty list stays unselected.
  if (before == -1)
    combo->setCurrentIndex(-1);
  return position;
}

int QtUi::GetListSelection(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  return control == nullptr ? -1 : GetControlSelection(control);
}

void QtUi::SetListSelection(Page& page, std::int32_t id, int position) {
  if (Control* control = GetControl(page, id))
    SetControlSelection(control, position);
}

void QtUi::InsertColumn(Page& page, std::int32_t id, int column, const char16_t* title,
                        int widthPixels) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr || column < 0)
    return;
  if (list->columnCount() <= column)
    list->setColumnCount(column + 1);
  list->headerItem()->setText(column, ToQString(title));
  list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
  list->setColumnWidth(column, static_cast<int>(std::lround(widthPixels * zoom_)));
}

void QtUi::SetFullRowSelect(Page& page, std::int32_t id) {
  if (auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id))) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
  }
}

void QtUi::DeleteAllRows(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return;
  if (auto* list = qobject_cast<QTreeWidget*>(control->widget)) {
    list->clear();
    control->selectionMark = -1;
  }
}

int QtUi::InsertRow(Page& page, std::int32_t id, int row, const char16_t* subject,
                    const char16_t* attribute) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr)
    return -1;
  row = std::clamp(row, 0, list->topLevelItemCount());
  auto* item = new QTreeWidgetItem(QStringList{ToQString(subject), ToQString(attribute)});
  list->insertTopLevelItem(row, item);
  return row;
}

int QtUi::RowCount(Page& page, std::int32_t id) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  return list == nullptr ? 0 : list->topLevelItemCount();
}

int QtUi::GetSelectionMark(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return -1;
  auto* list = qobject_cast<QTreeWidget*>(control->widget);
  if (list == nullptr || control->selectionMark >= list->topLevelItemCount())
    return -1;
  return control->selectionMark;
}

bool QtUi::GetDate(Page& page, std::int32_t id, SystemTime& out) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return false;
  out = SystemTimeOf(picker->dateTime());
  return true;
}

void QtUi::SetDate(Page& page, std::int32_t id, const SystemTime& time) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return;
  picker->setDateTime(QDateTime(QDate(time.year, time.month, time.day),
                                QTime(time.hour, time.minute, time.second, time.milliseconds)));
}

void QtUi::ShowMessage(Page* owner, const char16_t* text, const char16_t* caption,
                       MessageIcon icon) {
  QMessageBox::Icon shown = QMessageBox::NoIcon;
  switch (icon) {
    case MessageIcon::kError:
      shown = QMessageBox::Critical;
      break;
    case MessageIcon::kInformation:
      shown = QMessageBox::Information;
      break;
    case MessageIcon::kExclamation:
      shown = QMessageBox::Warning;
      break;
    case MessageIcon::kNone:
      break;
  }
  QWidget* ownerWindow = owner == nullptr ? nullptr : owner->window;
  if (ownerWindow == nullptr && !openPages_.empty())
    ownerWindow = openPages_.back()->window;
  DeviceMessageBox box(shown, ToQString(caption), ToQString(text), ownerWindow);
  box.setObjectName(QStringLiteral("messageBox"));
  if (ownerWindow != nullptr)
    UsePageStyle(&box);
  box.exec();
}

MoveBatch* QtUi::BeginMoves(int count) {
  if (count < 0)
    return nullptr;
  auto* batch = new MoveBatch;
  batch->moves.reserve(static_cast<std::size_t>(count));
  return batch;
}

bool QtUi::QueueMove(MoveBatch* batch, Control* control, const PageRect& pixels) {
  if (batch == nullptr || control == nullptr)
    return false;
  batch->moves.push_back({control, pixels});
  return true;
}

bool QtUi::ApplyMoves(MoveBatch* batch) {
  if (batch == nullptr)
    return false;
  for (const MoveBatch::Move& move : batch->moves)
    PlaceControl(*move.control, move.rect);
  delete batch;
  return true;
}

int QtUi::GetControlSelection(Control* control) {
  if (control == nullptr)
    return -1;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget))
    return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(control->widget))
    return list->currentRow();
  return -1;
}

void QtUi::SetControlSelection(Control* control, int position) {
  if (control == nullptr)
    return;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget)) {
    combo->setCurrentIndex(position);
  } else if (auto* list = qobject_cast<QListWidget*>(control->widget)) {
    list->setCurrentRow(position);
  }
}

void QtUi::SetControlStyle(Control* control, std::uint32_t style, std::uint32_t) {
  if (control == nullptr)
    return;
  control->style = style;
  if (control->kind == ControlKind::kStatic)
    ApplyStaticStyle(*control);
}

}  // namespace kovra
