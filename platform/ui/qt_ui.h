#pragma once
// The window services and the shell of the device over Qt 6 Widgets. Every page is a
// top-level dialog as large as the screen: a title strip on top (caption and "ok"), the
// template's controls placed in dialog units converted with the page font, and the soft-key
// menu bar at the bottom. The screen is the page window: resizing a page, or the rotate
// shortcut Ctrl+R (which swaps width and height), turns the device, and every open page
// follows through its size message. A zoom draws the whole screen larger on the desktop
// while the pages keep the device's own pixel geometry: a template fills the screen the same
// way at every zoom.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell.h"
#include "platform/ui/resource_file.h"
#include "platform/window_services.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QKeyEvent;
class QObject;
class QPixmap;
class QStyle;
class QWidget;

namespace kovra {

class LocalWindowServer;

// How the device's programs and paths reach the host.
struct HostPrograms {
  // Device program ("\windows\iexplore.exe", compared without regard to case) to the host
  // program that plays it (argv[0], looked up in PATH when it holds no slash).
  std::map<std::u16string, std::string> programs;
  // Device path to host path; nullopt when the path cannot be mapped.
  std::function<std::optional<std::string>(const std::u16string& devicePath)> hostPath;
};

// Why a host program that started did not open a file: "xdg-open could not open\n/x.doc\n(no
// program on this computer opens this kind of file)."
QString ProgramFailureText(const std::string& program, const std::string& file, int status);

class QtUi final : public WindowServices, public Shell {
 public:
  // `resources`: a compiled resource file that outlives this object.
  QtUi(std::span<const std::uint8_t> resources, int screenWidth, int screenHeight);
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  void SetHostPrograms(HostPrograms programs) { hostPrograms_ = std::move(programs); }

  // Neither announces its pages as the running instance nor looks for another instance: for a
  // tool that drives the pages beside a Kovra Find the user runs, whose place it must not take.
  void KeepToItself() { keepToItself_ = true; }

  // What the device shell's call log key (Ctrl+L on any page) opens.
  void SetCallLogOpener(std::function<void()> open) { openCallLog_ = std::move(open); }
  void OpenCallLog() {
    if (openCallLog_)
      openCallLog_();
  }

  // Turns the device: the screen takes the new size and every open page follows.
  void SetScreenSize(int width, int height);
  void Rotate();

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
  // A window of the device shell that covers the screen: it takes the screen's size now and
  // whenever the device turns or zooms, and the shell's keys act on it as on a page.
  void FollowScreen(QWidget* window);
  // True while the shell itself resizes the page windows.
  bool Resizing() const { return resizing_; }

  // The innermost open page, null when none (for tests and the shell's own windows).
  Page* TopPage();
  QWidget* PageWidget(Page& page);
  QWidget* ControlWidget(Page& page, std::int32_t id);

  // Gives a page's window and every widget in it (pop-ups too) the pages' own style: the pages
  // keep their template's rectangles whatever style the desktop gives the rest of the
  // program, so their controls are drawn by one compact style that fits those rectangles.
  void UsePageStyle(QWidget* root) const;

  // The image of an icon, for the desktop's own use (the window icon).
  static QPixmap IconPixmap(Icon* icon);

  // Registers a window of the device shell (a viewer) so that it can be found by class.
  void RegisterShellWindow(QWidget* window, const std::u16string& className);

  // WindowServices
  std::span<const std::uint8_t> LoadResource(ResourceType type, std::uint16_t id) override;
  bool LoadString(std::uint16_t id, char16_t* out, std::size_t units) override;
  void GetScreenSize(int& width, int& height) override;
  std::intptr_t RunModalPage(std::uint16_t templateId, Page* owner, PageHandler& handler) override;
  void EndPage(Page& page, std::intptr_t result) override;
  void SendClose(Page& page) override;
  void PostQuit(int code) override;
  void Repaint(Page& page) override;
  void BringToForeground(Page& page) override;
  Control* GetControl(Page& page, std::int32_t id) override;
  bool DialogUnitsToPixels(Page& page, PageRect& rect) override;
  void UseTemplateSize(Page& page, int widthUnits, int heightUnits) override;
  std::size_t GetText(Page& page, std::int32_t id, char16_t* out, std::size_t units) override;
  void SetText(Page& page, std::int32_t id, const char16_t* text) override;
  void EnableControl(Page& page, std::int32_t id, bool enabled) override;
  bool IsControlEnabled(Page& page, std::int32_t id) override;
  bool IsChecked(Page& page, std::int32_t id) override;
  void SetChecked(Page& page, std::int32_t id, bool checked) override;
  void SetEditSelection(Page& page, std::int32_t id, int start, int end) override;
  int InsertListEntry(Page& page, std::int32_t id, int position, const char16_t* text) override;
  int GetListSelection(Page& page, std::int32_t id) override;
  void SetListSelection(Page& page, std::int32_t id, int position) override;
  void InsertColumn(Page& page, std::int32_t id, int column, const char16_t* title,
                    int widthPixels) override;
  void SetFullRowSelect(Page& page, std::int32_t id) override;
  void DeleteAllRows(Page& page, std::int32_t id) override;
  int InsertRow(Page& page, std::int32_t id, int row, const char16_t* subject,
                const char16_t* attribute) override;
  int RowCount(Page& page, std::int32_t id) override;
  int GetSelectionMark(Page& page, std::int32_t id) override;
  bool GetDate(Page& page, std::int32_t id, SystemTime& out) override;
  void SetDate(Page& page, std::int32_t id, const SystemTime& time) override;
  void ShowMessage(Page* owner, const char16_t* text, const char16_t* caption,
                   MessageIcon icon) override;
  MoveBatch* BeginMoves(int count) override;
  bool QueueMove(MoveBatch* batch, Control* control, const PageRect& pixels) override;
  bool ApplyMoves(MoveBatch* batch) override;
  int GetControlSelection(Control* control) override;
  void SetControlSelection(Control* control, int position) override;
  void SetControlStyle(Control* control, std::uint32_t style, std::uint32_t extendedStyle) override;
  Icon* LoadIcon(std::uint16_t id) override;
  Bitmap* LoadBitmap(std::uint16_t id) override;
  Icon* SetControlIcon(Control* control, Icon* icon) override;
  Bitmap* SetControlBitmap(Control* control, Bitmap* bitmap) override;
  void DestroyIcon(Icon* icon) override;
  void DestroyBitmap(Bitmap* bitmap) override;

  // Shell
  void InitFullScreenPage(Page& page) override;
  MenuBar* CreateMenuBar(const MenuBarInfo& info) override;
  Menu* GetButtonMenu(MenuBar* bar, std::int32_t buttonId) override;
  bool RemoveMenuItem(Menu* menu, std::int32_t command) override;
  bool InsertMenuItem(Menu* menu, int position, std::int32_t command, const char16_t* text,
                      bool grayed) override;
  void SetButtonEnabled(MenuBar* bar, std::int32_t command, bool enabled) override;
  void LowerInputPanel() override;
  TopWindow* FindWindowByTitle(const char16_t* title) override;
  TopWindow* FindWindowByClass(const char16_t* className) override;
  void BringForward(TopWindow* window) override;
  bool StartProgram(const char16_t* program, const char16_t* commandLine) override;
  std::uint32_t LastError() override { return lastError_; }

  // The keys of the device shell on a page (Ctrl+R, Ctrl+L, the zoom keys), whatever control
  // has the focus: true when `key` was one of them.
  bool OnShellKey(QObject* receiver, const QKeyEvent& key);

  // True while the input queued during a page's work is being dropped.
  bool DroppingInput() const { return droppingInput_; }

  // Called by the pages.
  void PageResizedByUser(int width, int height);
  void DeliverCommand(Page& page, std::int32_t command);
  void DeliverNotification(Page& page, const Notification& notification);

 private:
  struct ShellWindow;
  bool BuildPage(Page& page, std::uint16_t templateId);
  // A page's client area in desktop pixels.
  QSize ClientPixels(Page& page) const;
  // Heights of a page's title strip and menu bar in desktop pixels.
  std::pair<int, int> ChromeHeights(const Page& page) const;
  QFont Zoomed(const QFont& font) const;
  // An image of the device drawn at the zoom.
  QPixmap AtZoom(const QPixmap& pixmap) const;
  // Gives the page its fonts and the strip and bar their heights for the current zoom.
  void ApplyZoom(Page& page);
  void ResizeScreenWindows();
  // Runs a page handler; when the page worked on its own thread meanwhile (it repainted
  // itself to show that it did), the input the user made at the page in that time is dropped
  // rather than played afterwards, and the focus goes to the page's result list when it has
  // rows (else to where the user types).
  void RunHandler(Page& page, const std::function<void()>& handler);
  // Says on the innermost page that the zoom keys cannot zoom further.
  void NoteZoomLimit();
  void ListenAsRunningInstance(const std::u16string& title);

  ResourceFile resources_;
  int screenWidth_;
  int screenHeight_;
  double zoom_ = 1.0;
  bool resizing_ = false;
  bool keepToItself_ = false;
  bool droppingInput_ = false;
  QFont baseFont_;     // the desktop's font at 1x
  QString baseStyle_;  // the name of the desktop's widget style
  std::unique_ptr<QStyle> pageStyle_;
  std::vector<Page*> openPages_;
  std::vector<std::unique_ptr<TopWindow>> foundWindows_;
  std::vector<std::unique_ptr<ShellWindow>> shellWindows_;
  std::vector<QPointer<QWidget>> screenWindows_;
  std::optional<QRect> desktopArea_;
  QString zoomNote_;
  std::unique_ptr<LocalWindowServer> instanceServer_;
  // The context of the calls this object posts to itself: they die with it.
  std::unique_ptr<QObject> queue_;
  std::unique_ptr<QObject> shellKeys_;
  std::optional<int> quitCode_;
  std::uint64_t quitRequest_ = 0;  // the runs a quit request belongs to
  HostPrograms hostPrograms_;
  std::function<void()> openCallLog_;
  std::uint32_t lastError_ = 0;
};

}  // namespace kovra
