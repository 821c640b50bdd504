// The device shell's full-screen pages and soft-key menu bars with their popups.
#include "platform/ui/qt_ui.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/menu_resource.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/screen_fit.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {
namespace {

void FillMenu(QtUi* ui, Page* page, QMenu* menu, const std::vector<MenuItemData>& items) {
  for (const MenuItemData& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (item.isPopup) {
      FillMenu(ui, page, menu->addMenu(QString::fromStdU16String(item.text)), item.items);
    } else {
      QAction* action = menu->addAction(QString::fromStdU16String(item.text));
      action->setData(item.command);
      action->setEnabled(!item.grayed);
      std::int32_t command = item.command;
      QObject::connect(action, &QAction::triggered, menu,
                       [ui, page, command] { ui->DeliverCommand(*page, command); });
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
    if (menu() != nullptr)
      hint.rwidth() += 2 * style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this);
    return hint;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

void QtUi::InitFullScreenPage(Page& page) {
  page.window->resize(ScreenPixels());
  page.okButton->show();
  LowerInputPanel();
}

MenuBar* QtUi::CreateMenuBar(const MenuBarInfo& info) {
  if (info.parent == nullptr)
    return nullptr;
  Page& page = *info.parent;
  auto bar = std::make_unique<MenuBar>();
  struct ButtonPlan {
    std::int32_t command;
    QString text;
    bool enabled;
    const std::vector<MenuItemData>* popup;
  };
  std::vector<ButtonPlan> plan;
  std::optional<std::vector<MenuItemData>> menu;
  if ((info.flags & kMenuBarFromMenu) != 0) {
    menu = ParseMenu(LoadResource(ResourceType::kMenu, info.resourceId));
    if (!menu)
      return nullptr;
    for (const MenuItemData& item : *menu) {
      if (item.separator)
        continue;
      plan.push_back({item.command, QString::fromStdU16String(item.text), !item.grayed,
                      item.isPopup ? &item.items : nullptr});
    }
  } else {
    std::optional<MenuBarData> data =
        ParseMenuBarData(LoadResource(ResourceType::kData, info.resourceId));
    if (!data)
      return nullptr;
    menu = ParseMenu(LoadResource(ResourceType::kMenu, data->menuId));
    if (!menu)
      return nullptr;
    for (const MenuBarButtonData& button : data->buttons) {
      std::u16string text;
      if (!resources_.FindString(button.textId, text))
        return nullptr;
      const std::vector<MenuItemData>* popup = nullptr;
      if (button.dropDown) {
        if (button.popupIndex >= menu->size() || !(*menu)[button.popupIndex].isPopup) {
          return nullptr;
        }
        popup = &(*menu)[button.popupIndex].items;
      }
      plan.push_back({button.command, QString::fromStdU16String(text), button.enabled, popup});
    }
  }

  bar->widget = new QWidget(page.window);
  bar->widget->setObjectName(QStringLiteral("menuBar"));
  bar->widget->setAutoFillBackground(true);
  // The bar keeps its light colours under a dark desktop palette, its texts dark on it.
  QPalette colors = bar->widget->palette();
  colors.setColor(QPalette::Window, QColor(0xdd, 0xe4, 0xee));
  colors.setColor(QPalette::Button, QColor(0xdd, 0xe4, 0xee));
  colors.setColor(QPalette::WindowText, Qt::black);
  colors.setColor(QPalette::ButtonText, Qt::black);
  colors.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  colors.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  bar->widget->setPalette(colors);
  auto* row = new QHBoxLayout(bar->widget);
  row->setContentsMargins(4, 2, 4, 2);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const ButtonPlan& planned = plan[i];
    auto* button = new SoftKey(bar->widget);
    button->setObjectName(QStringLiteral("button%1").arg(planned.command));
    button->setText(planned.text);
    button->setEnabled(planned.enabled);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Menu* popup = nullptr;
    if (planned.popup != nullptr) {
      auto owned = std::make_unique<Menu>();
      owned->page = &page;
      owned->menu = new QMenu(button);
      owned->menu->setObjectName(QStringLiteral("menu%1").arg(planned.command));
      KeepOnDeviceScreen(owned->menu, page.window);
      FillMenu(this, &page, owned->menu, *planned.popup);
      button->setMenu(owned->menu);
      button->setPopupMode(QToolButton::InstantPopup);
      popup = owned.get();
      bar->menus.push_back(std::move(owned));
    } else {
      std::int32_t command = planned.command;
      Page* target = &page;
      QObject::connect(button, &QToolButton::clicked, button,
                       [this, target, command] { DeliverCommand(*target, command); });
    }
    if (i > 0)
      row->addStretch(1);
    row->addWidget(button);
    bar->buttons.push_back({planned.command, button, popup});
  }

  if (page.menuBar)
    delete page.menuBar->widget;
  bar->widget->setFixedHeight(ChromeHeights(page).second);
  UsePageStyle(bar->widget);
  page.frame->addWidget(bar->widget);
  page.menuBar = std::move(bar);
  return page.menuBar.get();
}

Menu* QtUi::GetButtonMenu(MenuBar* bar, std::int32_t buttonId) {
  if (bar == nullptr)
    return nullptr;
  for (const MenuBar::Button& button : bar->buttons) {
    if (button.command == buttonId)
      return button.menu;
  }
  return nullptr;
}

bool QtUi::RemoveMenuItem(Menu* menu, std::int32_t command) {
  if (menu == nullptr)
    return false;
  for (QAction* action : menu->menu->actions()) {
    if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == command) {
      menu->menu->removeAction(action);
      delete action;
      return true;
    }
  }
  return false;
}

bool QtUi::InsertMenuItem(Menu* menu, int position, std::int32_t command, const char16_t* text,
                          bool grayed) {
  if (menu == nullptr)
    return false;
  QList<QAction*> actions = menu->menu->actions();
  auto* action = new QAction(ToQString(text), menu->menu);
  action->setData(command);
  action->setEnabled(!grayed);
  Page* page = menu->page;
  QObject::connect(action, &QAction::triggered, menu->menu,
                   [this, page, command] { DeliverCommand(*page, command); });
  QAction* before = position >= 0 && position < actions.size() ? actions[position] : nullptr;
  menu->menu->insertAction(before, action);
  return true;
}

void QtUi::SetButtonEnabled(MenuBar* bar, std::int32_t command, bool enabled) {
  if (bar == nullptr)
    return;
  for (const MenuBar::Button& button : bar->buttons) {
    if (button.command == command)
      button.button->setEnabled(enabled);
  }
}

void QtUi::LowerInputPanel() {
  // Nothing to do: the host has a real keyboard and no on-screen input panel of the
  // device's to lower; a desktop's own on-screen keyboard follows the focus by itself.
}

}  // namespace kovra
