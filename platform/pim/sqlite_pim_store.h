#pragma once
// The personal-information store of a device, read from its SQLite file. Logon opens the file
// for reading (platform/sqlite/store_file.h); each item collection reads its folder's table in id
// order inside one read transaction, so its count and its positions agree with each other.

#include <filesystem>
#include <memory>

#include "platform/pim_store.h"

namespace kovra::pim {

class SqlitePimStore final : public PimStore {
 public:
  explicit SqlitePimStore(std::filesystem::path databaseFile);
  ~SqlitePimStore() override;

  bool Logon() override;
  void Logoff() override;
  std::unique_ptr<PimFolder> GetDefaultFolder(PimFolderKind kind) override;

  struct Session;

 private:
  std::filesystem::path databaseFile_;
  // Shared with the folders and collections handed out, which may outlive a Logoff.
  std::shared_ptr<Session> session_;
};

}  // namespace kovra::pim
