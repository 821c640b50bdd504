#pragma once
// What the window services and the shell keep of an open page (its window, controls and menu
// bar) and the small helpers that their files share. Only platform/ui includes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QLocalSocket>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/shell.h"
#include "platform/window_services.h"

class QDialog;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace kovra {

enum class ControlKind {
  kPushButton,
  kCheckBox,
  kEdit,
  kStatic,
  kListBox,
  kComboBox,
  kListView,
  kDatePicker,
  kOther,
};

struct Icon {
  QPixmap pixmap;
};

struct Bitmap {
  QPixmap pixmap;
};

struct Control {
  std::int32_t id = 0;
  ControlKind kind = ControlKind::kOther;
  QWidget* widget = nullptr;
  std::uint32_t style = 0;
  Icon* icon = nullptr;
  Bitmap* bitmap = nullptr;
  // A list view's selection mark: the row most recently selected, -1 before any. Qt's current
  // row is not it: focus alone makes a row current.
  int selectionMark = -1;
};

struct Menu {
  QMenu* menu = nullptr;
  Page* page = nullptr;
};

struct MenuBar {
  struct Button {
    std::int32_t command;
    QToolButton* button;
    Menu* menu;
  };
  QWidget* widget = nullptr;
  std::vector<Button> buttons;
  std::vector<std::unique_ptr<Menu>> menus;
};

struct MoveBatch {
  struct Move {
    Control* control;
    PageRect rect;
  };
  std::vector<Move> moves;
};

struct TopWindow {
  QPointer<QWidget> local;
  std::unique_ptr<QLocalSocket> remote;
};

struct Page {
  PageHandler* handler = nullptr;
  Page* owner = nullptr;
  QDialog* window = nullptr;
  QWidget* client = nullptr;
  QToolButton* okButton = nullptr;
  QVBoxLayout* frame = nullptr;
  std::u16string title;
  QFont templateFont;  // the template's font at 1x
  QLabel* caption = nullptr;
  QWidget* strip = nullptr;
  // The template the controls stand on, in dialog units: it fills the client area, the
  // screen less the title strip and the menu bar.
  QSize templateUnits{1, 1};
  std::vector<std::unique_ptr<Control>> controls;
  std::unique_ptr<MenuBar> menuBar;
  bool running = false;
  bool ended = false;
  // Set when the page has itself repainted inside a handler: it worked there for a while (a
  // search), ignoring the user.
  bool repainted = false;
  std::intptr_t result = 0;
  QSize deliveredSize;

  ~Page() {
    for (auto& control : controls) {
      delete control->icon;
      delete control->bitmap;
    }
  }
};

QString ToQString(const char16_t* text);
// Copies a text into a field of `units` units, cut and terminated; gives the units copied.
std::size_t CopyOut(const QString& text, char16_t* out, std::size_t units);
bool SameTextIgnoringCase(const std::u16string& a, const std::u16string& b);
bool IsImageStatic(std::uint32_t style);
// Aligns and wraps a static text by its style.
void ApplyStaticStyle(Control& control);
// Places a control at a rectangle in pixels, as the device's controls take it: a drop-down
// list's rectangle includes its open list, so only its closed height is used, and an icon
// without a size takes the icon's.
void PlaceControl(Control& control, const PageRect& rect);
// An image as the zoom draws it.
QPixmap AtZoom(const QPixmap& pixmap, double zoom);
// Shows an image in a control (a picture's label at the zoom, a button's icon); null clears it.
void ShowImage(Control& control, const QPixmap* image, double zoom);

}  // namespace kovra
