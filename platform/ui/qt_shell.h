#pragma once
// The device shell over Qt 6 Widgets: the pages' full-screen setup and soft-key menu bars, the
// top-level windows of the device (the pages and the shell's own viewer windows, and another
// Kovra Find's through the running-instance socket), the start of device programs on the host,
// and the call log key.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/shell.h"

namespace kovra {

class DeviceScreen;
class LocalWindowServer;
class ResourceFile;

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

class QtShell final : public Shell {
 public:
  // `resources` and `screen` outlive this object.
  QtShell(const ResourceFile& resources, DeviceScreen& screen);
  ~QtShell() override;
  QtShell(const QtShell&) = delete;
  QtShell& operator=(const QtShell&) = delete;

  DeviceScreen& screen() { return screen_; }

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

  // Registers a window of the device shell (a viewer) so that it can be found by class.
  void RegisterShellWindow(QWidget* window, const std::u16string& className);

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

 private:
  struct ShellWindow {
    QPointer<QWidget> window;
    std::u16string className;
  };

  void ListenAsRunningInstance(const std::u16string& title);

  const ResourceFile& resources_;
  DeviceScreen& screen_;
  bool keepToItself_ = false;
  std::vector<std::unique_ptr<TopWindow>> foundWindows_;
  std::vector<ShellWindow> shellWindows_;
  std::unique_ptr<LocalWindowServer> instanceServer_;
  // The context of the programs' end reports: they die with this object.
  std::unique_ptr<QObject> reports_;
  HostPrograms hostPrograms_;
  std::function<void()> openCallLog_;
  std::uint32_t lastError_ = 0;
};

}  // namespace kovra
