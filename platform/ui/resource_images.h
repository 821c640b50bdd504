#pragma once
// The images of the compiled resources: icons (from an icon group and its images) and bitmaps.

#include <cstdint>
#include <optional>

#include <QPixmap>

#include "platform/ui/resource_file.h"

namespace kovra {

// An icon group lists the sizes of one icon; each size is an icon resource holding the image
// as it would stand in an .ico file. The largest size is used. Nullopt when missing or broken.
std::optional<QPixmap> IconFromResources(const ResourceFile& resources, std::uint16_t id);
// A bitmap resource is a .bmp file without its 14-byte file header.
std::optional<QPixmap> BitmapFromResources(const ResourceFile& resources, std::uint16_t id);

}  // namespace kovra
