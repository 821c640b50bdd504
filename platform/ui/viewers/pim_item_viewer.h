#pragma once
// The personal-information application's read-only view of one contact, appointment or task:
// every property the item has a value for, in the store's order, dates in the item's own
// local time, and its notes below. One window shows the item opened last.

#include <QPointer>

#include "platform/pim_viewer.h"
#include "platform/ui/viewers/viewer_window.h"

namespace kovra {

class QtPimViewer final : public PimViewer {
 public:
  explicit QtPimViewer(QtShell& shell) : shell_(shell) {}
  ~QtPimViewer() override;

  bool Show(PimFolderKind kind, PimItem& item) override;

  // The open window, null when none.
  ViewerWindow* window() const { return window_; }

 private:
  QtShell& shell_;
  QPointer<ViewerWindow> window_;
};

// A property's name as a label: "BusinessTelephoneNumber" is "Business Telephone Number",
// "Email2Address" "Email 2 Address".
QString PropertyLabel(const char* name);

}  // namespace kovra
