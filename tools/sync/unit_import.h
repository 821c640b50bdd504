#pragma once
// Hands one unit of a source to the importer of its kind.

#include <cstdint>
#include <filesystem>

#include "tools/import/import_result.h"
#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/store_session.h"
#include "tools/sync/source_walk.h"

namespace kovra::sync {

// Imports the whole unit as one file of the session's batch: kept whole or not at all. An mbox
// is read over the range given. `bytes`, what the caller knows the import reads, counts towards
// the batch's 64 MiB.
import::ImportResult ImportOneUnit(import::StoreSession& session, const ImportUnit& unit,
                                   const import::MessagingImportOptions& options,
                                   std::uint64_t bytes, const import::MboxRange& range = {});

// The file a unit of one file reads: the file itself, or the "mbox" of a bundle.
std::filesystem::path FileOfUnit(const ImportUnit& unit);

}  // namespace kovra::sync
