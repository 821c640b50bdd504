#include "platform/pim_viewer.h"

namespace kovra {
namespace {
PimViewer* installedViewer = nullptr;
}

PimViewer* InstalledPimViewer() {
  return installedViewer;
}
void InstallPimViewer(PimViewer* viewer) {
  installedViewer = viewer;
}

}  // namespace kovra
