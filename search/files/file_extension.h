#pragma once
// The extension of a device path, by which the file searches pick the files of a type.

namespace kovra {

// The text after the last "." of the last component of a device path ("\a.b.txt" gives "txt"),
// or an empty text when that component holds no "." ("\x.y\readme" gives ""). Points into
// `path` or at a static empty text.
const char16_t* FileExtensionOf(const char16_t* path);

}  // namespace kovra
