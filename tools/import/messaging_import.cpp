#include "tools/import/messaging_import.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/calls/call_log_store.h"
#include "platform/calls/call_log_writer.h"
#include "tools/import/mail_files.h"
#include "tools/import/phone_backup.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

std::string LowerExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Calls of one backup, all or none; calls already in the log are kept once.
bool WriteCalls(const fs::path& device, const fs::path& source,
                const std::vector<CallRecord>& calls, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto writer = CallLogWriter::Open(CallLogDatabasePath(device), error);
  if (writer == nullptr) {
    err << source.string() << ": the call log cannot be written: " << error << '\n';
    return false;
  }
  std::size_t added = 0;
  std::size_t repeated = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    switch (writer->Add(calls[i], error)) {
      case CallAddResult::kAdded:
        ++added;
        break;
      case CallAddResult::kAlreadyInLog:
        ++repeated;
        break;
      case CallAddResult::kFailed:
        err << source.string() << ": call " << i + 1 << ": " << error << '\n';
        return false;
    }
  }
  if (!writer->Commit(error)) {
    err << source.string() << ": the call log cannot be written: " << error << '\n';
    return false;
  }
  out << source.string() << ": " << added << " calls imported";
  if (repeated > 0)
    out << ", " << repeated << " already in the log";
  out << '\n';
  return true;
}

bool ImportPhoneBackup(const fs::path& device, const fs::path& source, std::ostream& out,
                       std::ostream& err) {
  PhoneBackup backup;
  std::string error;
  if (!ReadPhoneBackup(source, backup, error)) {
    err << source.string() << ": " << error << '\n';
    return false;
  }
  if (backup.skippedEntries > 0) {
    out << source.string() << ": " << backup.skippedEntries
        << " entries left out (multimedia messages or others that are no text message)\n";
  }
  return WriteCalls(device, source, backup.calls, out, err);
}

}  // namespace

MessagingSource MessagingSourceOf(const fs::path& source) {
  std::error_code ec;
  if (fs::is_directory(source, ec)) {
    return IsMaildir(source) ? MessagingSource::kMaildir : MessagingSource::kNone;
  }
  const std::string extension = LowerExtension(source);
  if (extension == ".eml")
    return MessagingSource::kMessageFile;
  if (extension == ".xml")
    return MessagingSource::kPhoneBackup;
  if (extension == ".mbox" || extension == ".mbx")
    return MessagingSource::kMbox;
  // Mail programs keep their mbox folders in files named after the folder alone ("Sent").
  if (extension.empty() && LooksLikeMbox(source))
    return MessagingSource::kMbox;
  return MessagingSource::kNone;
}

bool ImportMessagingSource(const fs::path& device, const fs::path& source,
                           const MessagingImportOptions& options, std::ostream& out,
                           std::ostream& err) {
  (void)options;
  switch (MessagingSourceOf(source)) {
    case MessagingSource::kPhoneBackup:
      return ImportPhoneBackup(device, source, out, err);
    default:
      err << source.string() << ": not mail, an mbox, a Maildir or a phone backup\n";
      return false;
  }
}

}  // namespace kovra::import
