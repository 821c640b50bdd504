#pragma once
// The personal-information application's read-only item page: every property the item's
// folder carries that holds a value, under the property's name. One window, reused.

#include <QPointer>

#include "platform/pim_viewer.h"

class QWidget;

namespace kovra {

class QtPimViewer final : public PimViewer {
 public:
  QtPimViewer() = default;
  ~QtPimViewer() override;
  QtPimViewer(const QtPimViewer&) = delete;
  QtPimViewer& operator=(const QtPimViewer&) = delete;

  bool Show(PimFolderKind kind, PimItem& item) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace kovra
