#pragma once
// The device's personal-information application as far as the store needs it: a viewer that
// shows one item. The GUI installs one; without it an item's Display fails quietly.

#include "platform/pim_store.h"

namespace kovra {

class PimViewer {
 public:
  virtual ~PimViewer() = default;
  // Shows the item (of a folder of the given kind), reading what it needs through its
  // getters before it returns; false when it cannot.
  virtual bool Show(PimFolderKind kind, PimItem& item) = 0;
};

// Null until the GUI installs its viewer.
PimViewer* InstalledPimViewer();
void InstallPimViewer(PimViewer* viewer);

}  // namespace kovra
