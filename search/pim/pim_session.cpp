/*
 * Counts open sessions so that the first open logs on and the last close logs off, and gives out
 * folders only while the count is above 0.
 */
#include "search/pim/pim_session.h"

namespace kovra {
namespace {
// Open sessions; the store is logged on while this is above 0.
int openSessions = 0;
}  // namespace

std::int32_t OpenPimSession() {
  PimStore* store = InstalledPimStore();
  if (store == nullptr)
    return 0;
  // A failed logon leaves the count at 0, so the caller has no session to close.
  if (openSessions == 0 && !store->Logon())
    return 0;
  ++openSessions;
  return 1;
}

void ClosePimSession() {
  if (openSessions == 0)
    return;
  if (--openSessions == 0) {
    if (PimStore* store = InstalledPimStore())
      store->Logoff();
  }
}

std::unique_ptr<PimFolder> OpenDefaultFolder(PimFolderKind kind) {
  PimStore* store = InstalledPimStore();
  if (openSessions == 0 || store == nullptr)
    return nullptr;
  return store->GetDefaultFolder(kind);
}

bool DisplayPimItem(PimFolderKind kind, std::int32_t itemIndex) {
  std::unique_ptr<PimFolder> folder = OpenDefaultFolder(kind);
  if (!folder)
    return false;
  std::unique_ptr<PimItemCollection> items = folder->Items();
  if (!items)
    return false;
  PimItem* item = items->Item(itemIndex);
  // The folder and its collection are locals, so both still exist while the item is shown.
  return item != nullptr && item->Display();
}

}  // namespace kovra
