// The device shell's full-screen pages and soft-key menu bars with their popups.
#include "platform/ui/qt_shell.h"

#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/device_screen.h"
#include "platform/ui/menu_bar_plan.h"
#include "platform/ui/page_palette.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/screen_fit.h"

namespace kovra {
namespace {

// Recurses into submenus, so entries at every depth send their command to the same page. The
// handlers keep the screen by reference and the page by pointer, so both must outlive the menu;
// using the menu as the connection's context ends the connections with it.
void FillMenu(DeviceScreen& screen, Page* page, QMenu* menu,
              const std::vector<MenuItemData>& items) {
  for (const MenuItemData& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (item.isPopup) {
      FillMenu(screen, page, menu->addMenu(QString::fromStdU16String(item.text)), item.items);
    } else {
      QAction* action = menu->addAction(QString::fromStdU16String(item.text));
      // The command is also kept as the action's data, which is how RemoveMenuItem finds the entry
      // later.
      action->setData(item.command);
      action->setEnabled(!item.grayed);
      // Copied because the handler runs long after the item list, part of a plan local to
      // CreateMenuBar, is gone.
      std::int32_t command = item.command;
      QObject::connect(action, &QAction::triggered, menu,
                       [&screen, page, command] { screen.DeliverCommand(*page, command); });
    }
  }
}

// A soft key. A key with a popup carries the style's arrow in its lower right corner, over the
// centred text unless the key leaves the arrow's width free on both sides of it.
class SoftKey final : public QToolButton {
 public:
  explicit SoftKey(QWidget* parent) : QToolButton(parent) {}

  QSize sizeHint() const override {
    QSize hint = QToolButton::sizeHint();
    // The text is centred, so room for the arrow has to be added on both sides: an arrow 12 pixels
    // wide makes the key 24 wider. The menu must be set for this to apply.
    if (menu() != nullptr)
      hint.rwidth() += 2 * style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return hint;
  }
  // With the full hint as the minimum, a crowded row does not squeeze the key into its arrow
  // space.
  QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

void QtShell::InitFullScreenPage(Page& page) {
  page.window->resize(screen_.ScreenPixels());
  page.okButton->show();
  LowerInputPanel();
}

// Plans the keys from the resource, builds the new bar completely, and only then replaces the
// page's old one. Without a parent or a plan it returns null before touching the page, so an
// existing bar stays. The page owns the result; the returned pointer is valid until the next
// successful call for that page.
MenuBar* QtShell::CreateMenuBar(const MenuBarInfo& info) {
  if (info.parent == nullptr)
    return nullptr;
  Page& page = *info.parent;
  std::optional<std::vector<PlannedKey>> plan =
      PlanMenuBar(resources_, info.resourceId, (info.flags & kMenuBarFromMenu) != 0);
  if (!plan)
    return nullptr;

  // The MenuBar record owns the Menu records, while the Qt widgets hang on bar->widget: keys are
  // its children and each popup is a child of its key.
  auto bar = std::make_unique<MenuBar>();
  bar->widget = new QWidget(page.window);
  bar->widget->setObjectName(QStringLiteral("menuBar"));
  bar->widget->setAutoFillBackground(true);
  PaintMenuBar(*bar->widget);
  auto* row = new QHBoxLayout(bar->widget);
  row->setContentsMargins(4, 2, 4, 2);
  for (std::size_t i = 0; i < plan->size(); ++i) {
    const PlannedKey& planned = (*plan)[i];
    auto* button = new SoftKey(bar->widget);
    button->setObjectName(QStringLiteral("button%1").arg(planned.command));
    button->setText(QString::fromStdU16String(planned.text));
    button->setEnabled(planned.enabled);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Menu* popup = nullptr;
    if (planned.popup) {
      auto owned = std::make_unique<Menu>();
      owned->page = &page;
      owned->menu = new QMenu(button);
      owned->menu->setObjectName(QStringLiteral("menu%1").arg(planned.command));
      KeepOnDeviceScreen(owned->menu, page.window);
      FillMenu(screen_, &page, owned->menu, *planned.popup);
      button->setMenu(owned->menu);
      button->setPopupMode(QToolButton::InstantPopup);
      // Taken before the move below; the record itself stays at the same address when its owner is
      // moved into the list.
      popup = owned.get();
      bar->menus.push_back(std::move(owned));
    } else {
      std::int32_t command = planned.command;
      Page* target = &page;
      QObject::connect(button, &QToolButton::clicked, button,
                       [this, target, command] { screen_.DeliverCommand(*target, command); });
    }
    // Stretch goes only between keys, so the first and last keep to the ends of the bar.
    if (i > 0)
      row->addStretch(1);
    row->addWidget(button);
    bar->buttons.push_back({planned.command, button, popup});
  }

  // Deleting the old widget takes its keys and popups along. The old records go when page.menuBar
  // is assigned below, so MenuBar and Menu pointers handed out for the old bar must not be used
  // after this call.
  if (page.menuBar)
    delete page.menuBar->widget;
  bar->widget->setFixedHeight(screen_.ChromeHeights(page).second);
  screen_.UsePageStyle(bar->widget);
  page.frame->addWidget(bar->widget);
  page.menuBar = std::move(bar);
  return page.menuBar.get();
}

// Null means either that no key has this command or that the key has no popup. With duplicate
// commands the first key decides.
Menu* QtShell::GetButtonMenu(MenuBar* bar, std::int32_t buttonId) {
  if (bar == nullptr)
    return nullptr;
  for (const MenuBar::Button& button : bar->buttons) {
    if (button.command == buttonId)
      return button.menu;
  }
  return nullptr;
}

bool QtShell::RemoveMenuItem(Menu* menu, std::int32_t command) {
  if (menu == nullptr)
    return false;
  for (QAction* action : menu->menu->actions()) {
    // Separators carry no data, which toInt() reads as 0, so without the check they would match
    // command 0. Submenu entries are passed over and not searched: only the first match at the top
    // level goes.
    if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == command) {
      menu->menu->removeAction(action);
      // removeAction only detaches the action, so it has to be deleted as well.
      delete action;
      return true;
    }
  }
  return false;
}

bool QtShell::InsertMenuItem(Menu* menu, int position, std::int32_t command, const char16_t* text,
                             bool grayed) {
  if (menu == nullptr)
    return false;
  QList<QAction*> actions = menu->menu->actions();
  auto* action = new QAction(ToQString(text), menu->menu);
  action->setData(command);
  action->setEnabled(!grayed);
  Page* page = menu->page;
  QObject::connect(action, &QAction::triggered, menu->menu,
                   [this, page, command] { screen_.DeliverCommand(*page, command); });
  // The position counts separators and submenus too. With three entries, position 1 inserts before
  // the second; -1 or 3 leaves `before` null, which makes Qt append.
  QAction* before = position >= 0 && position < actions.size() ? actions[position] : nullptr;
  menu->menu->insertAction(before, action);
  return true;
}

void QtShell::SetButtonEnabled(MenuBar* bar, std::int32_t command, bool enabled) {
  if (bar == nullptr)
    return;
  // Unlike GetButtonMenu, this does not stop at the first match: every key with the command
  // changes.
  for (const MenuBar::Button& button : bar->buttons) {
    if (button.command == command)
      button.button->setEnabled(enabled);
  }
}

void QtShell::LowerInputPanel() {
  // Nothing to do: the host has a real keyboard and no on-screen input panel of the
  // device's to lower; a desktop's own on-screen keyboard follows the focus by itself.
}

}  // namespace kovra
