#pragma once
// Hands one unit of a source to the importer of its kind.

#include <filesystem>

#include "tools/import/import_result.h"
#include "tools/import/messaging_import.h"
#include "tools/sync/source_walk.h"

namespace kovra::sync {

// Imports the whole unit in one transaction.
import::ImportResult ImportWholeUnit(const std::filesystem::path& device, const ImportUnit& unit,
                                     const import::MessagingImportOptions& options);

// The file a unit of one file reads: the file itself, or the "mbox" of a bundle.
std::filesystem::path FileOfUnit(const ImportUnit& unit);

}  // namespace kovra::sync
