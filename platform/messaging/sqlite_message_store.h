#pragma once
// The messaging store of a device, read from its SQLite database. Every logon opens the file
// for reading (platform/sqlite/store_file.h), so a search never changes it; a missing,
// foreign, damaged or busy file gives no logon.

#include <filesystem>
#include <memory>

#include "platform/message_store.h"

namespace kovra::messaging {

class SqliteMessageStore final : public MessageStoreService {
 public:
  explicit SqliteMessageStore(std::filesystem::path databaseFile);
  std::unique_ptr<MessageSession> Logon() override;

 private:
  struct OpenLogons;

  std::filesystem::path databaseFile_;
  // Logons that see one state of the store share what their contents tables read ahead.
  std::shared_ptr<OpenLogons> openLogons_;
};

}  // namespace kovra::messaging
