// The window services over Qt: the screen and its zoom, the shell's keys, and the modal runs of the
// pages.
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
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/ui/local_window_server.h"
#include "platform/ui/page_parts.h"
#include "platform/ui/zoom_style.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {
namespace {

// The device shell's keys are keys of the whole page window: they act whatever control has the
// focus, before the control sees them.
class ShellKeyFilter final : public QObject {
 public:
  explicit ShellKeyFilter(QtUi* ui) : ui_(ui) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // The drop test comes first, so the shell's own keys are swallowed too while input is being
    // dropped. Returning true ends the event here and the control never sees it.
    if (ui_->DroppingInput() && IsUserInput(event->type()))
      return true;
    if (event->type() != QEvent::KeyPress)
      return false;
    return ui_->OnShellKey(receiver, *static_cast<QKeyEvent*>(event));
  }

  // Only input events count. Paints, timers and posted calls that arrive while input is dropped
  // still reach their receivers. ShortcutOverride is in the list because Qt sends it ahead of the
  // key press to ask the focused widget about a shortcut.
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
  QtUi* ui_;
};

// The style of the pages, whatever the desktop's: one that Qt always has.
const QString kPageStyle = QStringLiteral("Fusion");

}  // namespace

// A QApplication must exist already: its font and style name are read here, before any zoom
// changes them, and later zooms are computed from these values rather than from the zoomed ones.
QtUi::QtUi(std::span<const std::uint8_t> resources, int screenWidth, int screenHeight)
    : resources_(resources),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      baseFont_(QApplication::font()),
      baseStyle_(QApplication::style()->name()),
      pageStyle_(std::make_unique<ZoomStyle>(QStyleFactory::create(kPageStyle), 1.0)),
      queue_(std::make_unique<QObject>()) {
  // The pages end the program through their own close sequence, never by the last window
  // closing.
  QApplication::setQuitOnLastWindowClosed(false);
  shellKeys_ = std::make_unique<ShellKeyFilter>(this);
  // Installed on the application rather than on a page, so that it sees the events of every
  // widget, including those of pages opened later. Destroying the filter object removes it again.
  QApplication::instance()->installEventFilter(shellKeys_.get());
}

QtUi::~QtUi() {
  // The desktop's font and style were zoomed with the screen: give them back as they were.
  if (zoom_ != 1.0) {
    QApplication::setFont(baseFont_);
    QApplication::setStyle(baseStyle_);
  }
}

std::span<const std::uint8_t> QtUi::LoadResource(ResourceType type, std::uint16_t id) {
  return resources_.Find(static_cast<std::uint16_t>(type), id);
}

// When no string has this id, the result is false and `out` is left untouched.
bool QtUi::LoadString(std::uint16_t id, char16_t* out, std::size_t units) {
  std::u16string text;
  if (!resources_.FindString(id, text))
    return false;
  CopyOut(QString::fromStdU16String(text), out, units);
  return true;
}

// Device pixels, without the zoom; ScreenPixels gives the size on the desktop.
void QtUi::GetScreenSize(int& width, int& height) {
  width = screenWidth_;
  height = screenHeight_;
}

void QtUi::SetScreenSize(int width, int height) {
  // At least 1 each way, since LargestZoom divides by both.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
  // A turned screen may not fit the desktop at the zoom the other way round did.
  if (zoom_ > LargestZoom())
    SetZoom(LargestZoom());
  QSize screen(screenWidth_, screenHeight_);
  // The loops run over a copy, because a handler called below may open a page, and RunModalPage
  // then adds to and erases from openPages_.
  std::vector<Page*> pages = openPages_;
  // While this is set, Resizing() tells that a resize comes from here and not from the user.
  resizing_ = true;
  for (Page* page : pages) {
    if (page->window->size() != ScreenPixels())
      page->window->resize(ScreenPixels());
  }
  resizing_ = false;
  ResizeScreenWindows();
  for (Page* page : pages) {
    // The size last told to a page is kept with it, so a call that leaves the screen size
    // unchanged sends no second size message.
    if (page->deliveredSize == screen)
      continue;
    // Noted before the handler runs, so that a nested call with the same size does not tell the
    // page again.
    page->deliveredSize = screen;
    page->handler->OnSize(*page);
  }
}

void QtUi::Rotate() {
  SetScreenSize(screenHeight_, screenWidth_);
}

void QtUi::PageResizedByUser(int width, int height) {
  // Back from desktop to device pixels. Rounding makes this the exact reverse of ScreenPixels, as
  // the zoom is never below 1: at 2.25, 241 device pixels make a window 542 wide, and 542 / 2.25 =
  // 240.9 gives 241 again, so nothing is resized for a window that already fits.
  int deviceWidth = static_cast<int>(std::lround(width / zoom_));
  int deviceHeight = static_cast<int>(std::lround(height / zoom_));
  if (deviceWidth != screenWidth_ || deviceHeight != screenHeight_)
    SetScreenSize(deviceWidth, deviceHeight);
}

double QtUi::LargestZoom() const {
  QRect area;
  QMargins frame;
  if (desktopArea_) {
    area = *desktopArea_;
  } else {
    // The outermost page stands for all of them when choosing the desktop screen and measuring the
    // frame.
    QWidget* first = openPages_.empty() ? nullptr : openPages_.front()->window;
    QScreen* screen = first != nullptr ? first->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
      return kMaxZoom;
    area = screen->availableGeometry();
    // The frame is only measured on a visible window; until then the margins stay zero and the
    // whole available area counts.
    if (first != nullptr && first->isVisible()) {
      const QRect outer = first->frameGeometry();
      const QRect inner = first->geometry();
      frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
  }
  const double across =
      static_cast<double>(area.width() - frame.left() - frame.right()) / screenWidth_;
  const double down =
      static_cast<double>(area.height() - frame.top() - frame.bottom()) / screenHeight_;
  // In quarter steps, so that a zoom the keys cannot reach stays a round figure.
  const double fits = std::floor(std::min(across, down) * 4) / 4;
  return std::clamp(fits, kMinZoom, kMaxZoom);
}

void QtUi::FollowScreen(QWidget* window) {
  // Forgets windows that were destroyed, whose QPointer has become null, and any earlier entry of
  // this window, so that each window is listed once.
  screenWindows_.erase(
      std::remove_if(screenWindows_.begin(), screenWindows_.end(),
                     [&](const QPointer<QWidget>& known) { return !known || known == window; }),
      screenWindows_.end());
  screenWindows_.emplace_back(window);
  window->resize(ScreenPixels());
}

void QtUi::ResizeScreenWindows() {
  for (const QPointer<QWidget>& window : screenWindows_) {
    if (window && window->size() != ScreenPixels())
      window->resize(ScreenPixels());
  }
}

void QtUi::NoteZoomLimit() {
  // The note is kept even when no visible page can show it, so ZoomNote() can still be asked for
  // it.
  zoomNote_ = QStringLiteral("The screen is as large as the desktop holds: zoom %1x.")
                  .arg(QString::number(zoom_));
  Page* top = TopPage();
  if (top != nullptr && top->window->isVisible())
    QToolTip::showText(top->strip->mapToGlobal(top->strip->rect().bottomLeft()), zoomNote_,
                       top->strip);
}

bool QtUi::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  // Whether the zoom fits is recorded before it is reduced. If 3.0 is asked and 2.75 is the
  // largest, the zoom becomes 2.75 and the result is false.
  const bool whole = zoom <= LargestZoom();
  zoom = std::min(zoom, LargestZoom());
  if (zoom == zoom_)
    return whole;
  // Column widths are scaled by the ratio of new to old zoom, as no width at 1x is kept for them:
  // going from 1.0 to 1.5 turns a column of 100 into 150.
  double change = zoom / zoom_;
  zoom_ = zoom;
  QApplication::setFont(Zoomed(baseFont_));
  QStyle* base = QStyleFactory::create(baseStyle_);
  if (zoom_ == 1.0 || base == nullptr) {
    QApplication::setStyle(base != nullptr ? base : QStyleFactory::create(baseStyle_));
  } else {
    QApplication::setStyle(new ZoomStyle(base, zoom_));
  }
  // The pages take their new style before the old one goes.
  std::unique_ptr<QStyle> oldPageStyle = std::move(pageStyle_);
  // Replaced before ApplyZoom runs below, which takes the calendar's icon size from this style.
  pageStyle_ = std::make_unique<ZoomStyle>(QStyleFactory::create(kPageStyle), zoom_);
  std::vector<Page*> pages = openPages_;
  for (Page* page : pages)
    UsePageStyle(page->window);
  // Fonts, strip and bar heights and column widths change before the window takes its new size;
  // the pages are told only once all windows have been resized.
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

QSize QtUi::ScreenPixels() const {
  return {static_cast<int>(std::lround(screenWidth_ * zoom_)),
          static_cast<int>(std::lround(screenHeight_ * zoom_))};
}

std::pair<int, int> QtUi::ChromeHeights(const Page& page) const {
  // With a font 16 pixels high at 1x, the padding is 4, so the strip is 16 + 8 = 24 high and the
  // menu bar 16 + 12 = 28.
  QFontMetrics metrics(Zoomed(page.templateFont));
  int padding = static_cast<int>(std::lround(4 * zoom_));
  return {metrics.height() + 2 * padding, metrics.height() + 3 * padding};
}

QFont QtUi::Zoomed(const QFont& font) const {
  QFont zoomed(font);
  // A QFont has its size either in points or in pixels and gives -1 for the other, so the unit it
  // was set in is the one scaled.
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
  // Images are set again on their controls because the zoom they were last set at may have
  // changed.
  for (auto& control : page.controls) {
    if (control->icon != nullptr)
      SetControlIcon(control.get(), control->icon);
    else if (control->bitmap != nullptr)
      SetControlBitmap(control.get(), control->bitmap);
  }
  // The calendar's navigation keeps the font and icon size it was made with: give it the
  // zoomed ones.
  for (auto* calendar : page.window->findChildren<QCalendarWidget*>()) {
    for (auto* part : calendar->findChildren<QWidget*>()) {
      // These are the names Qt gives the parts of the calendar's navigation bar; the rest of the
      // calendar is left alone.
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

bool QtUi::OnShellKey(QObject* receiver, const QKeyEvent& key) {
  auto* widget = qobject_cast<QWidget*>(receiver);
  // Ctrl without Alt: some platforms report AltGr as Ctrl+Alt, and characters typed that way must
  // reach the control. The filter also passes on objects that are not widgets, which are turned
  // away here.
  if (widget == nullptr || (key.modifiers() & Qt::ControlModifier) == 0 ||
      (key.modifiers() & Qt::AltModifier) != 0) {
    return false;
  }
  // The keys work in page windows and in windows given to FollowScreen. Elsewhere, as in a message
  // box, they go on to the control.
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
    case Qt::Key_L:
      OpenCallLog();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      // From 2.5 the key asks for 3.0; if only 2.75 fits, the screen still grows to 2.75 and the
      // note appears.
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
      return false;
  }
}

void QtUi::UsePageStyle(QWidget* root) const {
  if (root == nullptr)
    return;
  // QWidget::setStyle neither takes ownership nor reaches child widgets. So pageStyle_ must
  // outlive its use by the widgets, and each child is set by itself.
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

std::intptr_t QtUi::RunModalPage(std::uint16_t templateId, Page* owner, PageHandler& handler) {
  // Once a quit is posted no further page opens; the caller gets the quit code as the result.
  if (quitCode_)
    return *quitCode_;
  // Declared before the window, which holds a pointer to it, so that the page is destroyed last,
  // also when BuildPage fails.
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
  // Listed before OnInit, so that TopPage, turns and zooms already include the page while it sets
  // itself up.
  openPages_.push_back(page.get());
  if (owner == nullptr && !keepToItself_)
    ListenAsRunningInstance(page->title);

  handler.OnInit(*page);
  // OnInit may end the page or post a quit. No event loop is running yet that either could stop,
  // so exec must not be entered then.
  if (!page->ended && !quitCode_) {
    page->running = true;
    page->window->exec();
    page->running = false;
  }

  openPages_.erase(std::find(openPages_.begin(), openPages_.end(), page.get()));
  // A result given to EndPage wins over a quit code; a window closed by neither gives 0. This is
  // read before the quit code is cleared below.
  std::intptr_t result = page->ended ? page->result : quitCode_.value_or(0);
  if (owner == nullptr)
    instanceServer_.reset();
  // The quit code stays until the outermost page is gone, so that each enclosing run on the way
  // out sees it too.
  if (openPages_.empty())
    quitCode_.reset();
  window.reset();
  return result;
}

void QtUi::EndPage(Page& page, std::intptr_t result) {
  page.ended = true;
  // Kept in the page because done() takes only an int; RunModalPage returns this full value.
  // Before exec starts, recording it is all that happens.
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
  // Set at once, while the closing is queued: from here on RunModalPage opens nothing new, and the
  // handler that asked can finish first.
  quitCode_ = code;
  // A run that ends before the request is handled (its page ended with a result) takes the
  // request with it: a stale request must not end the pages of a later run.
  QMetaObject::invokeMethod(
      queue_.get(),
      [this, request = quitRequest_] {
        if (request != quitRequest_ || !quitCode_)
          return;
        // Innermost page first, since the modal loops are nested. The 0 given to done() is not the
        // result; RunModalPage takes that from quitCode_.
        for (auto it = openPages_.rbegin(); it != openPages_.rend(); ++it) {
          if ((*it)->running)
            (*it)->window->done(0);
        }
      },
      Qt::QueuedConnection);
}

void QtUi::Repaint(Page& page) {
  // Tells RunHandler that the page was busy during this handler.
  page.repainted = true;
  for (auto& control : page.controls) {
    // Item views put off their layout until the event loop runs, which it does not while the page
    // works; without this, rows just added would be missing from the repaint.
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
  RunHandler(page, [&] { page.handler->OnCommand(page, command); });
}

void QtUi::DeliverNotification(Page& page, const Notification& notification) {
  RunHandler(page, [&] { page.handler->OnNotify(page, notification); });
}

void QtUi::RunHandler(Page& page, const std::function<void()>& handler) {
  // Saved and restored so that a handler nested in another one on the same page does not pass its
  // repaint on to the outer one.
  const bool outer = page.repainted;
  page.repainted = false;
  handler();
  const bool worked = page.repainted;
  page.repainted = outer;
  // A handler that runs from the processEvents call below stops here, so that dropping is not
  // started twice.
  if (!worked || droppingInput_)
    return;
  // The clicks and keys the window system queued while the page worked reach it now, to be
  // dropped.
  droppingInput_ = true;
  QCoreApplication::processEvents();
  droppingInput_ = false;
  // The page may have ended in its handler or during the events just processed; the focus no
  // longer matters then.
  if (page.ended)
    return;
  Control* list = nullptr;
  Control* edit = nullptr;
  // Picks the first list view and the first edit box in the page's control order.
  for (auto& control : page.controls) {
    if (control->kind == ControlKind::kListView && list == nullptr)
      list = control.get();
    if (control->kind == ControlKind::kEdit && edit == nullptr)
      edit = control.get();
  }
  auto* rows = list == nullptr ? nullptr : qobject_cast<QTreeWidget*>(list->widget);
  // An empty or disabled list is passed over, and the focus goes to the edit box if that is
  // enabled; otherwise it stays where it is.
  if (rows != nullptr && rows->topLevelItemCount() > 0 && rows->isEnabled()) {
    rows->setFocus(Qt::OtherFocusReason);
  } else if (edit != nullptr && edit->widget->isEnabled()) {
    edit->widget->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace kovra
