#pragma once
// The mark of a running instance: a per-user local socket named after a top-level window's
// title. Another process of the same user finds the window by connecting to it, and brings
// it forward by sending "raise".

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace kovra {

class LocalWindowServer {
 public:
  LocalWindowServer();
  ~LocalWindowServer();

  // Takes the name for `title`; a socket left behind by a process that died is replaced.
  // False when another live process holds it or the socket cannot be made; when the folder
  // for it is not private, also says so on stderr.
  bool Listen(const std::u16string& title, std::function<void()> onRaise);

  // The socket path used for a title, in this user's private runtime folder (see
  // PrivateRuntimeFolder); nullopt, with the reason, when there is none to be had.
  static std::optional<std::string> SocketPathFor(const std::u16string& title,
                                                  std::string& problem);

  // Connects to the process that shows a window of that title; null when none answers, and
  // when the socket's folder is not private (a socket there proves nothing).
  static std::unique_ptr<QLocalSocket> Connect(const std::u16string& title);
  // Asks the process at the other end to bring its window forward.
  static void AskToRaise(QLocalSocket& socket);

 private:
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> onRaise_;
};

}  // namespace kovra
