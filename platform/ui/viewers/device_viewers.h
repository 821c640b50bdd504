#pragma once
// The device's own applications that Kovra Find hands its hits to: the messaging
// application's message view, the personal-information application's item view and the
// phone's call log. Installing them is what lets MailDisplayMessage and an item's Display
// show something; the call log opens from the shell with Ctrl+L on any page, and the search
// finds it by its class while it is open.

#include <memory>

#include <QObject>

namespace kovra {

class QtUi;
class QtMessageViewer;
class CallLogViewer;

class DeviceViewers final : public QObject {
 public:
  // Installs the viewers over these window services; they stay installed for the lifetime of
  // this object.
  explicit DeviceViewers(QtUi& ui);
  ~DeviceViewers() override;

  QtMessageViewer& messages() { return *messages_; }
  CallLogViewer& callLog() { return *callLog_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<QtMessageViewer> messages_;
  std::unique_ptr<CallLogViewer> callLog_;
};

}  // namespace kovra
