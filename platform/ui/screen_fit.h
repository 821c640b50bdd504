#pragma once
// Keeps the pop-up windows of a page (message boxes, the date picker's calendar, menus and
// drop-down lists) on the device screen, which is the page window: on the handheld nothing
// shows beyond the screen's edge.

#include <QMessageBox>
#include <QRect>

class QWidget;

namespace kovra {

// The rectangle, moved and if need be narrowed and shortened, so that it lies inside
// `screen`. A rectangle that fits is left where it is.
QRect FitInside(QRect popup, const QRect& screen);

// The device screen in global coordinates: the page window that holds `widget`.
QRect DeviceScreenOf(const QWidget* widget);

// Moves `popup` inside the screen of `screenWidget` each time it shows.
void KeepOnDeviceScreen(QWidget* popup, const QWidget* screenWidget);

// A message box no wider than the device screen: its text wraps to fit, and it stands
// centred on the screen of `owner` (or of the page given at construction).
class DeviceMessageBox final : public QMessageBox {
 public:
  DeviceMessageBox(Icon icon, const QString& caption, const QString& text, QWidget* owner);

 protected:
  void showEvent(QShowEvent* event) override;
  // The box sizes itself again for the desktop's screen at every layout request.
  bool event(QEvent* event) override;

 private:
  void FitToScreen();

  const QWidget* screen_;
};

}  // namespace kovra
