/*
 * Finds out what kind of mail or phone data a path holds and writes its messages or calls into a
 * device's message store or call log. Mail of each kind goes through ImportMail, which hands its
 * reader a sink that feeds a MessageBatch; a phone backup feeds a batch or a call log writer
 * directly, entry by entry. Message writes run inside a StoreSession passed in or supplied by
 * ImportFileAlone, and nothing here commits them. Call log writes have their own writer and are
 * committed here. Readers cannot be stopped by a failed write, so the failure is remembered and
 * reported once reading is over.
 */
#include "tools/import/messaging_import.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/utf.h"
#include "platform/calls/call_log_store.h"
#include "platform/calls/call_log_writer.h"
#include "platform/messaging/messaging_store_writer.h"
#include "tools/import/file_reading.h"
#include "tools/import/mail_files.h"
#include "tools/import/phone_backup.h"
#include "tools/import/store_session.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// Gives the last ending of the name, dot included: "Inbox.MBOX" gives ".mbox", and a name without
// an ending gives an empty string. The lambda takes an unsigned char because std::tolower is
// undefined for negative values, which bytes above 127 can be where char is signed.
std::string LowerExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The messages of one source into one message store, within the session's file: all or none.
// A message its folder already holds is kept once.
class MessageBatch {
 public:
  // The session and the function are held by reference, so both must outlive the batch. Begin must
  // succeed before the first Add, which dereferences writer_ and store_ unchecked.
  MessageBatch(StoreSession& session, std::u16string storeName,
               const std::function<void(std::size_t)>& itemTaken)
      : session_(session), storeName_(std::move(storeName)), itemTaken_(itemTaken) {}

  // Opens the store; false, with the reason, on failure.
  bool Begin(std::string& error) {
    writer_ = session_.Messaging(error);
    if (writer_ == nullptr)
      return false;
    // The store is made inside the file too: a source that fails leaves no empty store.
    store_ = writer_->OpenOrCreateStore(storeName_, error);
    return store_.has_value();
  }

  // Takes the readers' messages; after a failed write it takes no more.
  void Add(const ImportedMessage& message) {
    if (!failure_.empty())
      return;
    // Empty texts and a zero time are not set on the new message, so a value the source lacks is
    // left as NewMessage has it by default rather than written as an empty one.
    messaging::NewMessage added;
    if (!message.subject.empty())
      added.subject = message.subject;
    if (!message.senderName.empty())
      added.senderName = message.senderName;
    if (!message.senderAddress.empty())
      added.senderAddress = message.senderAddress;
    if (message.deliveryTime != 0)
      added.deliveryTime = message.deliveryTime;
    added.flags = static_cast<std::int32_t>(message.flags);
    // The raw text is passed as a view of the message's own bytes, not as a copy made here; the
    // message has to stay alive and unchanged until AddMessageOnce returns.
    added.rawText = std::span(reinterpret_cast<const std::uint8_t*>(message.rawText.data()),
                              message.rawText.size());
    std::string error;
    switch (writer_->AddMessageOnce(*store_, message.folder, added, error)) {
      case sqlite::WriteOutcome::kAdded:
        ++counts_.imported;
        break;
      // A message already held counts as unchanged even when the store updated something on it;
      // only a newly added one counts as imported.
      case sqlite::WriteOutcome::kUpdated:
      case sqlite::WriteOutcome::kUnchanged:
        ++counts_.unchanged;
        break;
      case sqlite::WriteOutcome::kFailed:
        failure_ = error;
        return;
    }
    // Reached for added and already held messages alike, so progress moves on when a source is
    // imported a second time. A failed write has returned before this.
    if (itemTaken_)
      itemTaken_(message.rawText.size());
  }

  // False, with the reason, when a message could not be written: the file is then refused.
  bool Finish(std::string& error) {
    // Reports the first failed write and commits nothing. Counts() describes a whole import only
    // after this has returned true.
    if (!failure_.empty()) {
      error = failure_;
      return false;
    }
    return true;
  }

  // The sink captures this, so it must not be called after the batch is gone, and the batch must
  // stay where it is meanwhile. Add only reads the message, though the sink receives it as an
  // rvalue.
  MessageSink Sink() {
    return [this](ImportedMessage&& message) { Add(message); };
  }
  const ImportCounts& Counts() const { return counts_; }

 private:
  StoreSession& session_;
  std::u16string storeName_;
  const std::function<void(std::size_t)>& itemTaken_;
  // Borrowed from the session; the batch never deletes it.
  messaging::MessagingStoreWriter* writer_ = nullptr;
  std::optional<std::int64_t> store_;
  // Doubles as the failed flag: empty means that no write has failed so far.
  std::string failure_;
  ImportCounts counts_;
};

// The display name that makes a store the text-message store.
bool IsTextMessageStoreName(std::string_view name) {
  // Compares without regard to case, so "sms" and "Sms" match as well, while a longer name such as
  // "SMS 2" does not.
  return name.size() == 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'S' &&
         std::toupper(static_cast<unsigned char>(name[1])) == 'M' &&
         std::toupper(static_cast<unsigned char>(name[2])) == 'S';
}

ImportResult StoreWriteRefusal(std::string_view what, const std::string& error) {
  return ImportResult::StoreFailed(std::string(what) + " cannot be written: " + error);
}

// The item is the singular noun for what was counted, such as "message" or "call".
ImportResult Taken(std::string item, const ImportCounts& counts) {
  ImportResult result;
  result.ok = true;
  result.item = std::move(item);
  result.counts = counts;
  return result;
}

// The mail a reader hands out, into the store named in the options, all or none.
template <typename Read>
ImportResult ImportMail(StoreSession& session, const MessagingImportOptions& options, Read read,
                        std::vector<FileProblem>* skippedFiles = nullptr) {
  const std::string& storeName = options.mailStore;
  // Mail put there would be searched as text messages, and text messages as mail no more.
  if (IsTextMessageStoreName(storeName)) {
    return ImportResult::StoreFailed("e-mail cannot go into the text-message store \"" + storeName +
                                     '"');
  }
  MessageBatch batch(session, Utf8ToUtf16(storeName), options.itemTaken);
  std::string error;
  if (!batch.Begin(error))
    return StoreWriteRefusal("the message store", error);
  std::vector<FileProblem> problems;
  // The store is opened before reading because the reader writes through the sink as it goes. The
  // two failures differ in kind: a false from the reader refuses the source, while a failed write
  // is reported as a store failure. If both happen, the reader's error is the one returned.
  if (!read(batch.Sink(), problems, error))
    return ImportResult::Refused(error);
  if (!batch.Finish(error))
    return StoreWriteRefusal("the message store", error);
  ImportResult result = Taken("message", batch.Counts());
  // Every problem becomes a note, but only those marked as skipped are counted: three problems of
  // which one was skipped give three notes and a skipped count of 1. The caller's list is appended
  // to, not cleared, and stays untouched when the import fails.
  for (const FileProblem& problem : problems) {
    result.notes.push_back(problem.file.string() + ": " + problem.reason);
    if (!problem.skipped)
      continue;
    ++result.counts.skipped;
    if (skippedFiles != nullptr)
      skippedFiles->push_back(problem);
  }
  return result;
}

// Goes straight to the batch, since ImportMail refuses the "SMS" store by name. After a failed
// write the loop still runs on, but Add ignores the remaining messages and Finish returns the
// reason.
ImportResult WriteTextMessages(StoreSession& session, const std::vector<ImportedMessage>& messages,
                               const std::function<void(std::size_t)>& itemTaken) {
  MessageBatch batch(session, u"SMS", itemTaken);
  std::string error;
  if (!batch.Begin(error))
    return StoreWriteRefusal("the message store", error);
  for (const ImportedMessage& message : messages)
    batch.Add(message);
  if (!batch.Finish(error))
    return StoreWriteRefusal("the message store", error);
  return Taken("text message", batch.Counts());
}

// Calls of one backup, all or none; calls already in the log are kept once.
ImportResult WriteCalls(const fs::path& device, const std::vector<calls::CallRecord>& calls,
                        const std::function<void(std::size_t)>& itemTaken) {
  std::string error;
  const auto writer = calls::CallLogWriter::Open(calls::CallLogDatabasePath(device), error);
  if (writer == nullptr || !writer->Begin(error))
    return StoreWriteRefusal("the call log", error);
  ImportCounts counts;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    switch (writer->Add(calls[i], error)) {
      case sqlite::WriteOutcome::kAdded:
        ++counts.imported;
        break;
      case sqlite::WriteOutcome::kUpdated:
      case sqlite::WriteOutcome::kUnchanged:
        ++counts.unchanged;
        break;
      case sqlite::WriteOutcome::kFailed:
        // Returns before Commit, so the calls added earlier in this loop are not committed. Calls
        // are numbered from 1: a failure at index 0 is reported as "call 1".
        return ImportResult::StoreFailed("call " + std::to_string(i + 1) + ": " + error);
    }
    // A call has no raw text to measure, so progress is told of 0 bytes.
    if (itemTaken)
      itemTaken(0);
  }
  if (!writer->Commit(error))
    return StoreWriteRefusal("the call log", error);
  return Taken("call", counts);
}

// The entries of one backup, all or none, into the text-message store or the call log, each
// written as soon as it is read; calls already in the log are kept once. The call log is written
// in a transaction of its own: backups are few and large.
ImportResult ImportPhoneBackup(StoreSession& session, const fs::path& source,
                               const std::function<void(std::size_t)>& itemTaken) {
  std::string error;
  FileStream in;
  if (!OpenFileForReading(source, in, error))
    return ImportResult::Refused(error);
  MessageBatch messages(session, u"SMS", itemTaken);
  std::unique_ptr<calls::CallLogWriter> calls;
  ImportCounts callCounts;
  std::size_t callsRead = 0, others = 0;
  bool isCallLog = false;
  std::string writeFailure;  // the first write that failed: the rest is read but not written
  // ReadPhoneBackup calls kind once, after the root element's name is known and before any entry,
  // so the right store is open when the first message or call arrives. The functions capture this
  // function's locals by reference and are used only during that call.
  const PhoneBackupSink sink{
      .kind =
          [&](bool callLog) {
            isCallLog = callLog;
            std::string reason;
            // Just one of the two targets is opened, so a call log backup does not create a
            // text-message store, nor does a message backup open the call log.
            if (callLog && (!(calls = calls::CallLogWriter::Open(
                                  calls::CallLogDatabasePath(session.device()), reason)) ||
                            !calls->Begin(reason)))
              writeFailure = "the call log cannot be written: " + reason;
            if (!callLog && !messages.Begin(reason))
              writeFailure = "the message store cannot be written: " + reason;
          },
      .message =
          [&](ImportedMessage&& message) {
            // When Begin has failed the batch has no store to write to, so Add must not be
            // reached.
            if (writeFailure.empty())
              messages.Add(message);
          },
      .call =
          [&](calls::CallRecord&& call) {
            // Counted before the write so that an error names the call's place among the backup's
            // calls: if two are taken and the next fails, the reason begins with "call 3".
            ++callsRead;
            if (!writeFailure.empty())
              return;
            std::string reason;
            switch (calls->Add(call, reason)) {
              case sqlite::WriteOutcome::kAdded:
                ++callCounts.imported;
                break;
              case sqlite::WriteOutcome::kUpdated:
              case sqlite::WriteOutcome::kUnchanged:
                ++callCounts.unchanged;
                break;
              case sqlite::WriteOutcome::kFailed:
                writeFailure = "call " + std::to_string(callsRead) + ": " + reason;
                return;
            }
            if (itemTaken)
              itemTaken(0);
          },
      .other = [&] { ++others; },
  };
  // Checked before writeFailure: a malformed backup is reported as such even when a write failed
  // earlier.
  if (!ReadPhoneBackup(in, sink, error))
    return ImportResult::Refused(error);
  if (!writeFailure.empty())
    return ImportResult::Refused(writeFailure);
  ImportResult result;
  // A successful read means that kind has run, and an empty writeFailure means that its open
  // succeeded, so calls is not null in the first branch. Only the call log is committed here; text
  // messages remain in the session's hands.
  if (isCallLog) {
    if (!calls->Commit(error))
      return StoreWriteRefusal("the call log", error);
    result = Taken("call", callCounts);
  } else {
    if (!messages.Finish(error))
      return StoreWriteRefusal("the message store", error);
    result = Taken("text message", messages.Counts());
  }
  // An entry of another type would make this note misleading; the next one then explains what was
  // left out.
  if (result.counts.Total() == 0 && others == 0) {
    result.notes.push_back(std::string("nothing to import: the backup holds no ") +
                           (isCallLog ? "<call>" : "<sms>") + " entry");
  }
  if (others > 0) {
    result.counts.skipped = others;
    result.notes.push_back(Counted(others, "entry") +
                           " left out: multimedia messages and others that are not " +
                           (isCallLog ? "calls" : "text messages"));
  }
  return result;
}

}  // namespace

MessagingSource MessagingSourceOf(const fs::path& source) {
  // With an error code is_directory does not throw; a path that cannot be examined answers false
  // and is judged by its name as a file.
  std::error_code ec;
  // A file its folder's listing vouches for is read as a file: no call to ask again.
  if (ListedFile::Of(source) == nullptr && fs::is_directory(source, ec)) {
    // The first test that matches decides, so the order matters for a folder that would pass more
    // than one.
    if (IsMaildir(source))
      return MessagingSource::kMaildir;
    if (IsMboxBundle(source))
      return MessagingSource::kMbox;
    if (IsAppleMailbox(source))
      return MessagingSource::kAppleMailbox;
    return IsMhFolder(source) ? MessagingSource::kMhFolder : MessagingSource::kNone;
  }
  const std::string extension = LowerExtension(source);
  if (extension == ".eml")
    return MessagingSource::kMessageFile;
  if (extension == ".emlx")
    return MessagingSource::kAppleMessageFile;
  if (extension == ".xml")
    return MessagingSource::kPhoneBackup;
  if (extension == ".mbox" || extension == ".mbx")
    return MessagingSource::kMbox;
  // Mail programs keep their mbox folders in files named after the folder alone ("Sent").
  // Maildir, MH and notmuch folders keep one message a file under a name without an ending
  // ("1", "msg-1") or with a Maildir's flags ("patch.txt:2,S"); files of other endings are not
  // opened to be looked at, nor those whose names start with a dot (".DS_Store").
  const std::string name = source.filename().string();
  // The dot test is needed because extension() is empty for a name like ".DS_Store", which would
  // otherwise pass as a file without an ending. "photo.jpg" stops here unopened, while
  // "patch.txt:2,S" goes on because of its ":2,".
  if (name.starts_with('.') || (!extension.empty() && name.find(":2,") == std::string::npos))
    return MessagingSource::kNone;
  if (LooksLikeMbox(source, !extension.empty()))
    return MessagingSource::kMbox;
  return LooksLikeMessageFile(source) ? MessagingSource::kMessageFile : MessagingSource::kNone;
}

// The range applies to an mbox alone; the other kinds are read whole whatever it says.
ImportResult ImportMessagingSource(StoreSession& session, const fs::path& source,
                                   const MessagingImportOptions& options, const MboxRange& range) {
  const MessagingSource kind = MessagingSourceOf(source);
  switch (kind) {
    case MessagingSource::kPhoneBackup:
      return ImportPhoneBackup(session, source, options.itemTaken);
    case MessagingSource::kMessageFile:
      return ImportMail(
          session, options,
          [&](const MessageSink& sink, std::vector<FileProblem>& notes, std::string& error) {
            return ReadMessageFile(source, MailFolder::kInbox, 0, sink, error, &notes);
          });
    case MessagingSource::kAppleMessageFile:
      return ImportMail(
          session, options,
          [&](const MessageSink& sink, std::vector<FileProblem>& notes, std::string& error) {
            return ReadEmlxFile(source, sink, error, &notes);
          });
    case MessagingSource::kMbox: {
      std::error_code ec;
      const fs::path file = fs::is_directory(source, ec) ? source / "mbox" : source;
      // Stays -1 when the import ends before ReadMboxFile is called, for instance when the store
      // cannot be opened. It is copied into the result whether or not the import succeeded.
      std::int64_t unreadFrom = -1;
      ImportResult result = ImportMail(
          session, options,
          [&](const MessageSink& sink, std::vector<FileProblem>& problems, std::string& error) {
            return ReadMboxFile(file, sink, problems, error, range, &unreadFrom);
          });
      result.unreadFrom = unreadFrom;
      return result;
    }
    case MessagingSource::kMhFolder:
    // Both listings give the same message type as a Maildir's, so one import function serves all
    // three. Problems met while listing are added as notes even to a failed result, and do not
    // raise the skipped count.
    case MessagingSource::kAppleMailbox: {
      std::vector<FileProblem> listing;
      const std::vector<MaildirMessage> messages = kind == MessagingSource::kMhFolder
                                                       ? ListMhFolder(source, listing)
                                                       : ListAppleMailbox(source, listing);
      ImportResult result = ImportMaildirMessages(session, messages, options);
      for (const FileProblem& problem : listing)
        result.notes.push_back(problem.file.string() + ": " + problem.reason);
      return result;
    }
    case MessagingSource::kMaildir: {
      std::vector<FileProblem> listing;
      const std::vector<MaildirMessage> messages = ListMaildir(source, listing);
      ImportResult result = ImportMaildirMessages(session, messages, options);
      for (const FileProblem& problem : listing)
        result.notes.push_back(problem.file.string() + ": " + problem.reason);
      return result;
    }
    case MessagingSource::kNone:
      break;
  }
  return ImportResult::Refused(
      "not an e-mail file, an mbox, a Maildir or MH folder or a phone backup");
}

// ImportFileAlone supplies the session for this single source. No range is passed, so the default
// one applies to an mbox.
ImportResult ImportMessagingSource(const fs::path& device, const fs::path& source,
                                   const MessagingImportOptions& options) {
  return ImportFileAlone(device, [&](StoreSession& session) {
    return ImportMessagingSource(session, source, options);
  });
}

ImportResult ImportMaildirMessages(StoreSession& session,
                                   const std::vector<MaildirMessage>& messages,
                                   const MessagingImportOptions& options,
                                   std::vector<FileProblem>* skippedFiles) {
  return ImportMail(
      session, options,
      [&](const MessageSink& sink, std::vector<FileProblem>& problems, std::string&) {
        // Always true: a file that cannot be read is reported through problems and does not refuse
        // the rest, so a failure of the whole import comes from the store. An empty list still
        // opens the store, creating it if need be, and yields zero counts.
        ReadMaildirMessages(messages, sink, problems);
        return true;
      },
      skippedFiles);
}

ImportResult ImportMaildirMessages(const fs::path& device,
                                   const std::vector<MaildirMessage>& messages,
                                   const MessagingImportOptions& options,
                                   std::vector<FileProblem>* skippedFiles) {
  return ImportFileAlone(device, [&](StoreSession& session) {
    return ImportMaildirMessages(session, messages, options, skippedFiles);
  });
}

}  // namespace kovra::import

namespace kovra::import {

ImportResult ImportTextMessages(const fs::path& device,
                                const std::vector<ImportedMessage>& messages,
                                const std::function<void(std::size_t)>& itemTaken) {
  return ImportFileAlone(device, [&](StoreSession& session) {
    return WriteTextMessages(session, messages, itemTaken);
  });
}

// Needs no session, because WriteCalls opens, begins and commits the call log by itself.
ImportResult ImportCalls(const fs::path& device, const std::vector<calls::CallRecord>& calls,
                         const std::function<void(std::size_t)>& itemTaken) {
  return WriteCalls(device, calls, itemTaken);
}

}  // namespace kovra::import
