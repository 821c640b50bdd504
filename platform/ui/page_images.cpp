// The window services' images: icons and bitmaps from the resources, in the controls.
#include "platform/ui/qt_window_services.h"

#include <optional>

#include <QPixmap>

#include "platform/ui/device_screen.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/resource_images.h"

namespace kovra {

// The caller owns the new icon until SetControlIcon hands it to a control. Null means that the
// resources gave no image.
Icon* QtWindowServices::LoadIcon(std::uint16_t id) {
  std::optional<QPixmap> pixmap = IconFromResources(resources_, id);
  return pixmap ? new Icon{*pixmap} : nullptr;
}

Bitmap* QtWindowServices::LoadBitmap(std::uint16_t id) {
  std::optional<QPixmap> pixmap = BitmapFromResources(resources_, id);
  return pixmap ? new Bitmap{*pixmap} : nullptr;
}

// Swaps ownership: the control keeps the new icon, which the page's destructor deletes, and the
// caller gets the old one to destroy. An icon still attached must not be destroyed, or it would be
// deleted twice; passing null detaches it first.
Icon* QtWindowServices::SetControlIcon(Control* control, Icon* icon) {
  if (control == nullptr)
    return nullptr;
  Icon* old = control->icon;
  control->icon = icon;
  ShowImage(*control, icon == nullptr ? nullptr : &icon->pixmap, screen_.Zoom());
  return old;
}

Bitmap* QtWindowServices::SetControlBitmap(Control* control, Bitmap* bitmap) {
  if (control == nullptr)
    return nullptr;
  Bitmap* old = control->bitmap;
  control->bitmap = bitmap;
  ShowImage(*control, bitmap == nullptr ? nullptr : &bitmap->pixmap, screen_.Zoom());
  return old;
}

// The copy shares its pixels by Qt's reference count, so it outlives DestroyIcon.
QPixmap QtWindowServices::IconPixmap(Icon* icon) {
  return icon == nullptr ? QPixmap() : icon->pixmap;
}

void QtWindowServices::DestroyIcon(Icon* icon) {
  delete icon;
}

void QtWindowServices::DestroyBitmap(Bitmap* bitmap) {
  delete bitmap;
}

}  // namespace kovra
