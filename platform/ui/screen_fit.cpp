/*
 * Fits pop-up windows into the rectangle of the page window they belong to. Ordinary popups get an
 * event filter that corrects their geometry on each show, while the message box corrects itself
 * after showing and after each layout request, because Qt resizes it then. Both paths end in the
 * same fitting function, and an empty screen rectangle means that nothing is moved.
 */
#include "platform/ui/screen_fit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace kovra {
namespace {

// The popup owns its filter, so the two go together. The screen widget may go earlier: the
// QPointer then turns null and the popup is left alone. Returning false lets the popup still
// receive its show event.
class ScreenKeeper final : public QObject {
 public:
  ScreenKeeper(QWidget* popup, const QWidget* screen) : QObject(popup), screen_(screen) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && screen_ != nullptr) {
      auto* popup = static_cast<QWidget*>(watched);
      QRect fitted = FitInside(popup->geometry(), DeviceScreenOf(screen_));
      if (fitted != popup->geometry())
        popup->setGeometry(fitted);
    }
    return false;
  }

 private:
  QPointer<const QWidget> screen_;
};

}  // namespace

QRect FitInside(QRect popup, const QRect& screen) {
  if (screen.isEmpty())
    return popup;
  // The size is cut first so that the lower bound of each clamp cannot exceed the upper one. On a
  // screen from 0 to 239, a popup 100 wide at left 200 moves to 239 - 100 + 1 = 140.
  popup.setWidth(std::min(popup.width(), screen.width()));
  popup.setHeight(std::min(popup.height(), screen.height()));
  popup.moveLeft(std::clamp(popup.left(), screen.left(), screen.right() - popup.width() + 1));
  popup.moveTop(std::clamp(popup.top(), screen.top(), screen.bottom() - popup.height() + 1));
  return popup;
}

QRect DeviceScreenOf(const QWidget* widget) {
  if (widget == nullptr)
    return {};
  return widget->window()->geometry();
}

void KeepOnDeviceScreen(QWidget* popup, const QWidget* screenWidget) {
  popup->installEventFilter(new ScreenKeeper(popup, screenWidget));
}

DeviceMessageBox::DeviceMessageBox(Icon icon, const QString& caption, const QString& text,
                                   QWidget* owner)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, owner), screen_(owner) {
  // Plain text keeps Qt from reading markup into a message that happens to contain it.
  setTextFormat(Qt::PlainText);
}

void DeviceMessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);
  FitToScreen();
}

bool DeviceMessageBox::event(QEvent* event) {
  // The base class goes first, since its handling of the request may resize the box; fitting
  // earlier would be undone.
  bool handled = QMessageBox::event(event);
  if (event->type() == QEvent::LayoutRequest && isVisible())
    FitToScreen();
  return handled;
}

void DeviceMessageBox::FitToScreen() {
  QRect screen = DeviceScreenOf(screen_);
  if (screen.isEmpty())
    return;
  if (width() > screen.width()) {
    // Wrap the text to the screen's width.
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      label->setWordWrap(true);
    int boxWidth = screen.width();
    layout()->activate();
    // Wrapped text needs more height at a smaller width, so the height is asked for the final
    // width once the layout has been activated with wrapping on.
    int boxHeight = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth)
                                                  : layout()->totalMinimumSize().height();
    setFixedSize(boxWidth, boxHeight);
    // The wrap asked for a layout again, which would size the box for the desktop once more.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
  QRect centred(QPoint(0, 0), size());
  centred.moveCenter(screen.center());
  // Centring alone would push a box taller than the screen past its top edge; this shortens and
  // moves it back.
  centred = FitInside(centred, screen);
  if (centred != geometry())
    setGeometry(centred);
}

}  // namespace kovra
