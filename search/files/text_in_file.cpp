#include "search/files/text_in_file.h"

#include <cstring>
#include <memory>

#include "core/text.h"
#include "match/text_match.h"
#include "platform/core_services.h"

namespace kovra {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

int FindTextInOpenFile(OpenFile* file, const char16_t* query) {
  if (file == nullptr)
    return 1;
  const std::size_t patternLength = TextLength(query);
  if (patternLength == 0)
    return 0;  // an empty query occurs in every content
  // A match that spans two chunks starts within the last patternLength - 1 bytes of the one
  // before: those are carried ahead of the next chunk.
  const std::size_t carryLimit = patternLength - 1;
  auto window = std::make_unique_for_overwrite<char[]>(carryLimit + kChunkBytes + 1);
  std::size_t carried = 0;
  for (;;) {
    const std::int64_t got = file->Read(window.get() + carried, kChunkBytes);
    if (got <= 0)
      return 1;
    // The carried bytes hold no zero: the content would have ended before them.
    const std::size_t filled = carried + static_cast<std::size_t>(got);
    window[filled] = 0;
    const char* zero = nullptr;
    if (FindTextInBytesToZero(window.get(), query, &zero) == 0)
      return 0;
    const auto length = static_cast<std::size_t>(zero - window.get());
    if (length < filled)
      return 1;  // a zero byte ends the content within this chunk
    if (static_cast<std::size_t>(got) < kChunkBytes)
      return 1;  // the file ends within this chunk: asking for more would only read its end
    carried = length < carryLimit ? length : carryLimit;
    std::memmove(window.get(), window.get() + length - carried, carried);
  }
}

}  // namespace

int FindTextInFile(const char16_t* path, const char16_t* query) {
  return FindTextInOpenFile(InstalledCoreServices().Open(path, FileOpenMode::kReadExisting).get(),
                            query);
}

int FindTextInListedFile(FolderListing& folder, const char16_t* path, const char16_t* query) {
  return FindTextInOpenFile(InstalledCoreServices().OpenEntryForReading(folder, path).get(), query);
}

}  // namespace kovra
