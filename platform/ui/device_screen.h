#pragma once
// The device screen that the window services and the shell share: its size in device pixels,
// the zoom it is drawn at on the desktop, the pages open on it and the windows that cover it,
// the pages' style, the input that reaches the pages and the shell's keys on them. The screen
// is the page window: resizing a page, or the rotate shortcut Ctrl+R (which swaps width and
// height), turns the device, and every open page follows through its size message. A zoom
// draws the whole screen larger on the desktop while the pages keep the device's own pixel
// geometry: a template fills the screen the same way at every zoom.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "platform/window_services.h"

class QKeyEvent;
class QObject;
class QStyle;
class QWidget;

namespace kovra {

class DeviceScreen {
 public:
  DeviceScreen(int width, int height);
  ~DeviceScreen();
  DeviceScreen(const DeviceScreen&) = delete;
  DeviceScreen& operator=(const DeviceScreen&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Turns the device: the screen takes the new size and every open page follows.
  void SetSize(int width, int height);
  void Rotate();
  // The user resized a page window to this many desktop pixels.
  void PageResizedByUser(int width, int height);
  // True while the screen itself resizes the page windows.
  bool Resizing() const { return resizing_; }

  // Draws the device screen `zoom` times larger (kMinZoom to kMaxZoom, and no larger than the
  // desktop area holds: the largest zoom that fits instead); the screen keeps its size in
  // device pixels, so no page changes its layout. Gives false when the zoom had to be made
  // smaller than asked.
  static constexpr double kMinZoom = 1.0;
  static constexpr double kMaxZoom = 4.0;
  static constexpr double kZoomStep = 0.5;
  bool SetZoom(double zoom);
  double Zoom() const { return zoom_; }
  // The largest zoom at which the screen, with the desktop's frame around the page window,
  // fits the desktop area; never below kMinZoom.
  double LargestZoom() const;
  // The desktop area the zoomed screen must fit in; by default the available area of the
  // desktop screen the pages stand on. For a desktop without a real screen (offscreen).
  void SetDesktopArea(QRect area) { desktopArea_ = area; }
  // What the zoom keys said when they could not zoom further; empty when they could.
  const QString& ZoomNote() const { return zoomNote_; }

  // The device screen in desktop pixels: its size times the zoom.
  QSize ScreenPixels() const;
  // A font as large as the zoom draws it.
  QFont Zoomed(const QFont& font) const;
  // The desktop's font at 1x: the font of a template that names none.
  const QFont& BaseFont() const { return baseFont_; }
  // Heights of a page's title strip and menu bar in desktop pixels.
  std::pair<int, int> ChromeHeights(const Page& page) const;
  // Converts a rectangle of the page's template from dialog units to pixels of its client
  // area, the screen less the title strip and the menu bar. False when no area is left.
  bool DialogUnitsToPixels(const Page& page, PageRect& rect) const;
  // Gives the page its fonts and images, and the strip and bar their heights, for the zoom.
  void ApplyZoom(Page& page) const;

  // Gives a page's window and every widget in it (pop-ups too) the pages' own style: the pages
  // keep their template's rectangles whatever style the desktop gives the rest of the
  // program, so their controls are drawn by one compact style that fits those rectangles.
  void UsePageStyle(QWidget* root) const;

  // A window of the device shell that covers the screen: it takes the screen's size now and
  // whenever the device turns or zooms, and the shell's keys act on it as on a page.
  void FollowScreen(QWidget* window);

  // The pages open on the screen, the innermost last. A page opens once it is built and
  // closes when its modal run ends; the watchers of the outermost page (the program's own
  // window) learn of it.
  void OpenPage(Page& page);
  void ClosePage(Page& page);
  const std::vector<Page*>& OpenPages() const { return openPages_; }
  // The innermost open page and its window; null when none.
  Page* TopPage() const;
  QWidget* TopPageWindow() const;
  void WatchOutermostPage(std::function<void(const Page&)> opened, std::function<void()> closed);

  // Runs a page's handler for a command or a control's notification. When the page worked on
  // its own thread meanwhile (it repainted itself to show that it did), the input the user
  // made at the page in that time is dropped rather than played afterwards, and the focus
  // goes to the page's result list when it has rows (else to where the user types).
  void DeliverCommand(Page& page, std::int32_t command);
  void DeliverNotification(Page& page, const Notification& notification);
  // True while the input queued during a page's work is being dropped.
  bool DroppingInput() const { return droppingInput_; }

  // The keys of the device shell on a page or a window that follows the screen (Ctrl+R and
  // the zoom keys, and those added here), whatever control has the focus: true when `key` was
  // one of them. A null action takes the key away.
  void SetShellKey(int key, std::function<void()> action);
  bool OnShellKey(QObject* receiver, const QKeyEvent& key);

 private:
  void RunHandler(Page& page, const std::function<void()>& handler);
  void ResizeScreenWindows();
  // Says on the innermost page that the zoom keys cannot zoom further.
  void NoteZoomLimit();

  int width_;
  int height_;
  double zoom_ = 1.0;
  bool resizing_ = false;
  bool droppingInput_ = false;
  QFont baseFont_;     // the desktop's font at 1x
  QString baseStyle_;  // the name of the desktop's widget style
  std::unique_ptr<QStyle> pageStyle_;
  std::vector<Page*> openPages_;
  std::vector<QPointer<QWidget>> screenWindows_;
  std::optional<QRect> desktopArea_;
  QString zoomNote_;
  std::function<void(const Page&)> outermostOpened_;
  std::function<void()> outermostClosed_;
  std::map<int, std::function<void()>> shellKeys_;
  std::unique_ptr<QObject> keyFilter_;
};

}  // namespace kovra
