// The window services' controls: texts, states, lists, dates, message boxes and the moves of a
// relayout.
#include "platform/ui/qt_window_services.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "platform/ui/device_screen.h"
#include "platform/ui/message_box.h"
#include "platform/ui/page_parts.h"

namespace kovra {
namespace {

// Splits a Qt moment into the device's fields, in whatever time zone the moment itself carries;
// nothing is converted.
SystemTime SystemTimeOf(const QDateTime& moment) {
  QDate date = moment.date();
  QTime time = moment.time();
  SystemTime out{};
  out.year = static_cast<std::uint16_t>(date.year());
  out.month = static_cast<std::uint16_t>(date.month());
  // Qt numbers Monday 1 to Sunday 7. The remainder turns Sunday's 7 into 0 and leaves 1 to 6 as
  // they are.
  out.dayOfWeek = static_cast<std::uint16_t>(date.dayOfWeek() % 7);
  out.day = static_cast<std::uint16_t>(date.day());
  out.hour = static_cast<std::uint16_t>(time.hour());
  out.minute = static_cast<std::uint16_t>(time.minute());
  out.second = static_cast<std::uint16_t>(time.second());
  out.milliseconds = static_cast<std::uint16_t>(time.msec());
  return out;
}

}  // namespace

// Searches in order, so the first of two controls with the same id wins. The control stays the
// page's: the pointer is good only while page.controls holds it. An unknown id gives null, which
// callers must test.
Control* QtWindowServices::GetControl(Page& page, std::int32_t id) {
  for (auto& control : page.controls) {
    if (control->id == id)
      return control.get();
  }
  return nullptr;
}

bool QtWindowServices::DialogUnitsToPixels(Page& page, PageRect& rect) {
  return screen_.DialogUnitsToPixels(page, rect);
}

// Both extents must be positive or the former size stays, so a zero never reaches templateUnits
// from here.
void QtWindowServices::UseTemplateSize(Page& page, int widthUnits, int heightUnits) {
  if (widthUnits > 0 && heightUnits > 0)
    page.templateUnits = QSize(widthUnits, heightUnits);
}

// The widget's class picks how the text is read. A control of another class leaves the text empty,
// and CopyOut then writes just the terminator, if the field has room for it, and gives 0.
std::size_t QtWindowServices::GetText(Page& page, std::int32_t id, char16_t* out,
                                      std::size_t units) {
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

// Null text empties the control, because ToQString turns it into an empty string.
void QtWindowServices::SetText(Page& page, std::int32_t id, const char16_t* text) {
  QWidget* widget = ControlWidget(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

void QtWindowServices::EnableControl(Page& page, std::int32_t id, bool enabled) {
  if (QWidget* widget = ControlWidget(page, id))
    widget->setEnabled(enabled);
}

// Qt reports a widget as disabled while its parent is, so this can be false although EnableControl
// last passed true.
bool QtWindowServices::IsControlEnabled(Page& page, std::int32_t id) {
  QWidget* widget = ControlWidget(page, id);
  return widget != nullptr && widget->isEnabled();
}

bool QtWindowServices::IsChecked(Page& page, std::int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id));
  return button != nullptr && button->isChecked();
}

// Qt ignores the call for a button that is not checkable, and IsChecked then goes on giving false.
void QtWindowServices::SetChecked(Page& page, std::int32_t id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id))) {
    button->setChecked(checked);
  }
}

void QtWindowServices::SetEditSelection(Page& page, std::int32_t id, int start, int end) {
  auto* edit = qobject_cast<QLineEdit*>(ControlWidget(page, id));
  if (edit == nullptr)
    return;
  // An empty range places the caret and drops any selection.
  if (start == end) {
    edit->setCursorPosition(end);
  } else {
    // Qt takes a start and a length: 2 to 5 becomes a length of 3 and selects characters 2, 3 and
    // 4.
    edit->setSelection(start, end - start);
  }
}

int QtWindowServices::InsertListEntry(Page& page, std::int32_t id, int position,
                                      const char16_t* text) {
  auto* combo = qobject_cast<QComboBox*>(ControlWidget(page, id));
  if (combo == nullptr)
    return -1;
  // A position past the end appends: 9 in a list of 3 entries becomes 3. The caller gets back the
  // position really used.
  position = std::clamp(position, 0, combo->count());
  // Must be read before the insertion, because Qt selects entry 0 by itself when the first item
  // goes into an empty combo box.
  int before = combo->currentIndex();
  combo->insertItem(position, ToQString(text));
  // An insertion selects nothing: the first entry of an empty list stays unselected.
  if (before == -1)
    combo->setCurrentIndex(-1);
  return position;
}

// -1 stands alike for nothing selected, an unknown id and a control that is neither a combo box
// nor a list box.
int QtWindowServices::GetListSelection(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  return control == nullptr ? -1 : GetControlSelection(control);
}

void QtWindowServices::SetListSelection(Page& page, std::int32_t id, int position) {
  if (Control* control = GetControl(page, id))
    SetControlSelection(control, position);
}

void QtWindowServices::InsertColumn(Page& page, std::int32_t id, int column, const char16_t* title,
                                    int widthPixels) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr || column < 0)
    return;
  // Columns may arrive in any order: column 2 in a list of one column makes three, and columns
  // already there are kept.
  if (list->columnCount() <= column)
    list->setColumnCount(column + 1);
  list->headerItem()->setText(column, ToQString(title));
  list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
  // The caller's width is at 1x, so the zoom is applied here: 25 pixels at a zoom of 1.5 give
  // 37.5, rounded to 38.
  list->setColumnWidth(column, static_cast<int>(std::lround(widthPixels * screen_.Zoom())));
}

void QtWindowServices::SetFullRowSelect(Page& page, std::int32_t id) {
  if (auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id))) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
  }
}

// Works on the Control and not just its widget, because the selection mark is kept there. The
// header and its columns survive clear().
void QtWindowServices::DeleteAllRows(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return;
  if (auto* list = qobject_cast<QTreeWidget*>(control->widget)) {
    list->clear();
    // Without the reset an old mark of 2 would seem valid again to GetSelectionMark once three new
    // rows were in.
    control->selectionMark = -1;
  }
}

int QtWindowServices::InsertRow(Page& page, std::int32_t id, int row, const char16_t* subject,
                                const char16_t* attribute) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr)
    return -1;
  row = std::clamp(row, 0, list->topLevelItemCount());
  // The subject fills column 0 and the attribute column 1. The list owns the item from the
  // insertion on and deletes it with its rows.
  auto* item = new QTreeWidgetItem(QStringList{ToQString(subject), ToQString(attribute)});
  list->insertTopLevelItem(row, item);
  return row;
}

int QtWindowServices::RowCount(Page& page, std::int32_t id) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  return list == nullptr ? 0 : list->topLevelItemCount();
}

int QtWindowServices::GetSelectionMark(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return -1;
  auto* list = qobject_cast<QTreeWidget*>(control->widget);
  // A mark can outlast its row, so it is held against the present count: a mark of 4 in a list of
  // 3 rows gives -1.
  if (list == nullptr || control->selectionMark >= list->topLevelItemCount())
    return -1;
  return control->selectionMark;
}

// On false, out is left untouched.
bool QtWindowServices::GetDate(Page& page, std::int32_t id, SystemTime& out) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return false;
  out = SystemTimeOf(picker->dateTime());
  return true;
}

void QtWindowServices::SetDate(Page& page, std::int32_t id, const SystemTime& time) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return;
  // The day of the week is not used, since the date implies it. Fields that make no real date,
  // such as month 0, give an invalid QDateTime, which the picker ignores, keeping its former
  // value.
  picker->setDateTime(QDateTime(QDate(time.year, time.month, time.day),
                                QTime(time.hour, time.minute, time.second, time.milliseconds)));
}

void QtWindowServices::ShowMessage(Page* owner, const char16_t* text, const char16_t* caption,
                                   MessageIcon icon) {
  ShowMessageBox(screen_, owner, text, caption, icon);
}

MoveBatch* QtWindowServices::BeginMoves(int count) {
  // A negative count turned into size_t would be a huge number, and reserve would throw.
  if (count < 0)
    return nullptr;
  // The batch is the caller's until ApplyMoves deletes it. The count only reserves room, so more
  // moves than announced may be queued.
  auto* batch = new MoveBatch;
  batch->moves.reserve(static_cast<std::size_t>(count));
  return batch;
}

// Nothing moves yet. The batch keeps the bare pointer, so the control must live until ApplyMoves.
// A refused move leaves the batch usable and still to be applied.
bool QtWindowServices::QueueMove(MoveBatch* batch, Control* control, const PageRect& pixels) {
  if (batch == nullptr || control == nullptr)
    return false;
  batch->moves.push_back({control, pixels});
  return true;
}

// Places the controls in the order queued, so the last rectangle wins for a control queued twice.
// The batch is gone afterwards and its pointer must not be used again.
bool QtWindowServices::ApplyMoves(MoveBatch* batch) {
  if (batch == nullptr)
    return false;
  for (const MoveBatch::Move& move : batch->moves)
    PlaceControl(*move.control, move.rect);
  delete batch;
  return true;
}

int QtWindowServices::GetControlSelection(Control* control) {
  if (control == nullptr)
    return -1;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget))
    return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(control->widget))
    return list->currentRow();
  return -1;
}

// Position -1 clears the selection in both kinds of list.
void QtWindowServices::SetControlSelection(Control* control, int position) {
  if (control == nullptr)
    return;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget)) {
    combo->setCurrentIndex(position);
  } else if (auto* list = qobject_cast<QListWidget*>(control->widget)) {
    list->setCurrentRow(position);
  }
}

// The style is stored for every kind of control, but only a static is redrawn by it. PlaceControl
// reads the stored value later, to tell whether an unsized static holds an image. The last
// argument is ignored.
void QtWindowServices::SetControlStyle(Control* control, std::uint32_t style, std::uint32_t) {
  if (control == nullptr)
    return;
  control->style = style;
  if (control->kind == ControlKind::kStatic)
    ApplyStaticStyle(*control);
}

}  // namespace kovra
