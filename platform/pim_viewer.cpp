/*
 * Holds the one viewer pointer without owning it; installing null removes the viewer.
 */
#include "platform/pim_viewer.h"

namespace kovra {
namespace {
PimViewer* installedPimViewer = nullptr;
}

PimViewer* InstalledPimViewer() {
  return installedPimViewer;
}
void InstallPimViewer(PimViewer* viewer) {
  installedPimViewer = viewer;
}

}  // namespace kovra
