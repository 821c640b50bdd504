#pragma once
// The device's window services as the page handlers see them: resources, modal pages built
// from dialog templates, controls by id, control texts and states, drop-down lists, list
// views, date pickers, message boxes, batched moves and the screen. The handles are opaque:
// only the implementation (platform/ui, over Qt Widgets) knows what they hold. Texts are
// zero-terminated UTF-16.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/system_time.h"

namespace kovra {

struct Page;     // an open page (a modal dialog)
struct Control;  // one control of a page
struct Icon;
struct Bitmap;
struct MoveBatch;  // window moves queued to be applied together

// Resource types of the compiled resource file.
enum class ResourceType : std::uint16_t {
  kBitmap = 2,
  kIcon = 3,
  kMenu = 4,
  kDialog = 5,
  kString = 6,
  kData = 10,
  kIconGroup = 14,
};

// A rectangle of a page: in dialog units in a template, in pixels on the page.
struct PageRect {
  int x;
  int y;
  int width;
  int height;
};

// What a control reports to its page.
enum class NotifyCode : std::int32_t {
  kClicked,          // a button or check box was pressed
  kEditUpdate,       // an edit's text changed; sent before the changed text is drawn
  kSelectionChange,  // a drop-down list's selection changed
  kListClick,        // a tap on a list view
  kListKeyDown,      // a key pressed in a list view, before the list acts on it
  kDateChange,       // a date picker's value changed
};

inline constexpr std::int32_t kKeyEnter = 13;
// The Escape key reaches a page as this command, the platform's cancel. A page that leaves it
// unhandled stays open: the default processing closes nothing.
inline constexpr std::int32_t kEscapeCommand = 2;
inline constexpr std::int32_t kKeyUp = 38;

struct Notification {
  std::int32_t id;  // the control's id
  NotifyCode code;
  std::int32_t key;  // the virtual key of kListKeyDown, else 0
};

enum class MessageIcon { kNone, kError, kInformation, kExclamation };

// The page procedure of one page: the logic behind it. Every message it leaves unhandled
// goes to the platform's default processing.
class PageHandler {
 public:
  virtual ~PageHandler() = default;
  // The page has been created from its template and is about to show.
  virtual void OnInit(Page& page) = 0;
  // A command: a menu item, a menu bar button, or the title-bar OK button (1). True when
  // handled.
  virtual bool OnCommand(Page& page, std::int32_t command) = 0;
  // A notification of a control. True when handled.
  virtual bool OnNotify(Page& page, const Notification& notification) = 0;
  // The page was resized (the screen turned).
  virtual void OnSize(Page& page) = 0;
  // The close message. True when handled; unhandled, the page closes as if its title-bar
  // OK button was pressed.
  virtual bool OnClose(Page& page) = 0;
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // Resources. An empty span when the resource is missing.
  virtual std::span<const std::uint8_t> LoadResource(ResourceType type, std::uint16_t id) = 0;
  // The string of that number, cut to units - 1; false when missing.
  virtual bool LoadString(std::uint16_t id, char16_t* out, std::size_t units) = 0;

  // The screen's size in pixels at the moment of the call.
  virtual void GetScreenSize(int& width, int& height) = 0;

  // Runs a page from a dialog template until it ends; owner null for a top-level page.
  // Gives the page's result, or -1 when the template is missing or broken.
  virtual std::intptr_t RunModalPage(std::uint16_t templateId, Page* owner,
                                     PageHandler& handler) = 0;
  virtual void EndPage(Page& page, std::intptr_t result) = 0;
  // Delivers the close message to the page at once.
  virtual void SendClose(Page& page) = 0;
  // Ends every modal run once the current message has been handled; the outermost run
  // gives `code` unless its page was ended with a result.
  virtual void PostQuit(int code) = 0;
  // Paints the page now, so that what was just changed shows before a long task.
  virtual void Repaint(Page& page) = 0;
  virtual void BringToForeground(Page& page) = 0;

  // Controls by id. Null when the page has no control of that id.
  virtual Control* GetControl(Page& page, std::int32_t id) = 0;
  // Converts a rectangle from dialog units to the page's pixels, so that the template the
  // page is laid out from fills the page's client area (the screen less the title strip and
  // the menu bar): every template fits its screen. False when it cannot convert.
  virtual bool DialogUnitsToPixels(Page& page, PageRect& rect) = 0;
  // The page is now laid out from a template of that size in dialog units (a relayout to
  // another template); the conversion above follows it.
  virtual void UseTemplateSize(Page& page, int widthUnits, int heightUnits) = 0;

  // Texts and states; calls on a missing control do nothing (and read as empty / unchecked).
  virtual std::size_t GetText(Page& page, std::int32_t id, char16_t* out, std::size_t units) = 0;
  virtual void SetText(Page& page, std::int32_t id, const char16_t* text) = 0;
  virtual void EnableControl(Page& page, std::int32_t id, bool enabled) = 0;
  virtual bool IsControlEnabled(Page& page, std::int32_t id) = 0;
  virtual bool IsChecked(Page& page, std::int32_t id) = 0;
  virtual void SetChecked(Page& page, std::int32_t id, bool checked) = 0;
  // Selects units [start, end) of an edit; the caret goes to `end`.
  virtual void SetEditSelection(Page& page, std::int32_t id, int start, int end) = 0;

  // Drop-down lists. Positions from 0; -1 for no selection.
  virtual int InsertListEntry(Page& page, std::int32_t id, int position, const char16_t* text) = 0;
  virtual int GetListSelection(Page& page, std::int32_t id) = 0;
  virtual void SetListSelection(Page& page, std::int32_t id, int position) = 0;

  // List views in report style.
  virtual void InsertColumn(Page& page, std::int32_t id, int column, const char16_t* title,
                            int widthPixels) = 0;
  virtual void SetFullRowSelect(Page& page, std::int32_t id) = 0;
  virtual void DeleteAllRows(Page& page, std::int32_t id) = 0;
  // Gives the row's position, or -1 when it could not be inserted.
  virtual int InsertRow(Page& page, std::int32_t id, int row, const char16_t* subject,
                        const char16_t* attribute) = 0;
  virtual int RowCount(Page& page, std::int32_t id) = 0;
  // The row most recently selected, -1 when none.
  virtual int GetSelectionMark(Page& page, std::int32_t id) = 0;

  // Date pickers.
  virtual bool GetDate(Page& page, std::int32_t id, SystemTime& out) = 0;
  virtual void SetDate(Page& page, std::int32_t id, const SystemTime& time) = 0;

  // A modal message box with the single OK button, owned by `owner` (may be null).
  virtual void ShowMessage(Page* owner, const char16_t* text, const char16_t* caption,
                           MessageIcon icon) = 0;

  // What RelayoutPage needs of the controls.
  // Gives null when no batch can be started.
  virtual MoveBatch* BeginMoves(int count) = 0;
  // Queues a move keeping the control's z-order; false when refused.
  virtual bool QueueMove(MoveBatch* batch, Control* control, const PageRect& pixels) = 0;
  // Applies the queued moves together and frees the batch; false when they failed.
  virtual bool ApplyMoves(MoveBatch* batch) = 0;
  // The current selection of a list box or drop-down list control, -1 when none.
  virtual int GetControlSelection(Control* control) = 0;
  virtual void SetControlSelection(Control* control, int position) = 0;
  virtual void SetControlStyle(Control* control, std::uint32_t style,
                               std::uint32_t extendedStyle) = 0;
  // Icons and bitmaps from the resources; null when missing.
  virtual Icon* LoadIcon(std::uint16_t id) = 0;
  virtual Bitmap* LoadBitmap(std::uint16_t id) = 0;
  // Puts the image in a static or button control; gives the one it had (null if none).
  virtual Icon* SetControlIcon(Control* control, Icon* icon) = 0;
  virtual Bitmap* SetControlBitmap(Control* control, Bitmap* bitmap) = 0;
  virtual void DestroyIcon(Icon* icon) = 0;
  virtual void DestroyBitmap(Bitmap* bitmap) = 0;
};

// The services the page handlers call. The front end installs them before any page runs.
WindowServices& InstalledWindowServices();
void InstallWindowServices(WindowServices* services);

}  // namespace kovra
