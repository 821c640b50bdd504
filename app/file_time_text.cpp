/*
 * Converts the last-write time to local time before splitting it into calendar fields; a failed
 * split leaves the text unchanged.
 */
#include "app/file_time_text.h"

#include "core/file_time.h"
#include "core/time_text.h"

namespace kovra {

void AppendFileTime(OpenFile& file, char16_t* text, std::size_t textUnits) {
  SystemTime local{};
  if (!FileTimeToSystemTime(InstalledCoreServices().UniversalToLocal(file.LastWriteTime()), local))
    return;
  AppendFileTime(local, text, textUnits);
}

}  // namespace kovra
