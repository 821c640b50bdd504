#pragma once
// Fills a device's messaging store: the demo data, the importers and the benchmarks write
// through this, never the searches. Writes of one batch land together or not at all.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_time.h"
#include "platform/messaging/messaging_schema.h"

namespace kovra {

// One message to add. An empty optional leaves the property absent, as a message may lack any
// of them.
struct NewMessage {
  std::optional<std::u16string_view> subject;
  std::optional<std::u16string_view> senderName;
  std::optional<std::u16string_view> senderAddress;
  std::optional<FileTime> deliveryTime;  // universal time
  std::optional<std::int32_t> flags;     // MSGFLAG_UNSENT for a message never sent
  // The raw text: RFC 822 header lines, a blank line, the body, byte for byte.
  std::optional<std::span<const std::uint8_t>> rawText;
};

enum class MessageAddResult {
  kAdded,
  // The folder already holds the same message (platform/messaging/message_identity.h), as
  // when a backup that repeats the older messages is imported again.
  kAlreadyInFolder,
  kFailed,
};

class MessagingStoreWriter {
 public:
  // Opens the database file, creating it (and its folder) with the store's layout when it is
  // missing, and bringing a store of an older layout up to this one. Null, with the reason in
  // error, when it cannot be opened or is not a messaging store of a layout it knows.
  static std::unique_ptr<MessagingStoreWriter> Open(const std::filesystem::path& databaseFile,
                                                    std::string& error);
  ~MessagingStoreWriter();
  MessagingStoreWriter(const MessagingStoreWriter&) = delete;
  MessagingStoreWriter& operator=(const MessagingStoreWriter&) = delete;

  // A batch groups writes into one transaction. Without one, every write is its own. A writer
  // destroyed with a batch open rolls it back.
  bool BeginBatch();
  bool CommitBatch();
  void RollbackBatch();
  // Within a batch: the writes of one file, kept or taken back alone. False on failure.
  bool BeginFile();
  bool EndFile(bool keep);

  // The id of the first store with this display name, made with its five folders when there
  // is none. Nothing on failure.
  std::optional<std::int64_t> OpenOrCreateStore(std::u16string_view displayName);

  // Adds a message to a folder of a store; false on failure (the store unknown included).
  bool AddMessage(std::int64_t storeId, messaging::FolderKind folder, const NewMessage& message);

  // Adds a message unless the folder already holds the same one. The importers add through
  // this; generated and test data may repeat a message on purpose.
  MessageAddResult AddMessageOnce(std::int64_t storeId, messaging::FolderKind folder,
                                  const NewMessage& message);

  // Why the last call failed.
  const std::string& LastError() const { return lastError_; }

 private:
  struct Impl;
  explicit MessagingStoreWriter(std::unique_ptr<Impl> impl);
  bool Fail(const char* what);
  MessageAddResult Add(std::int64_t storeId, messaging::FolderKind folder,
                       const NewMessage& message, bool once);

  std::unique_ptr<Impl> impl_;
  std::string lastError_;
};

}  // namespace kovra
