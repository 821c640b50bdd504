/*
 * Builds the window from two nested columns: the outer one holds a scroll area and any added
 * lists, the inner one holds the field rows, then the text, then a stretch. The inner layout is
 * itself the record of the fields: labels are stored in object names and read back from there.
 * Every change of fields, text or lists decides anew whether the scroll area shows. ShowAbovePage
 * then ties a finished window to the page it covers.
 */
#include "platform/ui/viewers/viewer_window.h"

#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/core_services.h"
#include "platform/ui/device_screen.h"
#include "platform/ui/viewers/wrapped_text.h"

namespace kovra {
namespace {

const QString kLabelPrefix = QStringLiteral("label:");
// AddField writes this prefix, and FieldLabels and FieldValue search by it.
const QString kValuePrefix = QStringLiteral("value:");

// The desktop's keys that close a window, and Escape, which closes a window on the device.
QList<QKeySequence> CloseKeys() {
  QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  // The desktop's list may hold Ctrl+W or Escape too, so a key already taken is skipped.
  for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
    if (!keys.contains(key))
      keys << key;
  }
  return keys;
}

}  // namespace

ViewerWindow::ViewerWindow() {
  // Closing deletes the window, so it must be created with new and not used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  content_ = new QVBoxLayout(this);
  content_->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  fields_ = new QWidget(scroll_);
  fields_->setObjectName(QStringLiteral("fields"));
  rows_ = new QVBoxLayout(fields_);
  rows_->setSizeConstraint(QLayout::SetNoConstraint);
  text_ = new WrappedText(fields_);
  text_->setObjectName(QStringLiteral("text"));
  text_->hide();
  // The text and the stretch stay the last two items: Clear stops at them, and AddField inserts
  // before the text.
  rows_->addWidget(text_);
  rows_->addStretch(1);
  scroll_->setWidget(fields_);
  content_->addWidget(scroll_, 1);

  auto* close = new QShortcut(this);
  close->setKeys(CloseKeys());
  close->setContext(Qt::WindowShortcut);
  QObject::connect(close, &QShortcut::activated, this, &QWidget::close);
}

// A field is three items (label, value, gap), so with two fields eight items shrink to two. Lists
// added by AddList stay.
void ViewerWindow::Clear() {
  // The fields stand before the text and the stretch below it.
  while (rows_->count() > 2) {
    // takeAt leaves the widget alive, so it is deleted apart from its item; a gap has no widget,
    // and deleting null does nothing.
    QLayoutItem* item = rows_->takeAt(0);
    delete item->widget();
    delete item;
  }
  SetText(QString());
}

void ViewerWindow::AddField(const QString& label, const QString& value) {
  auto* name = new QLabel(label + QLatin1Char(':'), fields_);
  name->setObjectName(kLabelPrefix + label);
  // Otherwise QLabel would show a label that looks like HTML as rich text.
  name->setTextFormat(Qt::PlainText);
  name->setWordWrap(true);
  QFont bold = name->font();
  bold.setBold(true);
  name->setFont(bold);
  auto* shown = new WrappedText(fields_);
  shown->setObjectName(kValuePrefix + label);
  shown->SetText(value);
  // Each field goes before the text, label above value: a narrow screen has no room beside.
  const int at = rows_->indexOf(text_);
  // Inserting pushes the text down, so the next field lands behind this one and the order of
  // adding is kept.
  rows_->insertWidget(at, name);
  rows_->insertWidget(at + 1, shown);
  rows_->insertSpacing(at + 2, name->fontMetrics().height() / 3);
  ShowFieldsWhenFilled();
}

void ViewerWindow::SetText(const QString& text) {
  text_->SetText(text);
  // Hidden because an empty WrappedText still takes the height of one line.
  text_->setVisible(!text.isEmpty());
  ShowFieldsWhenFilled();
}

void ViewerWindow::AddList(QWidget* list) {
  content_->addWidget(list, 1);
  ShowFieldsWhenFilled();
}

void ViewerWindow::ShowFieldsWhenFilled() {
  // A window of a list alone gives the list the whole screen.
  const bool filled = !FieldLabels().isEmpty() || !text_->Text().isEmpty();
  // The count is 1 until a list is added, so an empty window without a list keeps its scroll area.
  scroll_->setVisible(filled || content_->count() == 1);
}

QStringList ViewerWindow::FieldLabels() const {
  QStringList labels;
  for (int i = 0; i < rows_->count(); ++i) {
    QWidget* widget = rows_->itemAt(i)->widget();
    if (widget != nullptr && widget->objectName().startsWith(kValuePrefix))
      labels << widget->objectName().mid(kValuePrefix.size());
  }
  return labels;
}

QString ViewerWindow::FieldValue(const QString& label) const {
  auto* value = fields_->findChild<WrappedText*>(kValuePrefix + label);
  return value == nullptr ? QString() : value->Text();
}

QString ViewerWindow::Text() const {
  return text_->Text();
}

void ShowAbovePage(DeviceScreen& screen, QWidget& window, const QString& caption) {
  QWidget* parent = screen.TopPageWindow();
  // setParent hides a visible window, so it is called only when the parent changes.
  if (window.parentWidget() != parent)
    window.setParent(parent, Qt::Window);
  window.setWindowTitle(caption);
  // The window stands where the page stands, as the device's applications cover the screen.
  if (parent != nullptr)
    window.move(parent->pos());
  screen.FollowScreen(&window);
  window.show();
  window.raise();
  window.activateWindow();
}

QString LocalTimeText(FileTime universal) {
  SystemTime local{};
  if (!FileTimeToSystemTime(InstalledCoreServices().UniversalToLocal(universal), local))
    return QString();
  // Each arg fills the lowest marker left, so the calls follow the markers' order; month 4 becomes
  // "04".
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(local.year, 4, 10, QLatin1Char('0'))
      .arg(local.month, 2, 10, QLatin1Char('0'))
      .arg(local.day, 2, 10, QLatin1Char('0'))
      .arg(local.hour, 2, 10, QLatin1Char('0'))
      .arg(local.minute, 2, 10, QLatin1Char('0'))
      .arg(local.second, 2, 10, QLatin1Char('0'));
}

}  // namespace kovra
