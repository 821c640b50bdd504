/*
 * Turns icon and bitmap resources into pixmaps by rebuilding in memory the image file each was
 * taken from and giving it to Qt's decoder. Resources lack the file-level headers, so both
 * functions write those first, with little-endian numbers, and then append the resource bytes
 * unchanged. A missing or too short resource, or one Qt cannot decode, gives nullopt.
 */
#include "platform/ui/resource_images.h"

#include <span>

#include <QByteArray>
#include <QImage>

#include "platform/window_services.h"

namespace kovra {
namespace {

std::uint16_t ReadU16At(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

}  // namespace

// An icon group lists the sizes of one icon; each size is an icon resource holding the
// image as it would stand in an .ico file. The largest size is used.
std::optional<QPixmap> IconFromResources(const ResourceFile& resources, std::uint16_t id) {
  std::span<const std::uint8_t> group =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kIconGroup), id);
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 14;
  if (group.size() < kHeader)
    return std::nullopt;
  std::uint16_t count = ReadU16At(group, 4);
  // The group must hold all the entries it announces, since the loop and the copy below index them
  // unchecked: two entries need 6 + 2 * 14 = 34 bytes.
  if (group.size() < kHeader + count * kEntry || count == 0)
    return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i) {
    auto width = [&](std::size_t entry) {
      std::uint8_t w = group[kHeader + entry * kEntry];
      // The width is stored in one byte, so 256 is written as 0. Without this the largest image
      // would rank as the smallest.
      return w == 0 ? 256 : w;
    };
    // Strictly greater, so among entries of equal width the first one wins.
    if (width(i) > width(best))
      best = i;
  }
  std::size_t entry = kHeader + best * kEntry;
  std::uint16_t imageId = ReadU16At(group, entry + 12);
  std::span<const std::uint8_t> image =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kIcon), imageId);
  if (image.empty())
    return std::nullopt;
  // Rebuild a one-image .ico file: header, one directory entry with the image's offset.
  QByteArray file;
  file.append("\0\0\1\0\1\0", 6);
  // Group and .ico directory entries share their first 8 bytes. After them the group has a size
  // and a 2-byte image number, where the file needs a 4-byte size and a 4-byte offset, here 22.
  file.append(reinterpret_cast<const char*>(group.data() + entry), 8);
  quint32 size = static_cast<quint32>(image.size());
  quint32 offset = 6 + 16;
  for (quint32 value : {size, offset}) {
    for (int byte = 0; byte < 4; ++byte)
      file.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
  }
  file.append(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  QImage decoded = QImage::fromData(file, "ICO");
  if (decoded.isNull())
    return std::nullopt;
  return QPixmap::fromImage(decoded);
}

// A bitmap resource is a .bmp file without its 14-byte file header.
std::optional<QPixmap> BitmapFromResources(const ResourceFile& resources, std::uint16_t id) {
  std::span<const std::uint8_t> dib =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kBitmap), id);
  // 40 bytes is the size of the basic bitmap header, and it covers the fixed offsets read below,
  // the last being 35.
  if (dib.size() < 40)
    return std::nullopt;
  quint32 headerSize =
      dib[0] | (dib[1] << 8) | (dib[2] << 16) | (static_cast<quint32>(dib[3]) << 24);
  std::uint16_t bitCount = ReadU16At(dib, 14);
  quint32 colors =
      dib[32] | (dib[33] << 8) | (dib[34] << 16) | (static_cast<quint32>(dib[35]) << 24);
  // A colour count of 0 means a full palette at 8 bits per pixel or fewer: 4 bits give 16 colours.
  if (colors == 0 && bitCount <= 8)
    colors = 1u << bitCount;
  // The pixels follow the file header, the bitmap header and the 4-byte palette entries: with a
  // 40-byte header and 16 colours, 14 + 40 + 64 = 118.
  quint32 offset = 14 + headerSize + colors * 4;
  quint32 fileSize = static_cast<quint32>(14 + dib.size());
  QByteArray file("BM", 2);
  for (quint32 value : {fileSize, 0u, offset}) {
    for (int byte = 0; byte < 4; ++byte)
      file.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
  }
  file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  QImage decoded = QImage::fromData(file, "BMP");
  if (decoded.isNull())
    return std::nullopt;
  return QPixmap::fromImage(decoded);
}

}  // namespace kovra
