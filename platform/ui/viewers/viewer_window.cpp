#include "platform/ui/viewers/viewer_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/core_services.h"
#include "platform/ui/qt_ui.h"

namespace kovra {

ViewerWindow::ViewerWindow() {
  setAttribute(Qt::WA_DeleteOnClose);
  content_ = new QVBoxLayout(this);
  fields_ = new QWidget(this);
  form_ = new QFormLayout(fields_);
  form_->setRowWrapPolicy(QFormLayout::WrapLongRows);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  content_->addWidget(fields_);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setObjectName(QStringLiteral("text"));
  text_->hide();
  content_->addWidget(text_, 1);
}

void ViewerWindow::Clear() {
  while (form_->rowCount() > 0)
    form_->removeRow(0);
  SetText(QString());
}

void ViewerWindow::AddField(const QString& label, const QString& value) {
  auto* valueLabel = new QLabel(value, fields_);
  valueLabel->setObjectName(QStringLiteral("value:") + label);
  valueLabel->setWordWrap(true);
  valueLabel->setTextFormat(Qt::PlainText);
  valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  form_->addRow(label + QLatin1Char(':'), valueLabel);
}

void ViewerWindow::SetText(const QString& text) {
  text_->setPlainText(text);
  text_->setVisible(!text.isEmpty());
}

void ViewerWindow::AddList(QWidget* list) {
  content_->addWidget(list, 1);
}

QStringList ViewerWindow::FieldLabels() const {
  QStringList labels;
  for (const QLabel* value : fields_->findChildren<QLabel*>()) {
    if (value->objectName().startsWith(QStringLiteral("value:")))
      labels << value->objectName().mid(6);
  }
  return labels;
}

QString ViewerWindow::FieldValue(const QString& label) const {
  auto* valueLabel = fields_->findChild<QLabel*>(QStringLiteral("value:") + label);
  return valueLabel == nullptr ? QString() : valueLabel->text();
}

QString ViewerWindow::Text() const {
  return text_->toPlainText();
}

void ShowAbovePage(QtUi& ui, QWidget& window, const QString& caption) {
  Page* top = ui.TopPage();
  QWidget* parent = top == nullptr ? nullptr : ui.PageWidget(*top);
  if (window.parentWidget() != parent)
    window.setParent(parent, Qt::Window);
  window.setWindowTitle(caption);
  int width = 0;
  int height = 0;
  ui.GetScreenSize(width, height);
  window.resize(width, height);
  window.show();
  window.raise();
  window.activateWindow();
}

QString LocalTimeText(FileTime universal) {
  SystemTime local{};
  if (!FileTimeToSystemTime(Core().UniversalToLocal(universal), local))
    return QString();
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(local.year, 4, 10, QLatin1Char('0'))
      .arg(local.month, 2, 10, QLatin1Char('0'))
      .arg(local.day, 2, 10, QLatin1Char('0'))
      .arg(local.hour, 2, 10, QLatin1Char('0'))
      .arg(local.minute, 2, 10, QLatin1Char('0'))
      .arg(local.second, 2, 10, QLatin1Char('0'));
}

}  // namespace kovra
