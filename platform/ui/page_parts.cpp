/*
 * Converts texts between the device's UTF-16 fields and Qt, and fits controls to their style,
 * rectangle and image. The style kept in a Control decides how a static is aligned and whether it
 * counts as a picture. ShowImage puts the scaled image into the label, and PlaceControl later
 * reads the size back from it, so an unsized picture needs its image before it is placed.
 */
#include "platform/ui/page_parts.h"

#include <algorithm>

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>

#include "resources/styles.h"

namespace kovra {

QString ToQString(const char16_t* text) {
  return text == nullptr ? QString() : QString::fromUtf16(text);
}

std::size_t CopyOut(const QString& text, char16_t* out, std::size_t units) {
  if (out == nullptr || units == 0)
    return 0;
  // One unit is kept for the terminator: a text of 10 units in a field of 8 is cut to 7.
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
  // Only the three plain text kinds wrap; any other kind stays on one line.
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
    // The label's pixmap was already scaled by ShowImage, so the zoom is not applied again: a 32
    // by 32 icon at 1.5 takes 48 by 48.
    QSize size = label != nullptr ? label->pixmap().size() : QSize();
    width = size.width();
    height = size.height();
  }
  control.widget->setGeometry(rect.x, rect.y, width, height);
}

QPixmap AtZoom(const QPixmap& pixmap, double zoom) {
  if (zoom == 1.0 || pixmap.isNull())
    return pixmap;
  return pixmap.scaled(pixmap.size() * zoom, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ShowImage(Control& control, const QPixmap* image, double zoom) {
  if (auto* label = qobject_cast<QLabel*>(control.widget)) {
    label->setPixmap(image == nullptr ? QPixmap() : AtZoom(*image, zoom));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) {
    // A button gets the image unscaled, because Qt fits an icon to the button's own icon size.
    button->setIcon(image == nullptr ? QIcon() : QIcon(*image));
  }
}

}  // namespace kovra
