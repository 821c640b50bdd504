#pragma once
// A read-only window of the device shell, as its own applications show an item: a caption,
// a column of labelled fields, and a text or a list below them. It covers the page the user is
// on, as large as the screen at the device's zoom; what does not fit scrolls, every line
// wraps to the screen's width, and Escape or Ctrl+W closes it and goes back to that page.

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/file_time.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kovra {

class DeviceScreen;
class WrappedText;

class ViewerWindow : public QWidget {
 public:
  ViewerWindow();

  // Empties the fields and the text.
  void Clear();
  // A labelled field, the label above its value: the label's object name is "label:" + label,
  // the value's "value:" + label.
  void AddField(const QString& label, const QString& value);
  // The text below the fields, shown only when there is a text.
  void SetText(const QString& text);

  // A list (or any widget) below the fields, taking the room the text would take.
  void AddList(QWidget* list);

  QStringList FieldLabels() const;
  QString FieldValue(const QString& label) const;
  QString Text() const;

 private:
  void ShowFieldsWhenFilled();

  QVBoxLayout* content_;
  QScrollArea* scroll_;
  QWidget* fields_;
  QVBoxLayout* rows_;
  WrappedText* text_;
};

// Shows a viewer window over the innermost open page (or alone when none is open), as large
// as the screen, and makes it the active window; it follows the screen when the device turns
// or zooms. Viewers are windows of the pages so that the page the user runs does not hold
// their input while it waits.
void ShowAbovePage(DeviceScreen& screen, QWidget& window, const QString& caption);

// A universal time as the device shows it, in local time: "2026-04-03 09:05:07"; empty for a
// time the calendar cannot hold.
QString LocalTimeText(FileTime universal);

}  // namespace kovra
