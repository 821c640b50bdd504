#include "options/options_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/program_folder.h"
#include "core/text.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/core_services.h"

namespace kovra {
namespace {

constexpr char16_t kOptionsFileName[] = u"\\option.dat";

// Room for the longest program folder and the file name, so the path is never cut.
using OptionsPath = char16_t[kModulePathUnits + sizeof kOptionsFileName / sizeof(char16_t)];

void BuildOptionsPath(OptionsPath& path) {
  CopyText(path, programFolder);
  AppendText(path, kOptionsFileName);
}

}  // namespace

void LoadOptions() {
  OptionsPath path;
  BuildOptionsPath(path);
  std::unique_ptr<OpenFile> file = Core().Open(path, FileOpenMode::kReadExisting);
  if (file == nullptr) {
    ApplyDefaultOptions();
    return;
  }
  // The bytes read overlay the current record, so a short file leaves the rest as it was.
  OptionsImage image = EncodeOptions(searchOptions);
  std::size_t filled = 0;
  if (file->SeekTo(0)) {
    while (filled < image.size()) {
      const std::int64_t read = file->Read(image.data() + filled, image.size() - filled);
      if (read <= 0)
        break;
      filled += static_cast<std::size_t>(read);
    }
  }
  searchOptions = DecodeOptions(image);
}

void SaveOptions() {
  OptionsPath path;
  BuildOptionsPath(path);
  std::unique_ptr<OpenFile> file = Core().Open(path, FileOpenMode::kReadWriteAlways);
  if (file == nullptr || !file->SeekTo(0))
    return;
  const OptionsImage image = EncodeOptions(searchOptions);
  std::size_t written = 0;
  while (written < image.size()) {
    const std::int64_t count = file->Write(image.data() + written, image.size() - written);
    if (count <= 0)
      break;
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace kovra
