#pragma once
// The personal-information store of a device, read from its SQLite file. Logon opens the file
// read-only; each item collection reads its folder's table in id order inside one read
// transaction, so its count and its positions agree with each other.

#include <filesystem>
#include <memory>

#include "platform/pim_store.h"

namespace kovra::pim {

class SqlitePimStore final : public PimStore {
 public:
  // busyTimeoutMs: how long a read waits for a writer that holds the file.
  explicit SqlitePimStore(std::filesystem::path databaseFile, int busyTimeoutMs = 1000);
  ~SqlitePimStore() override;

  bool Logon() override;
  void Logoff() override;
  std::unique_ptr<PimFolder> GetDefaultFolder(PimFolderKind kind) override;

  struct Session;

 private:
  std::filesystem::path databaseFile_;
  int busyTimeoutMs_;
  // Shared with the folders and collections handed out, which may outlive a Logoff.
  std::shared_ptr<Session> session_;
};

}  // namespace kovra::pim
