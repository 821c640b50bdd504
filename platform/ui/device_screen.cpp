/*
 * Keeps the pages of a device's screen at one size and one zoom on the desktop, and passes them
 * their commands, notifications and shell keys. width_ and height_ count device pixels;
 * ScreenPixels multiplies them by zoom_ to get the window size. A change of size or zoom first
 * resizes the page windows and those that follow the screen, then calls OnSize on the pages.
 * RunHandler runs the page handlers and may switch on the dropping of input; the application-wide
 * key filter obeys that switch and otherwise offers key presses to OnShellKey.
 */
#include "platform/ui/device_screen.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

#include "platform/ui/page_parts.h"
#include "platform/ui/zoom_style.h"

namespace kovra {
namespace {

// The device shell's keys are keys of the whole page window: they act whatever control has the
// focus, before the control sees them.
class ShellKeyFilter final : public QObject {
 public:
  explicit ShellKeyFilter(DeviceScreen* screen) : screen_(screen) {}

 protected:
  // Returning true ends the event here, before its receiver sees it. Events other than user input
  // pass even while input is dropped, so painting and timers go on.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (screen_->DroppingInput() && IsUserInput(event->type()))
      return true;
    if (event->type() != QEvent::KeyPress)
      return false;
    return screen_->OnShellKey(receiver, *static_cast<QKeyEvent*>(event));
  }

  static bool IsUserInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }

 private:
  DeviceScreen* screen_;
};

// The style of the pages, whatever the desktop's: one that Qt always has.
const QString kPageStyle = QStringLiteral("Fusion");

// Gives value * multiplier / divisor rounded to the nearest, halves away from zero: 5 * 3 / 2 is
// (15 + 1) / 2 = 8, and -5 * 3 / 2 is -8. The product is taken in 64 bits so that it cannot
// overflow; the divisor must be positive.
int MulDiv(int value, int multiplier, int divisor) {
  long long product = static_cast<long long>(value) * multiplier;
  long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

}  // namespace

// The application must exist by now: its font and style name are read here, before any zoom, as
// the base that later zooms start from and the destructor gives back.
DeviceScreen::DeviceScreen(int width, int height)
    : width_(width),
      height_(height),
      baseFont_(QApplication::font()),
      baseStyle_(QApplication::style()->name()),
      pageStyle_(std::make_unique<ZoomStyle>(QStyleFactory::create(kPageStyle), 1.0)),
      keyFilter_(std::make_unique<ShellKeyFilter>(this)) {
  // The pages end the program through their own close sequence, never by the last window
  // closing.
  QApplication::setQuitOnLastWindowClosed(false);
  // The application does not own the filter; Qt takes it off the list when keyFilter_ is
  // destroyed.
  QApplication::instance()->installEventFilter(keyFilter_.get());
}

DeviceScreen::~DeviceScreen() {
  // The desktop's font and style were zoomed with the screen: give them back as they were.
  if (zoom_ != 1.0) {
    QApplication::setFont(baseFont_);
    QApplication::setStyle(baseStyle_);
  }
}

void DeviceScreen::SetSize(int width, int height) {
  // At least 1 each way, because LargestZoom divides by both.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // A turned screen may not fit the desktop at the zoom the other way round did.
  if (zoom_ > LargestZoom())
    SetZoom(LargestZoom());
  QSize screen(width_, height_);
  // A copy, so that a page opened or closed by a handler does not upset the loops over openPages_.
  std::vector<Page*> pages = openPages_;
  resizing_ = true;
  for (Page* page : pages) {
    if (page->window->size() != ScreenPixels())
      page->window->resize(ScreenPixels());
  }
  resizing_ = false;
  ResizeScreenWindows();
  for (Page* page : pages) {
    // deliveredSize is in device pixels: a page that was already told this size is not laid out
    // again.
    if (page->deliveredSize == screen)
      continue;
    page->deliveredSize = screen;
    page->handler->OnSize(*page);
  }
}

void DeviceScreen::Rotate() {
  SetSize(height_, width_);
}

// Turns window pixels back into device pixels, rounded to whole ones. At zoom 1.5 a window 361
// pixels wide gives 240.67, so 241, and SetSize then makes the window 362 wide. A drag that rounds
// to the present size changes nothing.
void DeviceScreen::PageResizedByUser(int width, int height) {
  int deviceWidth = static_cast<int>(std::lround(width / zoom_));
  int deviceHeight = static_cast<int>(std::lround(height / zoom_));
  if (deviceWidth != width_ || deviceHeight != height_)
    SetSize(deviceWidth, deviceHeight);
}

// The largest zoom at which the whole screen, with its window frame, fits the desktop. For an area
// of 1920 by 1040 and a screen of 480 by 800 without a frame, 4.0 fits across and 1.3 down, which
// gives 1.25. The result is never below kMinZoom, even where the screen does not fit at that zoom.
// A set desktopArea_ is used as it is, with no frame taken off.
double DeviceScreen::LargestZoom() const {
  QRect area;
  QMargins frame;
  if (desktopArea_) {
    area = *desktopArea_;
  } else {
    QWidget* first = openPages_.empty() ? nullptr : openPages_.front()->window;
    QScreen* screen = first != nullptr ? first->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
      return kMaxZoom;
    area = screen->availableGeometry();
    // The frame can be measured only on a window that is shown; until then it counts as nothing.
    if (first != nullptr && first->isVisible()) {
      const QRect outer = first->frameGeometry();
      const QRect inner = first->geometry();
      frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
  }
  const double across = static_cast<double>(area.width() - frame.left() - frame.right()) / width_;
  const double down = static_cast<double>(area.height() - frame.top() - frame.bottom()) / height_;
  // In quarter steps, so that a zoom the keys cannot reach stays a round figure.
  const double fits = std::floor(std::min(across, down) * 4) / 4;
  return std::clamp(fits, kMinZoom, kMaxZoom);
}

// Lists each window once, and drops those destroyed since: their QPointer has become null.
void DeviceScreen::FollowScreen(QWidget* window) {
  screenWindows_.erase(
      std::remove_if(screenWindows_.begin(), screenWindows_.end(),
                     [&](const QPointer<QWidget>& known) { return !known || known == window; }),
      screenWindows_.end());
  screenWindows_.emplace_back(window);
  window->resize(ScreenPixels());
}

void DeviceScreen::ResizeScreenWindows() {
  for (const QPointer<QWidget>& window : screenWindows_) {
    if (window && window->size() != ScreenPixels())
      window->resize(ScreenPixels());
  }
}

void DeviceScreen::NoteZoomLimit() {
  zoomNote_ = QStringLiteral("The screen is as large as the desktop holds: zoom %1x.")
                  .arg(QString::number(zoom_));
  Page* top = TopPage();
  if (top != nullptr && top->window->isVisible())
    QToolTip::showText(top->strip->mapToGlobal(top->strip->rect().bottomLeft()), zoomNote_,
                       top->strip);
}

// Applies the zoom, cut to what the desktop holds, and returns false when it had to cut. With a
// largest zoom of 1.25, asking for 1.5 sets 1.25 and returns false; asking again returns false
// without laying anything out. A request above kMaxZoom is clamped first, and that alone does not
// count as a cut.
bool DeviceScreen::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  const bool whole = zoom <= LargestZoom();
  zoom = std::min(zoom, LargestZoom());
  if (zoom == zoom_)
    return whole;
  // Column widths are scaled from their present values, so they need the ratio and not the zoom
  // itself: from 1.5 to 2 a column of 90 pixels becomes 120.
  double change = zoom / zoom_;
  zoom_ = zoom;
  QApplication::setFont(Zoomed(baseFont_));
  // Made anew from its name at each zoom, since QApplication owns the style it is given and
  // deletes the one it replaces.
  QStyle* base = QStyleFactory::create(baseStyle_);
  if (zoom_ == 1.0 || base == nullptr) {
    QApplication::setStyle(base != nullptr ? base : QStyleFactory::create(baseStyle_));
  } else {
    QApplication::setStyle(new ZoomStyle(base, zoom_));
  }
  // The pages take their new style before the old one goes.
  std::unique_ptr<QStyle> oldPageStyle = std::move(pageStyle_);
  pageStyle_ = std::make_unique<ZoomStyle>(QStyleFactory::create(kPageStyle), zoom_);
  std::vector<Page*> pages = openPages_;
  for (Page* page : pages)
    UsePageStyle(page->window);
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
  ResizeScreenWindows();
  // The device's screen keeps its size: each page lays itself out again as after a turn, at
  // the new scale.
  for (Page* page : pages)
    page->handler->OnSize(*page);
  return whole;
}

QSize DeviceScreen::ScreenPixels() const {
  return {static_cast<int>(std::lround(width_ * zoom_)),
          static_cast<int>(std::lround(height_ * zoom_))};
}

// The heights of the strip and the menu bar, in window pixels. With a zoomed text height of 24 at
// zoom 1.5 the padding is 6, which gives 36 and 42. ApplyZoom sets these heights and
// DialogUnitsToPixels takes them off the screen, so both must get them from here.
std::pair<int, int> DeviceScreen::ChromeHeights(const Page& page) const {
  QFontMetrics metrics(Zoomed(page.templateFont));
  int padding = static_cast<int>(std::lround(4 * zoom_));
  return {metrics.height() + 2 * padding, metrics.height() + 3 * padding};
}

// Scales the template's units to the area that the strip and the bar leave free; both are taken
// off even when the page has no menu bar. With 160 units across 240 pixels, x = 7 gives 10.5,
// rounded to 11. When no area is left, rect stays as it was. The template's units must not be
// zero.
bool DeviceScreen::DialogUnitsToPixels(const Page& page, PageRect& rect) const {
  const QSize screen = ScreenPixels();
  const auto [strip, bar] = ChromeHeights(page);
  const QSize client(screen.width(), screen.height() - strip - bar);
  if (client.width() <= 0 || client.height() <= 0)
    return false;
  rect.x = MulDiv(rect.x, client.width(), page.templateUnits.width());
  rect.width = MulDiv(rect.width, client.width(), page.templateUnits.width());
  rect.y = MulDiv(rect.y, client.height(), page.templateUnits.height());
  rect.height = MulDiv(rect.height, client.height(), page.templateUnits.height());
  return true;
}

// Expects an unzoomed font: zoom_ is the whole factor, so a font that was already zoomed would
// grow twice. A QFont has its size either in points or in pixels, and the unset one reads as -1.
QFont DeviceScreen::Zoomed(const QFont& font) const {
  QFont zoomed(font);
  if (font.pointSizeF() > 0) {
    zoomed.setPointSizeF(font.pointSizeF() * zoom_);
  } else if (font.pixelSize() > 0) {
    zoomed.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * zoom_)));
  }
  return zoomed;
}

// Everything is worked out from the unzoomed fonts and pixmaps, so repeated zooms do not add up.
// SetZoom must have replaced pageStyle_ before this runs, since the calendar's icon size is read
// from it.
void DeviceScreen::ApplyZoom(Page& page) const {
  QFont font = Zoomed(page.templateFont);
  page.window->setFont(font);
  QFont bold = font;
  bold.setBold(true);
  page.caption->setFont(bold);
  for (auto& control : page.controls) {
    if (control->icon != nullptr)
      ShowImage(*control, &control->icon->pixmap, zoom_);
    else if (control->bitmap != nullptr)
      ShowImage(*control, &control->bitmap->pixmap, zoom_);
  }
  // The calendar's navigation keeps the font and icon size it was made with: give it the
  // zoomed ones.
  for (auto* calendar : page.window->findChildren<QCalendarWidget*>()) {
    for (auto* part : calendar->findChildren<QWidget*>()) {
      if (!part->objectName().startsWith(QStringLiteral("qt_calendar_")))
        continue;
      QFont partFont = Zoomed(baseFont_);
      partFont.setBold(part->font().bold());
      part->setFont(partFont);
      if (auto* button = qobject_cast<QToolButton*>(part)) {
        const int side = pageStyle_->pixelMetric(QStyle::PM_SmallIconSize);
        button->setIconSize(QSize(side, side));
      }
    }
  }
  auto [strip, bar] = ChromeHeights(page);
  page.strip->setFixedHeight(strip);
  if (page.menuBar)
    page.menuBar->widget->setFixedHeight(bar);
}

void DeviceScreen::UsePageStyle(QWidget* root) const {
  if (root == nullptr)
    return;
  // Qt does not hand a widget's style on to its children, so each descendant is given it too.
  root->setStyle(pageStyle_.get());
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    // The windows of the device's applications over the page follow the desktop's style.
    QWidget* window = widget->window();
    if (window != root->window() && window->windowType() == Qt::Window)
      continue;
    if (widget->style() != pageStyle_.get())
      widget->setStyle(pageStyle_.get());
  }
}

void DeviceScreen::OpenPage(Page& page) {
  openPages_.push_back(&page);
  if (page.owner == nullptr && outermostOpened_)
    outermostOpened_(page);
}

// The page must be open, since erase may not be given the end that find returns for an unknown
// one. It need not be the top page.
void DeviceScreen::ClosePage(Page& page) {
  openPages_.erase(std::find(openPages_.begin(), openPages_.end(), &page));
  if (page.owner == nullptr && outermostClosed_)
    outermostClosed_();
}

Page* DeviceScreen::TopPage() const {
  return openPages_.empty() ? nullptr : openPages_.back();
}

QWidget* DeviceScreen::TopPageWindow() const {
  Page* top = TopPage();
  return top == nullptr ? nullptr : top->window;
}

void DeviceScreen::WatchOutermostPage(std::function<void(const Page&)> opened,
                                      std::function<void()> closed) {
  outermostOpened_ = std::move(opened);
  outermostClosed_ = std::move(closed);
}

void DeviceScreen::DeliverCommand(Page& page, std::int32_t command) {
  RunHandler(page, [&] { page.handler->OnCommand(page, command); });
}

void DeviceScreen::DeliverNotification(Page& page, const Notification& notification) {
  RunHandler(page, [&] { page.handler->OnNotify(page, notification); });
}

// Runs a handler and, if the page was repainted meanwhile, discards the input that piled up and
// sets the focus again. The page must outlive the call even when the handler ends it, as its
// fields are read afterwards.
void DeviceScreen::RunHandler(Page& page, const std::function<void()>& handler) {
  const bool outer = page.repainted;
  page.repainted = false;
  handler();
  const bool worked = page.repainted;
  // Put back for a handler that this one ran inside, so that each answers for its own repaints
  // alone.
  page.repainted = outer;
  if (!worked || droppingInput_)
    return;
  // The clicks and keys the window system queued while the page worked reach it now, to be
  // dropped.
  droppingInput_ = true;
  QCoreApplication::processEvents();
  droppingInput_ = false;
  if (page.ended)
    return;
  Control* list = nullptr;
  Control* edit = nullptr;
  for (auto& control : page.controls) {
    if (control->kind == ControlKind::kListView && list == nullptr)
      list = control.get();
    if (control->kind == ControlKind::kEdit && edit == nullptr)
      edit = control.get();
  }
  auto* rows = list == nullptr ? nullptr : qobject_cast<QTreeWidget*>(list->widget);
  // An empty or disabled list is passed over for the first edit field; when neither can take it,
  // the focus stays where it is.
  if (rows != nullptr && rows->topLevelItemCount() > 0 && rows->isEnabled()) {
    rows->setFocus(Qt::OtherFocusReason);
  } else if (edit != nullptr && edit->widget->isEnabled()) {
    edit->widget->setFocus(Qt::OtherFocusReason);
  }
}

// An empty action removes the key. OnShellKey tries its own keys first, so an action set for R,
// plus, equals, minus or 0 is not reached.
void DeviceScreen::SetShellKey(int key, std::function<void()> action) {
  if (action)
    shellKeys_[key] = std::move(action);
  else
    shellKeys_.erase(key);
}

// Takes keys pressed with Ctrl and without Alt, in a page's window or one that follows the screen;
// in other windows they go on to the control. Shift is let through, as many keyboards need it for
// plus.
bool DeviceScreen::OnShellKey(QObject* receiver, const QKeyEvent& key) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr || (key.modifiers() & Qt::ControlModifier) == 0 ||
      (key.modifiers() & Qt::AltModifier) != 0) {
    return false;
  }
  bool onPage = std::any_of(openPages_.begin(), openPages_.end(),
                            [&](Page* page) { return page->window == widget->window(); }) ||
                std::any_of(screenWindows_.begin(), screenWindows_.end(),
                            [&](const QPointer<QWidget>& window) {
                              return window && window == widget->window();
                            });
  if (!onPage)
    return false;
  switch (key.key()) {
    case Qt::Key_R:
      Rotate();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      if (SetZoom(zoom_ + kZoomStep)) {
        zoomNote_.clear();
      } else {
        NoteZoomLimit();
      }
      return true;
    case Qt::Key_Minus:
      zoomNote_.clear();
      SetZoom(zoom_ - kZoomStep);
      return true;
    case Qt::Key_0:
      zoomNote_.clear();
      SetZoom(kMinZoom);
      return true;
    default:
      break;
  }
  auto added = shellKeys_.find(key.key());
  if (added == shellKeys_.end())
    return false;
  // A copy: the action may take its own key away.
  std::function<void()> action = added->second;
  action();
  return true;
}

}  // namespace kovra
