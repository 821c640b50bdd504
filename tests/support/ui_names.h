#pragma once
// The object names that the window services give pages, menu bar buttons and their menus: the
// one place where tests turn the ids of resources/resource_ids.h into the names they find.

#include <QString>

namespace kovra::testing {

// The menu bar button of a command ("button40013" for GO_COMMAND).
inline QString ButtonName(int command) {
  return QStringLiteral("button%1").arg(command);
}

// The menu that a menu bar button opens.
inline QString MenuName(int command) {
  return QStringLiteral("menu%1").arg(command);
}

// The window of a page built from a template.
inline QString PageName(int templateId) {
  return QStringLiteral("page%1").arg(templateId);
}

}  // namespace kovra::testing
