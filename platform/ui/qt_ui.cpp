#include "platform/ui/qt_ui.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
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
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialog_template/dialog_template.h"
#include "platform/ui/local_window_server.h"
#include "platform/ui/menu_resource.h"
#include "platform/ui/program_start.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/wrapping_check_box.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {

class PageWindow;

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
  QtUi* ui = nullptr;
  PageHandler* handler = nullptr;
  Page* owner = nullptr;
  PageWindow* window = nullptr;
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
  std::intptr_t result = 0;
  QSize deliveredSize;

  ~Page() {
    for (auto& control : controls) {
      delete control->icon;
      delete control->bitmap;
    }
  }
};

struct QtUi::ShellWindow {
  QPointer<QWidget> window;
  std::u16string className;
};

// A page's top-level window. The desktop's close button delivers the page's close message;
// Escape delivers the cancel command, which closes only a page that handles it; resizing the
// window turns the screen.
class PageWindow final : public QDialog {
 public:
  PageWindow(QWidget* parent, Page* page) : QDialog(parent), page_(page) {}

  void reject() override { page_->ui->DeliverCommand(*page_, kEscapeCommand); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    page_->ui->SendClose(*page_);
  }

  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    if (page_->running && !page_->ui->Resizing())
      page_->ui->PageResizedByUser(event->size().width(), event->size().height());
  }

 private:
  Page* page_;
};

namespace {

// The device shell's keys are keys of the whole page window: they act whatever control has the
// focus, before the control sees them.
class ShellKeyFilter final : public QObject {
 public:
  explicit ShellKeyFilter(QtUi* ui) : ui_(ui) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    return ui_->OnShellKey(receiver, *static_cast<QKeyEvent*>(event));
  }

 private:
  QtUi* ui_;
};

QString ToQString(const char16_t* text) {
  return text == nullptr ? QString() : QString::fromUtf16(text);
}

std::size_t CopyOut(const QString& text, char16_t* out, std::size_t units) {
  if (out == nullptr || units == 0)
    return 0;
  std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.size()), units - 1);
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<char16_t>(text.at(static_cast<qsizetype>(i)).unicode());
  }
  out[length] = u'\0';
  return length;
}

bool SameTextIgnoringCase(const std::u16string& a, const std::u16string& b) {
  return QString::fromStdU16String(a).compare(QString::fromStdU16String(b), Qt::CaseInsensitive) ==
         0;
}

ControlKind KindOf(const TemplateItem& item) {
  if (item.className.isNumber) {
    switch (item.className.number) {
      case CLASS_BUTTON: {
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

bool IsImageStatic(std::uint32_t style) {
  std::uint32_t kind = style & STATIC_KIND_MASK;
  return kind == STATIC_ICON || kind == STATIC_BITMAP;
}

void ApplyStaticStyle(Control& control) {
  auto* label = qobject_cast<QLabel*>(control.widget);
  if (label == nullptr)
    return;
  std::uint32_t kind = control.style & STATIC_KIND_MASK;
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (kind == STATIC_CENTER || IsImageStatic(control.style))
    horizontal = Qt::AlignHCenter;
  if (kind == STATIC_RIGHT)
    horizontal = Qt::AlignRight;
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setWordWrap(kind == STATIC_LEFT || kind == STATIC_CENTER || kind == STATIC_RIGHT);
}

// Places a control at a rectangle in pixels, as the device's controls take it: a drop-down
// list's rectangle includes its open list, so only its closed height is used, and an icon
// without a size takes the icon's.
void PlaceControl(Control& control, const PageRect& rect) {
  int width = rect.width;
  int height = rect.height;
  if (control.kind == ControlKind::kComboBox) {
    height = std::min(height, control.widget->sizeHint().height());
  }
  if (control.kind == ControlKind::kStatic && IsImageStatic(control.style) && width == 0 &&
      height == 0) {
    QSize size = control.icon != nullptr     ? control.icon->pixmap.size()
                 : control.bitmap != nullptr ? control.bitmap->pixmap.size()
                                             : QSize();
    width = size.width();
    height = size.height();
  }
  control.widget->setGeometry(rect.x, rect.y, width, height);
}

int MulDiv(int value, int multiplier, int divisor) {
  long long product = static_cast<long long>(value) * multiplier;
  long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

std::uint16_t ReadU16At(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// An icon group lists the sizes of one icon; each size is an icon resource holding the
// image as it would stand in an .ico file. The largest size is used.
std::optional<QPixmap> IconFromResources(const ResourceFile& resources, std::uint16_t id) {
  std::span<const std::uint8_t> group =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kIconGroup), id);
  constexpr std::size_t kHeader = 6;
  constexpr std::size_t kEntry = 14;
  if (group.size() < kHeader)
    return std::nullopt;
  std::uint16_t count = ReadU16At(group, 4);
  if (group.size() < kHeader + count * kEntry || count == 0)
    return std::nullopt;
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i) {
    auto width = [&](std::size_t entry) {
      std::uint8_t w = group[kHeader + entry * kEntry];
      return w == 0 ? 256 : w;
    };
    if (width(i) > width(best))
      best = i;
  }
  std::size_t entry = kHeader + best * kEntry;
  std::uint16_t imageId = ReadU16At(group, entry + 12);
  std::span<const std::uint8_t> image =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kIcon), imageId);
  if (image.empty())
    return std::nullopt;
  // Rebuild a one-image .ico file: header, one directory entry with the image's offset.
  QByteArray file;
  file.append("\0\0\1\0\1\0", 6);
  file.append(reinterpret_cast<const char*>(group.data() + entry), 8);
  quint32 size = static_cast<quint32>(image.size());
  quint32 offset = 6 + 16;
  for (quint32 value : {size, offset}) {
    for (int byte = 0; byte < 4; ++byte)
      file.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
  }
  file.append(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  QImage decoded = QImage::fromData(file, "ICO");
  if (decoded.isNull())
    return std::nullopt;
  return QPixmap::fromImage(decoded);
}

// A bitmap resource is a .bmp file without its 14-byte file header.
std::optional<QPixmap> BitmapFromResources(const ResourceFile& resources, std::uint16_t id) {
  std::span<const std::uint8_t> dib =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kBitmap), id);
  if (dib.size() < 40)
    return std::nullopt;
  quint32 headerSize =
      dib[0] | (dib[1] << 8) | (dib[2] << 16) | (static_cast<quint32>(dib[3]) << 24);
  std::uint16_t bitCount = ReadU16At(dib, 14);
  quint32 colors =
      dib[32] | (dib[33] << 8) | (dib[34] << 16) | (static_cast<quint32>(dib[35]) << 24);
  if (colors == 0 && bitCount <= 8)
    colors = 1u << bitCount;
  quint32 offset = 14 + headerSize + colors * 4;
  quint32 fileSize = static_cast<quint32>(14 + dib.size());
  QByteArray file("BM", 2);
  for (quint32 value : {fileSize, 0u, offset}) {
    for (int byte = 0; byte < 4; ++byte)
      file.append(static_cast<char>((value >> (8 * byte)) & 0xFF));
  }
  file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  QImage decoded = QImage::fromData(file, "BMP");
  if (decoded.isNull())
    return std::nullopt;
  return QPixmap::fromImage(decoded);
}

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
  ListKeyFilter(QObject* parent, QtUi* ui, Page* page, std::int32_t id)
      : QObject(parent), ui_(ui), page_(page), id_(id) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      ui_->DeliverNotification(*page_, {id_, NotifyCode::kListKeyDown, VirtualKeyOf(key->key())});
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QtUi* ui_;
  Page* page_;
  std::int32_t id_;
};

SystemTime SystemTimeOf(const QDateTime& moment) {
  QDate date = moment.date();
  QTime time = moment.time();
  SystemTime out{};
  out.year = static_cast<std::uint16_t>(date.year());
  out.month = static_cast<std::uint16_t>(date.month());
  out.dayOfWeek = static_cast<std::uint16_t>(date.dayOfWeek() % 7);
  out.day = static_cast<std::uint16_t>(date.day());
  out.hour = static_cast<std::uint16_t>(time.hour());
  out.minute = static_cast<std::uint16_t>(time.minute());
  out.second = static_cast<std::uint16_t>(time.second());
  out.milliseconds = static_cast<std::uint16_t>(time.msec());
  return out;
}

}  // namespace

QtUi::QtUi(std::span<const std::uint8_t> resources, int screenWidth, int screenHeight)
    : resources_(resources),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      baseFont_(QApplication::font()),
      queue_(std::make_unique<QObject>()) {
  // The pages end the program through their own close sequence, never by the last window
  // closing.
  QApplication::setQuitOnLastWindowClosed(false);
  shellKeys_ = std::make_unique<ShellKeyFilter>(this);
  QApplication::instance()->installEventFilter(shellKeys_.get());
}

QtUi::~QtUi() = default;

// ---- Resources and screen ----

std::span<const std::uint8_t> QtUi::LoadResource(ResourceType type, std::uint16_t id) {
  return resources_.Find(static_cast<std::uint16_t>(type), id);
}

bool QtUi::LoadString(std::uint16_t id, char16_t* out, std::size_t units) {
  std::u16string text;
  if (!resources_.FindString(id, text))
    return false;
  CopyOut(QString::fromStdU16String(text), out, units);
  return true;
}

void QtUi::GetScreenSize(int& width, int& height) {
  width = screenWidth_;
  height = screenHeight_;
}

void QtUi::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
  QSize screen(screenWidth_, screenHeight_);
  std::vector<Page*> pages = openPages_;
  resizing_ = true;
  for (Page* page : pages) {
    if (page->window->size() != ScreenPixels())
      page->window->resize(ScreenPixels());
  }
  resizing_ = false;
  for (Page* page : pages) {
    if (page->deliveredSize == screen)
      continue;
    page->deliveredSize = screen;
    page->handler->OnSize(*page);
  }
}

void QtUi::Rotate() {
  SetScreenSize(screenHeight_, screenWidth_);
}

void QtUi::PageResizedByUser(int width, int height) {
  int deviceWidth = static_cast<int>(std::lround(width / zoom_));
  int deviceHeight = static_cast<int>(std::lround(height / zoom_));
  if (deviceWidth != screenWidth_ || deviceHeight != screenHeight_)
    SetScreenSize(deviceWidth, deviceHeight);
}

void QtUi::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == zoom_)
    return;
  double change = zoom / zoom_;
  zoom_ = zoom;
  QApplication::setFont(Zoomed(baseFont_));
  std::vector<Page*> pages = openPages_;
  resizing_ = true;
  for (Page* page : pages) {
    ApplyZoom(*page);
    for (auto& control : page->controls) {
      if (auto* list = qobject_cast<QTreeWidget*>(control->widget)) {
        for (int column = 0; column < list->columnCount(); ++column) {
          list->setColumnWidth(column,
                               static_cast<int>(std::lround(list->columnWidth(column) * change)));
        }
      }
    }
    page->window->resize(ScreenPixels());
  }
  resizing_ = false;
  // The device's screen keeps its size: each page lays itself out again as after a turn, at
  // the new scale.
  for (Page* page : pages)
    page->handler->OnSize(*page);
}

QSize QtUi::ScreenPixels() const {
  return {static_cast<int>(std::lround(screenWidth_ * zoom_)),
          static_cast<int>(std::lround(screenHeight_ * zoom_))};
}

std::pair<int, int> QtUi::ChromeHeights(const Page& page) const {
  QFontMetrics metrics(Zoomed(page.templateFont));
  int padding = static_cast<int>(std::lround(4 * zoom_));
  return {metrics.height() + 2 * padding, metrics.height() + 3 * padding};
}

QFont QtUi::Zoomed(const QFont& font) const {
  QFont zoomed(font);
  if (font.pointSizeF() > 0) {
    zoomed.setPointSizeF(font.pointSizeF() * zoom_);
  } else if (font.pixelSize() > 0) {
    zoomed.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * zoom_)));
  }
  return zoomed;
}

void QtUi::ApplyZoom(Page& page) {
  QFont font = Zoomed(page.templateFont);
  page.window->setFont(font);
  QFont bold = font;
  bold.setBold(true);
  page.caption->setFont(bold);
  auto [strip, bar] = ChromeHeights(page);
  page.strip->setFixedHeight(strip);
  if (page.menuBar)
    page.menuBar->widget->setFixedHeight(bar);
}

bool QtUi::OnShellKey(QObject* receiver, const QKeyEvent& key) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr || (key.modifiers() & Qt::ControlModifier) == 0 ||
      (key.modifiers() & Qt::AltModifier) != 0) {
    return false;
  }
  bool onPage = std::any_of(openPages_.begin(), openPages_.end(),
                            [&](Page* page) { return page->window == widget->window(); });
  if (!onPage)
    return false;
  switch (key.key()) {
    case Qt::Key_R:
      Rotate();
      return true;
    case Qt::Key_L:
      OpenCallLog();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      SetZoom(zoom_ + kZoomStep);
      return true;
    case Qt::Key_Minus:
      SetZoom(zoom_ - kZoomStep);
      return true;
    case Qt::Key_0:
      SetZoom(kMinZoom);
      return true;
    default:
      return false;
  }
}

// ---- Pages ----

Page* QtUi::TopPage() {
  return openPages_.empty() ? nullptr : openPages_.back();
}

QWidget* QtUi::PageWidget(Page& page) {
  return page.window;
}

QWidget* QtUi::ControlWidget(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  return control == nullptr ? nullptr : control->widget;
}

bool QtUi::BuildPage(Page& page, std::uint16_t templateId) {
  std::optional<DialogTemplate> layout =
      ParseDialogTemplate(LoadResource(ResourceType::kDialog, templateId));
  if (!layout)
    return false;

  page.title = layout->title.text;
  page.window->setWindowTitle(QString::fromStdU16String(page.title));
  page.window->setObjectName(QStringLiteral("page%1").arg(templateId));
  page.templateFont = baseFont_;
  if ((layout->style & kTemplateFontFlag) != 0) {
    page.templateFont = QFont(QString::fromStdU16String(layout->fontName), layout->pointSize);
  }
  page.templateUnits = QSize(std::max(1, layout->rect.width), std::max(1, layout->rect.height));

  page.frame = new QVBoxLayout(page.window);
  page.frame->setContentsMargins(0, 0, 0, 0);
  page.frame->setSpacing(0);

  auto* strip = new QWidget(page.window);
  page.strip = strip;
  strip->setObjectName(QStringLiteral("titleStrip"));
  strip->setAutoFillBackground(true);
  QPalette stripColors = strip->palette();
  stripColors.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x8c));
  stripColors.setColor(QPalette::WindowText, Qt::white);
  stripColors.setColor(QPalette::ButtonText, Qt::white);
  strip->setPalette(stripColors);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(6, 2, 2, 2);
  page.caption = new QLabel(QString::fromStdU16String(page.title), strip);
  stripRow->addWidget(page.caption, 1);
  page.okButton = new QToolButton(strip);
  page.okButton->setObjectName(QStringLiteral("okButton"));
  page.okButton->setText(QStringLiteral("ok"));
  page.okButton->setAutoRaise(true);
  page.okButton->hide();  // placed by the full-screen initialisation
  QObject::connect(page.okButton, &QToolButton::clicked, page.window,
                   [this, &page] { DeliverCommand(page, OK_COMMAND); });
  stripRow->addWidget(page.okButton);
  page.frame->addWidget(strip);

  page.client = new QWidget(page.window);
  page.client->setObjectName(QStringLiteral("client"));
  page.frame->addWidget(page.client, 1);
  ApplyZoom(page);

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
        widget = new QLabel(item.title.isNumber ? QString() : title, page.client);
        break;
      case ControlKind::kListBox:
        widget = new QListWidget(page.client);
        break;
      case ControlKind::kComboBox: {
        auto* combo = new QComboBox(page.client);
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
    widget->setObjectName(QStringLiteral("control%1").arg(item.id));
    widget->setEnabled((item.style & STYLE_DISABLED) == 0);
    widget->setVisible((item.style & STYLE_VISIBLE) != 0);
    if (control->kind == ControlKind::kStatic) {
      ApplyStaticStyle(*control);
      if (item.title.isNumber) {
        if ((item.style & STATIC_KIND_MASK) == STATIC_ICON) {
          if (Icon* icon = LoadIcon(item.title.number))
            SetControlIcon(control.get(), icon);
        } else if ((item.style & STATIC_KIND_MASK) == STATIC_BITMAP) {
          if (Bitmap* bitmap = LoadBitmap(item.title.number)) {
            SetControlBitmap(control.get(), bitmap);
          }
        }
      }
    }
    PageRect rect = item.rect;
    DialogUnitsToPixels(page, rect);
    PlaceControl(*control, rect);

    // Notifications, connected after the template's own values are in place.
    std::int32_t id = item.id;
    Page* target = &page;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(button, &QAbstractButton::clicked, widget, [this, target, id] {
        DeliverNotification(*target, {id, NotifyCode::kClicked, 0});
      });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      QObject::connect(edit, &QLineEdit::textChanged, widget, [this, target, id] {
        DeliverNotification(*target, {id, NotifyCode::kEditUpdate, 0});
      });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QObject::connect(combo, &QComboBox::activated, widget, [this, target, id] {
        DeliverNotification(*target, {id, NotifyCode::kSelectionChange, 0});
      });
    } else if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
      Control* marked = control.get();
      QObject::connect(list, &QTreeWidget::itemSelectionChanged, widget, [list, marked] {
        QList<QTreeWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty())
          marked->selectionMark = list->indexOfTopLevelItem(selected.first());
      });
      QObject::connect(list, &QTreeWidget::itemClicked, widget, [this, target, id] {
        DeliverNotification(*target, {id, NotifyCode::kListClick, 0});
      });
      list->installEventFilter(new ListKeyFilter(list, this, target, id));
    } else if (auto* picker = qobject_cast<QDateTimeEdit*>(widget)) {
      QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, widget, [this, target, id] {
        DeliverNotification(*target, {id, NotifyCode::kDateChange, 0});
      });
    }
    page.controls.push_back(std::move(control));
  }

  return true;
}

std::intptr_t QtUi::RunModalPage(std::uint16_t templateId, Page* owner, PageHandler& handler) {
  if (quitCode_)
    return *quitCode_;
  auto page = std::make_unique<Page>();
  page->ui = this;
  page->handler = &handler;
  page->owner = owner;
  auto window =
      std::make_unique<PageWindow>(owner == nullptr ? nullptr : owner->window, page.get());
  page->window = window.get();
  page->window->setWindowFlag(Qt::Window, true);
  page->window->resize(ScreenPixels());
  if (!BuildPage(*page, templateId))
    return -1;
  page->window->setMinimumSize(120, 120);
  page->deliveredSize = QSize(screenWidth_, screenHeight_);
  if (owner != nullptr)
    page->window->move(owner->window->pos());
  openPages_.push_back(page.get());
  if (owner == nullptr && !keepToItself_)
    ListenAsRunningInstance(page->title);

  handler.OnInit(*page);
  if (!page->ended && !quitCode_) {
    page->running = true;
    page->window->exec();
    page->running = false;
  }

  openPages_.erase(std::find(openPages_.begin(), openPages_.end(), page.get()));
  std::intptr_t result = page->ended ? page->result : quitCode_.value_or(0);
  if (owner == nullptr)
    instanceServer_.reset();
  if (openPages_.empty())
    quitCode_.reset();
  window.reset();
  return result;
}

void QtUi::EndPage(Page& page, std::intptr_t result) {
  page.ended = true;
  page.result = result;
  if (page.running)
    page.window->done(static_cast<int>(result));
}

void QtUi::SendClose(Page& page) {
  if (page.handler->OnClose(page))
    return;
  // A page that does not answer the close message closes as its title-bar OK button would
  // close it: that is the only way out of a page on the device.
  if (page.handler->OnCommand(page, OK_COMMAND))
    return;
  EndPage(page, OK_COMMAND);
}

void QtUi::PostQuit(int code) {
  quitCode_ = code;
  // A run that ends before the request is handled (its page ended with a result) takes the
  // request with it: a stale request must not end the pages of a later run.
  QMetaObject::invokeMethod(
      queue_.get(),
      [this, request = quitRequest_] {
        if (request != quitRequest_ || !quitCode_)
          return;
        for (auto it = openPages_.rbegin(); it != openPages_.rend(); ++it) {
          if ((*it)->running)
            (*it)->window->done(0);
        }
      },
      Qt::QueuedConnection);
}

void QtUi::Repaint(Page& page) {
  for (auto& control : page.controls) {
    if (auto* list = qobject_cast<QAbstractItemView*>(control->widget))
      list->doItemsLayout();
  }
  page.window->repaint();
}

void QtUi::BringToForeground(Page& page) {
  page.window->show();
  page.window->raise();
  page.window->activateWindow();
}

void QtUi::DeliverCommand(Page& page, std::int32_t command) {
  page.handler->OnCommand(page, command);
}

void QtUi::DeliverNotification(Page& page, const Notification& notification) {
  page.handler->OnNotify(page, notification);
}

// ---- Controls ----

Control* QtUi::GetControl(Page& page, std::int32_t id) {
  for (auto& control : page.controls) {
    if (control->id == id)
      return control.get();
  }
  return nullptr;
}

bool QtUi::DialogUnitsToPixels(Page& page, PageRect& rect) {
  QSize client = ClientPixels(page);
  if (client.width() <= 0 || client.height() <= 0)
    return false;
  rect.x = MulDiv(rect.x, client.width(), page.templateUnits.width());
  rect.width = MulDiv(rect.width, client.width(), page.templateUnits.width());
  rect.y = MulDiv(rect.y, client.height(), page.templateUnits.height());
  rect.height = MulDiv(rect.height, client.height(), page.templateUnits.height());
  return true;
}

void QtUi::UseTemplateSize(Page& page, int widthUnits, int heightUnits) {
  if (widthUnits > 0 && heightUnits > 0)
    page.templateUnits = QSize(widthUnits, heightUnits);
}

QSize QtUi::ClientPixels(Page& page) const {
  QSize screen = ScreenPixels();
  return {screen.width(), screen.height() - ChromeHeights(page).first - ChromeHeights(page).second};
}

std::size_t QtUi::GetText(Page& page, std::int32_t id, char16_t* out, std::size_t units) {
  QWidget* widget = ControlWidget(page, id);
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    text = edit->text();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    text = button->text();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
  }
  return CopyOut(text, out, units);
}

void QtUi::SetText(Page& page, std::int32_t id, const char16_t* text) {
  QWidget* widget = ControlWidget(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQString(text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

void QtUi::EnableControl(Page& page, std::int32_t id, bool enabled) {
  if (QWidget* widget = ControlWidget(page, id))
    widget->setEnabled(enabled);
}

bool QtUi::IsControlEnabled(Page& page, std::int32_t id) {
  QWidget* widget = ControlWidget(page, id);
  return widget != nullptr && widget->isEnabled();
}

bool QtUi::IsChecked(Page& page, std::int32_t id) {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id));
  return button != nullptr && button->isChecked();
}

void QtUi::SetChecked(Page& page, std::int32_t id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id))) {
    button->setChecked(checked);
  }
}

void QtUi::SetEditSelection(Page& page, std::int32_t id, int start, int end) {
  auto* edit = qobject_cast<QLineEdit*>(ControlWidget(page, id));
  if (edit == nullptr)
    return;
  if (start == end) {
    edit->setCursorPosition(end);
  } else {
    edit->setSelection(start, end - start);
  }
}

int QtUi::InsertListEntry(Page& page, std::int32_t id, int position, const char16_t* text) {
  auto* combo = qobject_cast<QComboBox*>(ControlWidget(page, id));
  if (combo == nullptr)
    return -1;
  position = std::clamp(position, 0, combo->count());
  int before = combo->currentIndex();
  combo->insertItem(position, ToQString(text));
  // An insertion selects nothing: the first entry of an empty list stays unselected.
  if (before == -1)
    combo->setCurrentIndex(-1);
  return position;
}

int QtUi::GetListSelection(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  return control == nullptr ? -1 : GetControlSelection(control);
}

void QtUi::SetListSelection(Page& page, std::int32_t id, int position) {
  if (Control* control = GetControl(page, id))
    SetControlSelection(control, position);
}

void QtUi::InsertColumn(Page& page, std::int32_t id, int column, const char16_t* title,
                        int widthPixels) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr || column < 0)
    return;
  if (list->columnCount() <= column)
    list->setColumnCount(column + 1);
  list->headerItem()->setText(column, ToQString(title));
  list->headerItem()->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
  list->setColumnWidth(column, static_cast<int>(std::lround(widthPixels * zoom_)));
}

void QtUi::SetFullRowSelect(Page& page, std::int32_t id) {
  if (auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id))) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
  }
}

void QtUi::DeleteAllRows(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return;
  if (auto* list = qobject_cast<QTreeWidget*>(control->widget)) {
    list->clear();
    control->selectionMark = -1;
  }
}

int QtUi::InsertRow(Page& page, std::int32_t id, int row, const char16_t* subject,
                    const char16_t* attribute) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  if (list == nullptr)
    return -1;
  row = std::clamp(row, 0, list->topLevelItemCount());
  auto* item = new QTreeWidgetItem(QStringList{ToQString(subject), ToQString(attribute)});
  list->insertTopLevelItem(row, item);
  return row;
}

int QtUi::RowCount(Page& page, std::int32_t id) {
  auto* list = qobject_cast<QTreeWidget*>(ControlWidget(page, id));
  return list == nullptr ? 0 : list->topLevelItemCount();
}

int QtUi::GetSelectionMark(Page& page, std::int32_t id) {
  Control* control = GetControl(page, id);
  if (control == nullptr)
    return -1;
  auto* list = qobject_cast<QTreeWidget*>(control->widget);
  if (list == nullptr || control->selectionMark >= list->topLevelItemCount())
    return -1;
  return control->selectionMark;
}

bool QtUi::GetDate(Page& page, std::int32_t id, SystemTime& out) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return false;
  out = SystemTimeOf(picker->dateTime());
  return true;
}

void QtUi::SetDate(Page& page, std::int32_t id, const SystemTime& time) {
  auto* picker = qobject_cast<QDateTimeEdit*>(ControlWidget(page, id));
  if (picker == nullptr)
    return;
  picker->setDateTime(QDateTime(QDate(time.year, time.month, time.day),
                                QTime(time.hour, time.minute, time.second, time.milliseconds)));
}

void QtUi::ShowMessage(Page* owner, const char16_t* text, const char16_t* caption,
                       MessageIcon icon) {
  QMessageBox::Icon shown = QMessageBox::NoIcon;
  switch (icon) {
    case MessageIcon::kError:
      shown = QMessageBox::Critical;
      break;
    case MessageIcon::kInformation:
      shown = QMessageBox::Information;
      break;
    case MessageIcon::kExclamation:
      shown = QMessageBox::Warning;
      break;
    case MessageIcon::kNone:
      break;
  }
  QWidget* ownerWindow = owner == nullptr ? nullptr : owner->window;
  if (ownerWindow == nullptr && !openPages_.empty())
    ownerWindow = openPages_.back()->window;
  DeviceMessageBox box(shown, ToQString(caption), ToQString(text), ownerWindow);
  box.setObjectName(QStringLiteral("messageBox"));
  box.exec();
}

// ---- What relayout needs ----

MoveBatch* QtUi::BeginMoves(int count) {
  if (count < 0)
    return nullptr;
  auto* batch = new MoveBatch;
  batch->moves.reserve(static_cast<std::size_t>(count));
  return batch;
}

bool QtUi::QueueMove(MoveBatch* batch, Control* control, const PageRect& pixels) {
  if (batch == nullptr || control == nullptr)
    return false;
  batch->moves.push_back({control, pixels});
  return true;
}

bool QtUi::ApplyMoves(MoveBatch* batch) {
  if (batch == nullptr)
    return false;
  for (const MoveBatch::Move& move : batch->moves)
    PlaceControl(*move.control, move.rect);
  delete batch;
  return true;
}

int QtUi::GetControlSelection(Control* control) {
  if (control == nullptr)
    return -1;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget))
    return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(control->widget))
    return list->currentRow();
  return -1;
}

void QtUi::SetControlSelection(Control* control, int position) {
  if (control == nullptr)
    return;
  if (auto* combo = qobject_cast<QComboBox*>(control->widget)) {
    combo->setCurrentIndex(position);
  } else if (auto* list = qobject_cast<QListWidget*>(control->widget)) {
    list->setCurrentRow(position);
  }
}

void QtUi::SetControlStyle(Control* control, std::uint32_t style, std::uint32_t) {
  if (control == nullptr)
    return;
  control->style = style;
  if (control->kind == ControlKind::kStatic)
    ApplyStaticStyle(*control);
}

Icon* QtUi::LoadIcon(std::uint16_t id) {
  std::optional<QPixmap> pixmap = IconFromResources(resources_, id);
  return pixmap ? new Icon{*pixmap} : nullptr;
}

Bitmap* QtUi::LoadBitmap(std::uint16_t id) {
  std::optional<QPixmap> pixmap = BitmapFromResources(resources_, id);
  return pixmap ? new Bitmap{*pixmap} : nullptr;
}

Icon* QtUi::SetControlIcon(Control* control, Icon* icon) {
  if (control == nullptr)
    return nullptr;
  Icon* old = control->icon;
  control->icon = icon;
  if (auto* label = qobject_cast<QLabel*>(control->widget)) {
    label->setPixmap(icon == nullptr ? QPixmap() : icon->pixmap);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control->widget)) {
    button->setIcon(icon == nullptr ? QIcon() : QIcon(icon->pixmap));
  }
  return old;
}

Bitmap* QtUi::SetControlBitmap(Control* control, Bitmap* bitmap) {
  if (control == nullptr)
    return nullptr;
  Bitmap* old = control->bitmap;
  control->bitmap = bitmap;
  if (auto* label = qobject_cast<QLabel*>(control->widget)) {
    label->setPixmap(bitmap == nullptr ? QPixmap() : bitmap->pixmap);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control->widget)) {
    button->setIcon(bitmap == nullptr ? QIcon() : QIcon(bitmap->pixmap));
  }
  return old;
}

QPixmap QtUi::IconPixmap(Icon* icon) {
  return icon == nullptr ? QPixmap() : icon->pixmap;
}

void QtUi::DestroyIcon(Icon* icon) {
  delete icon;
}

void QtUi::DestroyBitmap(Bitmap* bitmap) {
  delete bitmap;
}

// ---- Shell ----

void QtUi::InitFullScreenPage(Page& page) {
  page.window->resize(ScreenPixels());
  page.okButton->show();
  LowerInputPanel();
}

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

}  // namespace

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
  QPalette colors = bar->widget->palette();
  colors.setColor(QPalette::Window, QColor(0xdd, 0xe4, 0xee));
  bar->widget->setPalette(colors);
  auto* row = new QHBoxLayout(bar->widget);
  row->setContentsMargins(4, 2, 4, 2);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const ButtonPlan& planned = plan[i];
    auto* button = new QToolButton(bar->widget);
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

void QtUi::ListenAsRunningInstance(const std::u16string& title) {
  if (title.empty())
    return;
  instanceServer_ = std::make_unique<LocalWindowServer>();
  bool listening = instanceServer_->Listen(title, [this] {
    if (Page* first = openPages_.empty() ? nullptr : openPages_.front()) {
      TopWindow window;
      window.local = first->window;
      BringForward(&window);
    }
  });
  if (!listening)
    instanceServer_.reset();
}

TopWindow* QtUi::FindWindowByTitle(const char16_t* title) {
  std::u16string wanted = title == nullptr ? std::u16string() : std::u16string(title);
  auto found = std::make_unique<TopWindow>();
  for (Page* page : openPages_) {
    if (page->owner == nullptr && page->title == wanted)
      found->local = page->window;
  }
  for (const auto& shellWindow : shellWindows_) {
    if (!found->local && shellWindow->window &&
        shellWindow->window->windowTitle() == QString::fromStdU16String(wanted)) {
      found->local = shellWindow->window;
    }
  }
  if (!found->local && !keepToItself_)
    found->remote = LocalWindowServer::Connect(wanted);
  if (!found->local && !found->remote)
    return nullptr;
  foundWindows_.push_back(std::move(found));
  return foundWindows_.back().get();
}

TopWindow* QtUi::FindWindowByClass(const char16_t* className) {
  std::u16string wanted = className == nullptr ? std::u16string() : std::u16string(className);
  for (const auto& shellWindow : shellWindows_) {
    if (shellWindow->window && SameTextIgnoringCase(shellWindow->className, wanted)) {
      auto found = std::make_unique<TopWindow>();
      found->local = shellWindow->window;
      foundWindows_.push_back(std::move(found));
      return foundWindows_.back().get();
    }
  }
  return nullptr;
}

void QtUi::RegisterShellWindow(QWidget* window, const std::u16string& className) {
  auto entry = std::make_unique<ShellWindow>();
  entry->window = window;
  entry->className = className;
  shellWindows_.push_back(std::move(entry));
}

void QtUi::BringForward(TopWindow* window) {
  if (window == nullptr)
    return;
  if (window->remote) {
    LocalWindowServer::AskToRaise(*window->remote);
    return;
  }
  QWidget* widget = window->local;
  if (widget == nullptr)
    return;
  widget->show();
  if (widget->isMinimized())
    widget->showNormal();
  widget->raise();
  widget->activateWindow();
  // The windows it owns stay above it, in the order they were opened.
  for (Page* page : openPages_) {
    for (Page* owner = page->owner; owner != nullptr; owner = owner->owner) {
      if (owner->window == widget) {
        page->window->raise();
        page->window->activateWindow();
        break;
      }
    }
  }
}

bool QtUi::StartProgram(const char16_t* program, const char16_t* commandLine) {
  std::u16string deviceProgram = program == nullptr ? std::u16string() : program;
  std::string hostProgram;
  for (const auto& [name, host] : hostPrograms_.programs) {
    if (SameTextIgnoringCase(name, deviceProgram))
      hostProgram = host;
  }
  std::optional<std::string> path;
  if (hostPrograms_.hostPath && commandLine != nullptr)
    path = hostPrograms_.hostPath(commandLine);
  if (hostProgram.empty() || !path) {
    lastError_ = ENOENT;
    return false;
  }
  int error = StartDetachedProcess(hostProgram, {*path});
  if (error != 0) {
    lastError_ = static_cast<std::uint32_t>(error);
    return false;
  }
  return true;
}

}  // namespace kovra
