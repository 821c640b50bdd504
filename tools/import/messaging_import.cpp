#include "tools/import/messaging_import.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/utf.h"
#include "platform/calls/call_log_store.h"
#include "platform/calls/call_log_writer.h"
#include "platform/messaging/messaging_store_writer.h"
#include "tools/import/mail_files.h"
#include "tools/import/phone_backup.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// "1 call", "2 calls".
std::string Counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

std::string LowerExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The messages of one source, all or none, into one message store; a message its folder
// already holds is kept once.
class MessageBatch {
 public:
  MessageBatch(const fs::path& device, std::u16string storeName)
      : device_(device), storeName_(std::move(storeName)) {}

  // Opens the store and begins the source's transaction; false, with the reason, on failure.
  bool Begin(std::string& error) {
    writer_ = MessagingStoreWriter::Open(messaging::MessagingDatabasePath(device_), error);
    if (writer_ == nullptr)
      return false;
    // The store is made inside the batch too: a source that fails leaves no empty store.
    if (!writer_->BeginBatch() || !(store_ = writer_->OpenOrCreateStore(storeName_))) {
      error = writer_->LastError();
      return false;
    }
    return true;
  }

  // Takes the readers' messages; after a failed write it takes no more.
  void Add(const ImportedMessage& message) {
    if (!failure_.empty())
      return;
    NewMessage added;
    if (!message.subject.empty())
      added.subject = message.subject;
    if (!message.senderName.empty())
      added.senderName = message.senderName;
    if (!message.senderAddress.empty())
      added.senderAddress = message.senderAddress;
    if (message.deliveryTime != 0)
      added.deliveryTime = message.deliveryTime;
    added.flags = static_cast<std::int32_t>(message.flags);
    added.rawText = std::span(reinterpret_cast<const std::uint8_t*>(message.rawText.data()),
                              message.rawText.size());
    switch (writer_->AddMessageOnce(*store_, message.folder, added)) {
      case MessageAddResult::kAdded:
        ++added_;
        break;
      case MessageAddResult::kAlreadyInFolder:
        ++repeated_;
        break;
      case MessageAddResult::kFailed:
        failure_ = writer_->LastError();
        break;
    }
  }

  // Makes every message taken part of the store; false, with the reason, when one failed.
  bool Commit(std::string& error) {
    if (!failure_.empty()) {
      error = failure_;
      return false;
    }
    if (!writer_->CommitBatch()) {
      error = writer_->LastError();
      return false;
    }
    return true;
  }

  MessageSink Sink() {
    return [this](ImportedMessage&& message) { Add(message); };
  }
  // "3 messages imported into ...", and how many were there already.
  std::string Report(std::string_view thing, std::string_view where) const {
    std::string report = Counted(added_, thing) + " imported" + std::string(where);
    if (repeated_ > 0)
      report += ", " + std::to_string(repeated_) + " already in the store";
    return report;
  }

 private:
  fs::path device_;
  std::u16string storeName_;
  std::unique_ptr<MessagingStoreWriter> writer_;
  std::optional<std::int64_t> store_;
  std::string failure_;
  std::size_t added_ = 0;
  std::size_t repeated_ = 0;
};

// The display name that makes a store the text-message store.
bool IsTextMessageStoreName(std::string_view name) {
  return name.size() == 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'S' &&
         std::toupper(static_cast<unsigned char>(name[1])) == 'M' &&
         std::toupper(static_cast<unsigned char>(name[2])) == 'S';
}

bool ImportMail(const fs::path& device, const fs::path& source, MessagingSource kind,
                const std::string& storeName, std::ostream& out, std::ostream& err) {
  // Mail put there would be searched as text messages, and text messages as mail no more.
  if (IsTextMessageStoreName(storeName)) {
    err << source.string() << ": e-mail cannot go into the text-message store \"" << storeName
        << "\"\n";
    return false;
  }
  MessageBatch batch(device, Utf8ToUtf16(storeName));
  std::string error;
  if (!batch.Begin(error)) {
    err << source.string() << ": the message store cannot be written: " << error << '\n';
    return false;
  }
  const MessageSink sink = batch.Sink();
  std::vector<FileProblem> problems;
  if (kind == MessagingSource::kMaildir) {
    ReadMaildir(source, sink, problems);
  } else if (!(kind == MessagingSource::kMbox
                   ? ReadMboxFile(source, sink, error)
                   : ReadMessageFile(source, MailFolder::kInbox, 0, sink, error))) {
    err << source.string() << ": " << error << '\n';
    return false;
  }
  for (const FileProblem& problem : problems) {
    err << problem.file.string() << ": " << problem.reason << '\n';
  }
  if (!batch.Commit(error)) {
    err << source.string() << ": the message store cannot be written: " << error << '\n';
    return false;
  }
  out << source.string() << ": " << batch.Report("message", " into \"" + storeName + '"') << '\n';
  return problems.empty();
}

bool WriteTextMessages(const fs::path& device, const fs::path& source,
                       const std::vector<ImportedMessage>& messages, std::ostream& out,
                       std::ostream& err) {
  MessageBatch batch(device, u"SMS");
  std::string error;
  if (batch.Begin(error)) {
    for (const ImportedMessage& message : messages)
      batch.Add(message);
    if (batch.Commit(error)) {
      out << source.string() << ": " << batch.Report("text message", "") << '\n';
      return true;
    }
  }
  err << source.string() << ": the message store cannot be written: " << error << '\n';
  return false;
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
  out << source.string() << ": " << Counted(added, "call") << " imported";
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
        << (backup.skippedEntries == 1 ? " entry" : " entries")
        << " left out (multimedia messages and others that are no text messages)\n";
  }
  return backup.isCallLog ? WriteCalls(device, source, backup.calls, out, err)
                          : WriteTextMessages(device, source, backup.messages, out, err);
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
  const MessagingSource kind = MessagingSourceOf(source);
  switch (kind) {
    case MessagingSource::kPhoneBackup:
      return ImportPhoneBackup(device, source, out, err);
    case MessagingSource::kMessageFile:
    case MessagingSource::kMbox:
    case MessagingSource::kMaildir:
      return ImportMail(device, source, kind, options.mailStore, out, err);
    case MessagingSource::kNone:
      break;
  }
  err << source.string() << ": not an e-mail file, an mbox, a Maildir or a phone backup\n";
  return false;
}

}  // namespace kovra::import
