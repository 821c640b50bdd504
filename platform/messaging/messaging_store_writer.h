#pragma once
// Fills a device's messaging store: the demo data, the importers and the benchmarks write
// through this, never the searches. Writes between Begin and Commit land together or not at
// all.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/file_time.h"
#include "platform/messaging/messaging_schema.h"
#include "platform/sqlite/store_writer.h"

namespace kovra::messaging {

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

class MessagingStoreWriter final : public sqlite::StoreWriter {
 public:
  // Opens the database file, creating it (and its folder) with the store's layout when it is
  // missing, and bringing a store of an older layout up to this one. Null, with the reason in
  // error, when it cannot be opened or is not a messaging store of a layout it knows.
  static std::unique_ptr<MessagingStoreWriter> Open(const std::filesystem::path& databaseFile,
                                                    std::string& error);
  ~MessagingStoreWriter() override;

  // Outside Begin and Commit, every write is a transaction of its own.

  // The id of the first store with this display name, made with its five folders when there
  // is none. Nothing, with the reason, on failure.
  std::optional<std::int64_t> OpenOrCreateStore(std::u16string_view displayName,
                                                std::string& error);

  // Adds a message to a folder of a store; false, with the reason, on failure (the store
  // unknown included).
  bool AddMessage(std::int64_t storeId, messaging::FolderKind folder, const NewMessage& message,
                  std::string& error);

  // Adds a message unless the folder already holds the same one
  // (platform/messaging/message_identity.h), as when a backup that repeats the older messages
  // is imported again: kUnchanged then. The importers add through this; generated and test
  // data may repeat a message on purpose.
  sqlite::WriteOutcome AddMessageOnce(std::int64_t storeId, messaging::FolderKind folder,
                                      const NewMessage& message, std::string& error);

 private:
  struct Statements;
  MessagingStoreWriter(sqlite::ConnectionHandle db, std::unique_ptr<Statements> statements);
  sqlite::WriteOutcome Add(std::int64_t storeId, messaging::FolderKind folder,
                           const NewMessage& message, bool once, std::string& error);
  // The reason of a failed statement: what failed, then SQLite's words.
  std::string Failure(const char* what) const;
  // True while what was looked up or made in this transaction still holds.
  bool Remembers(std::uint64_t epoch) const;

  std::unique_ptr<Statements> statements_;
  // The last store looked up and the last folder looked up in it, as long as the transaction
  // they were found in runs and takes nothing back: an import asks for the same ones for every
  // file.
  struct RememberedStore {
    std::uint64_t epoch = 0;
    std::u16string displayName;
    std::int64_t id = 0;
  };
  struct RememberedFolder {
    std::uint64_t epoch = 0;
    std::int64_t storeId = 0;
    messaging::FolderKind kind{};
    std::int64_t id = 0;
    bool textMessage = false;
  };
  std::optional<RememberedStore> store_;
  std::optional<RememberedFolder> folder_;
};

}  // namespace kovra::messaging
