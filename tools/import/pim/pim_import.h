#pragma once
// Imports the contacts, appointments and tasks people already keep into a device's
// personal-information store: vCard files (.vcf, .vcard) and iCalendar files (.ics, .ical).
// Each file is written in one transaction: a file that does not read whole adds nothing.

#include <filesystem>
#include <ostream>

namespace kovra::import {

enum class PimSource { kNone, kVCard, kICalendar };

// What a file holds, by its ending (case ignored); kNone when it is neither.
PimSource PimSourceOf(const std::filesystem::path& file);

// Imports one file into the device's store. Says on `out` what was imported and on `err`, in
// one line naming the file, what was not and why. True when the whole file was imported.
bool ImportPimSource(const std::filesystem::path& device, const std::filesystem::path& file,
                     std::ostream& out, std::ostream& err);

}  // namespace kovra::import
