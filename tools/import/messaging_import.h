#pragma once
// Imports the mail and phone data people already keep into a device's message store and
// call log: e-mail as .eml files, mbox files and Maildir folders, text messages and calls as
// Android backup XML. Each source is written in one transaction: a source that does not read
// whole adds nothing.

#include <filesystem>
#include <ostream>
#include <string>

namespace kovra::import {

enum class MessagingSource { kNone, kMessageFile, kMbox, kMaildir, kPhoneBackup };

// What a file or folder holds, by its name and, for files without a known ending, by its
// first bytes; kNone when it is none of these.
MessagingSource MessagingSourceOf(const std::filesystem::path& source);

struct MessagingImportOptions {
  // The message store that e-mail goes into, created when the device has none of that name.
  std::string mailStore = "Mail";
};

// Imports one source into the device's stores. Says on `out` what was imported and on `err`,
// one line each, what was not and why. True when the whole source was imported.
bool ImportMessagingSource(const std::filesystem::path& device, const std::filesystem::path& source,
                           const MessagingImportOptions& options, std::ostream& out,
                           std::ostream& err);

}  // namespace kovra::import
