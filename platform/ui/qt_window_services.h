#pragma once
// The device's window services over Qt 6 Widgets: the pages, their controls and the images of
// the resources. Every page is a top-level dialog as large as the screen: a title strip on top
// (caption and "ok"), the template's controls placed in dialog units converted with the page
// font, and the soft-key menu bar (made by the shell) at the bottom.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/window_services.h"

class QObject;
class QPixmap;
class QWidget;

namespace kovra {

class DeviceScreen;
class ResourceFile;

class QtWindowServices final : public WindowServices {
 public:
  // `resources` and `screen` outlive this object.
  QtWindowServices(const ResourceFile& resources, DeviceScreen& screen);
  ~QtWindowServices() override;
  QtWindowServices(const QtWindowServices&) = delete;
  QtWindowServices& operator=(const QtWindowServices&) = delete;

  DeviceScreen& screen() { return screen_; }

  // A page's window and a control's widget (for tests and the shell's own windows).
  QWidget* PageWidget(Page& page);
  QWidget* ControlWidget(Page& page, std::int32_t id);

  // The image of an icon, for the desktop's own use (the window icon).
  static QPixmap IconPixmap(Icon* icon);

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

 private:
  const ResourceFile& resources_;
  DeviceScreen& screen_;
  // The context of the calls this object posts to itself: they die with it.
  std::unique_ptr<QObject> queue_;
  std::optional<int> quitCode_;
  std::uint64_t quitRequest_ = 0;  // the runs a quit request belongs to
};

}  // namespace kovra
