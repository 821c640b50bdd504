#pragma once
// The mark of a running instance: a per-user local socket named after a top-level window's
// title. Another process of the same user finds the window by connecting to it, and brings
// it forward by sending "raise".

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace kovra {

class LocalWindowServer {
 public:
  LocalWindowServer();
  ~LocalWindowServer();

  // Takes the name for `title`; a socket left behind by a process that died is replaced.
  // False when another live process holds it or the socket cannot be made.
  bool Listen(const std::u16string& title, std::function<void()> onRaise);

  // The socket path used for a title: in $XDG_RUNTIME_DIR (or the temporary folder, with
  // the user id in the name), readable by this user only.
  static std::string SocketPathFor(const std::u16string& title);

  // Connects to the process that shows a window of that title; null when none answers.
  static std::unique_ptr<QLocalSocket> Connect(const std::u16string& title);
  // Asks the process at the other end to bring its window forward.
  static void AskToRaise(QLocalSocket& socket);

 private:
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> onRaise_;
};

}  // namespace kovra
