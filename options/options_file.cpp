#include "options/options_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/program_folder.h"
#include "core/text.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/core_services.h"

namespace kovra {
namespace {

constexpr char16_t kOptionsFileName[] = u"\\option.dat";
// The next content is written here first and then put in the file's place in one step.
constexpr char16_t kNextOptionsFileName[] = u"\\option.dat.new";
constexpr std::size_t kTailChunkBytes = 64 * 1024;

// Room for the longest program folder and either file name, so the path is never cut.
using OptionsPath = char16_t[kModulePathUnits + sizeof kNextOptionsFileName / sizeof(char16_t)];

void BuildOptionsPath(OptionsPath& path, const char16_t* fileName = kOptionsFileName) {
  CopyText(path, programFolder);
  AppendText(path, fileName);
}

bool WriteWhole(OpenFile& file, const std::uint8_t* bytes, std::size_t count) {
  std::size_t written = 0;
  while (written < count) {
    const std::int64_t done = file.Write(bytes + written, count - written);
    if (done <= 0)
      return false;
    written += static_cast<std::size_t>(done);
  }
  return true;
}

// Copies what the old file holds after the image, which a rewrite keeps.
bool CopyTail(OpenFile& old, OpenFile& next) {
  if (old.Size() <= kOptionsImageBytes)
    return true;
  if (!old.SeekTo(kOptionsImageBytes))
    return false;
  std::vector<std::uint8_t> chunk(kTailChunkBytes);
  for (;;) {
    const std::int64_t read = old.Read(chunk.data(), chunk.size());
    if (read < 0)
      return false;
    if (read == 0)
      return true;
    if (!WriteWhole(next, chunk.data(), static_cast<std::size_t>(read)))
      return false;
  }
}

bool AnythingNamed(const char16_t* path) {
  FindEntry entry{};
  return InstalledCoreServices().FindFirst(path, entry) != nullptr;
}

}  // namespace

void LoadOptions() {
  OptionsPath path;
  BuildOptionsPath(path);
  std::unique_ptr<OpenFile> file = InstalledCoreServices().Open(path, FileOpenMode::kReadExisting);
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

// The new content goes to a file beside the old one and replaces it only once it is whole
// and on the disk: a write that fails at any byte (a full disk) leaves the old file, or none,
// never a cut one that the next start would load.
void SaveOptions() {
  OptionsPath path;
  BuildOptionsPath(path);
  OptionsPath nextPath;
  BuildOptionsPath(nextPath, kNextOptionsFileName);

  // A file that is there but cannot be written (read-only, or no regular file) stays as it is.
  std::unique_ptr<OpenFile> old =
      InstalledCoreServices().Open(path, FileOpenMode::kReadWriteExisting);
  if (old == nullptr && AnythingNamed(path))
    return;
  InstalledCoreServices().DeleteFile(nextPath);  // left by a run that stopped half-way
  std::unique_ptr<OpenFile> next = InstalledCoreServices().Open(nextPath, FileOpenMode::kCreateNew);
  if (next == nullptr)
    return;
  const OptionsImage image = EncodeOptions(searchOptions);
  const bool whole = WriteWhole(*next, image.data(), image.size()) &&
                     (old == nullptr || CopyTail(*old, *next)) && next->Flush();
  next.reset();
  old.reset();
  if (!whole || !InstalledCoreServices().ReplaceFile(nextPath, path))
    InstalledCoreServices().DeleteFile(nextPath);
}

}  // namespace kovra
