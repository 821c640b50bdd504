#pragma once
// The store session every contact, appointment and task search, and every opening of such a
// hit, opens and closes for itself. Sessions nest: the store stays logged on until the
// outermost session closes, so a search run inside an open session does not end it.

#include <cstdint>
#include <memory>

#include "platform/pim_store.h"

namespace kovra {

// 1 when the installed store is logged on, else 0.
std::int32_t OpenPimSession();

// Ends one open session; does nothing when none is open (the exit sequence relies on this).
void ClosePimSession();

// A default folder of the open session; null when no session is open or the store has none.
std::unique_ptr<PimFolder> OpenDefaultFolder(PimFolderKind kind);

// Shows the item at a 1-based position of a folder (opening a hit); false when no session is
// open, the position holds no item or nothing can show it.
bool DisplayPimItem(PimFolderKind kind, std::int32_t itemIndex);

}  // namespace kovra
