#pragma once
// Imports the mail and phone data people already keep into a device's message store and
// call log: e-mail as message files (.eml, .emlx), mbox files, Maildir and MH folders, text
// messages and calls as Android backup XML. Each source is written in one transaction: a source
// that does not read whole adds nothing.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/calls/call_log_writer.h"
#include "tools/import/import_result.h"
#include "tools/import/mail_files.h"
#include "tools/import/store_session.h"

namespace kovra::import {

enum class MessagingSource {
  kNone,
  kMessageFile,
  kAppleMessageFile,
  kAppleMailbox,
  kMbox,
  kMaildir,
  kMhFolder,
  kPhoneBackup
};

// What a file or folder holds, by its name and, for files without a known ending, by its
// first bytes (an mbox's "From " line, a message's header block); kNone when it is none of
// these. A mail program's bundle "NAME.mbox/" is the mbox it holds.
MessagingSource MessagingSourceOf(const std::filesystem::path& source);

struct MessagingImportOptions {
  // The message store that e-mail goes into, created when the device has none of that name.
  std::string mailStore = "Mail";
  // Told of every message or call as it is taken, with its size in bytes: for a progress line.
  std::function<void(std::size_t bytes)> itemTaken;
};

// Imports one source into the device's stores, all of it in one transaction: e-mail counted
// as "message", text messages as "text message", calls as "call"; those the store already
// holds count as unchanged. A message that cannot be read (a file of a Maildir or MH folder, a
// message of an mbox) is skipped and named in the notes; a source that is not what its name
// says, or cannot be read, is refused whole.
ImportResult ImportMessagingSource(const std::filesystem::path& device,
                                   const std::filesystem::path& source,
                                   const MessagingImportOptions& options);

// The same as one file of a session's batch (tools/import/store_session.h); an mbox is read
// over the range given (for a sync that takes only what was appended).
ImportResult ImportMessagingSource(StoreSession& session, const std::filesystem::path& source,
                                   const MessagingImportOptions& options,
                                   const MboxRange& range = {});

// Imports the given message files of a Maildir (all or some of what ListMaildir gives) in one
// transaction, as ImportMessagingSource imports a whole Maildir. The files skipped are added
// to `skippedFiles` when given, each with the reason.
ImportResult ImportMaildirMessages(const std::filesystem::path& device,
                                   const std::vector<MaildirMessage>& messages,
                                   const MessagingImportOptions& options,
                                   std::vector<FileProblem>* skippedFiles = nullptr);
ImportResult ImportMaildirMessages(StoreSession& session,
                                   const std::vector<MaildirMessage>& messages,
                                   const MessagingImportOptions& options,
                                   std::vector<FileProblem>* skippedFiles = nullptr);

}  // namespace kovra::import

namespace kovra::import {

// Writes text messages that another reader made (a messaging program's history) into the
// text-message store "SMS" in one transaction, as a phone backup's are written.
ImportResult ImportTextMessages(const std::filesystem::path& device,
                                const std::vector<ImportedMessage>& messages,
                                const std::function<void(std::size_t bytes)>& itemTaken);

// Writes calls that another reader made (a phone program's history) into the call log in one
// transaction, as a phone backup's are written.
ImportResult ImportCalls(const std::filesystem::path& device,
                         const std::vector<calls::CallRecord>& calls,
                         const std::function<void(std::size_t bytes)>& itemTaken);

}  // namespace kovra::import
