/*
 * Builds a page's widgets from a dialog template and wires them to the page's handlers. BuildPage
 * parses the template, sets up the title strip and client area, then makes, styles, places and
 * connects one control per template item. User actions pass through Qt signals, or a key filter
 * for list views, to the screen's DeliverNotification or DeliverCommand. The connections hold the
 * addresses of the page and the screen, so both have to stay in place while the window can still
 * send signals.
 */
#include "platform/ui/page_builder.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialog_template/dialog_template.h"
#include "platform/ui/device_screen.h"
#include "platform/ui/page_palette.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/resource_file.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/wrapping_check_box.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {
namespace {

// Picks the kind from a numeric class or a class name. A class with no match becomes kOther and
// later gets a plain empty widget, so the template still builds.
ControlKind KindOf(const TemplateItem& item) {
  if (item.className.isNumber) {
    switch (item.className.number) {
      case CLASS_BUTTON: {
        // The button kind is a number held in the masked bits, not a set of flags, so it is
        // compared whole. Kinds other than the two check boxes become push buttons.
        std::uint32_t kind = item.style & BUTTON_KIND_MASK;
        return kind == BUTTON_CHECK_BOX || kind == BUTTON_AUTO_CHECK_BOX ? ControlKind::kCheckBox
                                                                         : ControlKind::kPushButton;
      }
      case CLASS_EDIT:
        return ControlKind::kEdit;
      case CLASS_STATIC:
        return ControlKind::kStatic;
      case CLASS_LIST_BOX:
        return ControlKind::kListBox;
      case CLASS_COMBO_BOX:
        return ControlKind::kComboBox;
      default:
        return ControlKind::kOther;
    }
  }
  if (SameTextIgnoringCase(item.className.text, u"SysListView32"))
    return ControlKind::kListView;
  if (SameTextIgnoringCase(item.className.text, u"SysDateTimePick32")) {
    return ControlKind::kDatePicker;
  }
  return ControlKind::kOther;
}

// Translates Qt keys to the key codes the page's handlers receive. Both Enter keys give the same
// code, and an unlisted key gives 0 but is still reported.
int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Space:
      return 32;
    default:
      return 0;
  }
}

// Tells the page of a key pressed in a list view before the list acts on it.
class ListKeyFilter final : public QObject {
 public:
  ListKeyFilter(QObject* parent, DeviceScreen* screen, Page* page, std::int32_t id)
      : QObject(parent), screen_(screen), page_(page), id_(id) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      screen_->DeliverNotification(*page_,
                                   {id_, NotifyCode::kListKeyDown, VirtualKeyOf(key->key())});
    }
    // The base class answers false, so the list goes on to handle the key itself once the page's
    // handler has returned.
    return QObject::eventFilter(watched, event);
  }

 private:
  DeviceScreen* screen_;
  Page* page_;
  std::int32_t id_;
};

}  // namespace

bool BuildPage(Page& page, std::uint16_t templateId, const ResourceFile& resources,
               DeviceScreen& screen) {
  std::optional<DialogTemplate> layout = ParseDialogTemplate(
      resources.Find(static_cast<std::uint16_t>(ResourceType::kDialog), templateId));
  // The page is untouched up to here, so a template that cannot be parsed leaves it as it was.
  if (!layout)
    return false;

  page.title = layout->title.text;
  page.window->setWindowTitle(QString::fromStdU16String(page.title));
  page.window->setObjectName(QStringLiteral("page%1").arg(templateId));
  page.templateFont = screen.BaseFont();
  // The template's font fields count only when its style says it carries a font.
  if ((layout->style & kTemplateFontFlag) != 0) {
    page.templateFont = QFont(QString::fromStdU16String(layout->fontName), layout->pointSize);
  }
  page.templateUnits = QSize(std::max(1, layout->rect.width), std::max(1, layout->rect.height));

  // Styles the window before anything is added; widgets made later need calls of their own, which
  // follow in the loop and at the end.
  screen.UsePageStyle(page.window);
  page.frame = new QVBoxLayout(page.window);
  page.frame->setContentsMargins(0, 0, 0, 0);
  page.frame->setSpacing(0);

  auto* strip = new QWidget(page.window);
  page.strip = strip;
  strip->setObjectName(QStringLiteral("titleStrip"));
  strip->setAutoFillBackground(true);
  PaintTitleStrip(*strip);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(6, 2, 2, 2);
  page.caption = new QLabel(QString::fromStdU16String(page.title), strip);
  // The stretch gives the caption the spare width, which keeps the ok button at the far end of the
  // strip.
  stripRow->addWidget(page.caption, 1);
  page.okButton = new QToolButton(strip);
  page.okButton->setObjectName(QStringLiteral("okButton"));
  page.okButton->setText(QStringLiteral("ok"));
  page.okButton->setAutoRaise(true);
  page.okButton->hide();  // placed by the full-screen initialisation
  QObject::connect(page.okButton, &QToolButton::clicked, page.window,
                   [&screen, &page] { screen.DeliverCommand(page, OK_COMMAND); });
  stripRow->addWidget(page.okButton);
  page.frame->addWidget(strip);

  page.client = new QWidget(page.window);
  page.client->setObjectName(QStringLiteral("client"));
  page.frame->addWidget(page.client, 1);
  // Runs while the page has no controls yet, so the loop below passes the zoom to ShowImage for
  // the images it makes.
  screen.ApplyZoom(page);

  for (const TemplateItem& item : layout->items) {
    auto control = std::make_unique<Control>();
    control->id = item.id;
    control->kind = KindOf(item);
    control->style = item.style;
    QString title = QString::fromStdU16String(item.title.text);
    QWidget* widget = nullptr;
    switch (control->kind) {
      case ControlKind::kPushButton:
        widget = new QPushButton(title, page.client);
        break;
      case ControlKind::kCheckBox:
        if ((item.style & BUTTON_MULTILINE) != 0) {
          widget = new WrappingCheckBox(title, page.client);
        } else {
          widget = new QCheckBox(title, page.client);
        }
        break;
      case ControlKind::kEdit:
        widget = new QLineEdit(title, page.client);
        break;
      case ControlKind::kStatic:
        // A numeric title is a resource number, not text, so the label starts empty and an icon or
        // bitmap is put in further down.
        widget = new QLabel(item.title.isNumber ? QString() : title, page.client);
        break;
      case ControlKind::kListBox:
        widget = new QListWidget(page.client);
        break;
      case ControlKind::kComboBox: {
        auto* combo = new QComboBox(page.client);
        // The drop-down list is a window of its own, outside the page's layout, so it is tied to
        // the page window separately.
        KeepOnDeviceScreen(combo->view()->window(), page.window);
        widget = combo;
        break;
      }
      case ControlKind::kListView: {
        auto* list = new QTreeWidget(page.client);
        list->setColumnCount(0);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->header()->setStretchLastSection(false);
        list->header()->setSectionsClickable(false);
        widget = list;
        break;
      }
      case ControlKind::kDatePicker: {
        auto* picker = new QDateTimeEdit(QDateTime::currentDateTime(), page.client);
        picker->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        // The calendar popup has to be switched on before calendarWidget is called, which gives
        // null without it.
        picker->setCalendarPopup(true);
        KeepOnDeviceScreen(picker->calendarWidget()->window(), page.window);
        widget = picker;
        break;
      }
      case ControlKind::kOther:
        widget = new QWidget(page.client);
        break;
    }
    control->widget = widget;
    screen.UsePageStyle(widget);
    widget->setObjectName(QStringLiteral("control%1").arg(item.id));
    widget->setEnabled((item.style & STYLE_DISABLED) == 0);
    widget->setVisible((item.style & STYLE_VISIBLE) != 0);
    if (control->kind == ControlKind::kStatic) {
      ApplyStaticStyle(*control);
      if (item.title.isNumber) {
        if ((item.style & STATIC_KIND_MASK) == STATIC_ICON) {
          if (std::optional<QPixmap> icon = IconFromResources(resources, item.title.number)) {
            // ShowImage is given the pixmap kept in the control, not the local one, which ends
            // with this block.
            control->icon = new Icon{*icon};
            ShowImage(*control, &control->icon->pixmap, screen.Zoom());
          }
        } else if ((item.style & STATIC_KIND_MASK) == STATIC_BITMAP) {
          if (std::optional<QPixmap> bitmap = BitmapFromResources(resources, item.title.number)) {
            control->bitmap = new Bitmap{*bitmap};
            ShowImage(*control, &control->bitmap->pixmap, screen.Zoom());
          }
        }
      }
    }
    PageRect rect = item.rect;
    screen.DialogUnitsToPixels(page, rect);
    PlaceControl(*control, rect);

    // Notifications, connected after the template's own values are in place.
    std::int32_t id = item.id;
    // The handlers copy the id and the page pointer because item and layout are gone once this
    // function returns.
    Page* target = &page;
    // Labels, list boxes and plain widgets match none of these branches and report nothing to the
    // page.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(button, &QAbstractButton::clicked, widget, [&screen, target, id] {
        screen.DeliverNotification(*target, {id, NotifyCode::kClicked, 0});
      });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      // textChanged also fires when code changes the text, so a handler that fills the field
      // causes a further kEditUpdate.
      QObject::connect(edit, &QLineEdit::textChanged, widget, [&screen, target, id] {
        screen.DeliverNotification(*target, {id, NotifyCode::kEditUpdate, 0});
      });
      // Enter where the user types runs the page's Go when Go can run, as a desktop's default
      // button would.
      QObject::connect(edit, &QLineEdit::returnPressed, widget, [&screen, target] {
        // Looked up at the key press, so it follows the bar and its enabled state at that moment;
        // a page without a bar ignores Enter.
        if (!target->menuBar)
          return;
        bool canGo = false;
        for (const MenuBar::Button& key : target->menuBar->buttons)
          canGo = canGo || (key.command == GO_COMMAND && key.button->isEnabled());
        if (canGo)
          screen.DeliverCommand(*target, GO_COMMAND);
      });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // activated reports a choice by the user, even of the entry already shown, and not a change
      // made by code.
      QObject::connect(combo, &QComboBox::activated, widget, [&screen, target, id] {
        screen.DeliverNotification(*target, {id, NotifyCode::kSelectionChange, 0});
      });
    } else if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
      // The pointer stays good after the control moves into page.controls, since the unique_ptr
      // moves and the Control does not.
      Control* marked = control.get();
      QObject::connect(list, &QTreeWidget::itemSelectionChanged, widget, [list, marked] {
        QList<QTreeWidgetItem*> selected = list->selectedItems();
        // A cleared selection leaves the mark alone: after row 3 is selected and deselected, the
        // mark is still 3.
        if (!selected.isEmpty())
          marked->selectionMark = list->indexOfTopLevelItem(selected.first());
      });
      QObject::connect(list, &QTreeWidget::itemClicked, widget, [&screen, target, id] {
        screen.DeliverNotification(*target, {id, NotifyCode::kListClick, 0});
      });
      list->installEventFilter(new ListKeyFilter(list, &screen, target, id));
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(widget)) {
      // Like textChanged, this also fires when code sets a different date.
      QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, widget, [&screen, target, id] {
        screen.DeliverNotification(*target, {id, NotifyCode::kDateChange, 0});
      });
    }
    page.controls.push_back(std::move(control));
  }
  // Reaches the widgets the loop did not style itself, such as the strip, the client and the
  // caption.
  screen.UsePageStyle(page.window);

  return true;
}

}  // namespace kovra
