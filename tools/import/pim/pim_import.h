#pragma once
// Imports the contacts, appointments and tasks people already keep into a device's
// personal-information store: vCard files (.vcf, .vcard) and iCalendar files (.ics, .ical).
// Each file is written whole or not at all: a file that does not read whole adds nothing, and
// an item already in the store is stored once.

#include <filesystem>

#include "tools/import/import_result.h"
#include "tools/import/pim/pim_items_read.h"
#include "tools/import/store_session.h"

namespace kovra::import {

enum class PimSource { kNone, kVCard, kICalendar };

// What a file holds, by its ending (case ignored); kNone when it is neither.
PimSource PimSourceOf(const std::filesystem::path& file);

// Imports one file into the device's store: how many items were new, updated in place,
// unchanged or skipped, with a note for each item skipped and each property dropped; or why
// the file was refused whole.
ImportResult ImportPimSource(const std::filesystem::path& device,
                             const std::filesystem::path& file);

// The same as one file of a session's batch (tools/import/store_session.h).
ImportResult ImportPimSource(StoreSession& session, const std::filesystem::path& file);

// Stores the items another reader made (a program's address book or calendar) in one
// transaction, as a file's are stored: counted, noted and refused alike.
ImportResult ImportPimItems(const std::filesystem::path& device, PimItemsRead read);

}  // namespace kovra::import
