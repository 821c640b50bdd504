/*
 * Shows a modal message box over a page window and returns once the user has answered it.
 */
#include "platform/ui/message_box.h"

#include <QDialog>
#include <QMessageBox>

#include "platform/ui/device_screen.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/screen_fit.h"

namespace kovra {

void ShowMessageBox(DeviceScreen& screen, Page* owner, const char16_t* text,
                    const char16_t* caption, MessageIcon icon) {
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
  // A missing owner, or one without a window, falls back to the innermost page. With no page open
  // the box has no parent and is not given the page style here.
  QWidget* ownerWindow = owner == nullptr ? nullptr : owner->window;
  if (ownerWindow == nullptr)
    ownerWindow = screen.TopPageWindow();
  DeviceMessageBox box(shown, ToQString(caption), ToQString(text), ownerWindow);
  box.setObjectName(QStringLiteral("messageBox"));
  if (ownerWindow != nullptr)
    screen.UsePageStyle(&box);
  // exec runs its own event loop until the box closes, so the box can live on the stack.
  box.exec();
}

}  // namespace kovra
