/*
 * Lets the processes of one user find each other by window title through a local socket. Listen
 * claims the socket path for a title and runs the stored callback when a client sends the raise
 * request; Connect and then AskToRaise are the asking side. Both sides get the path from
 * SocketPathFor, so equal titles meet at the same socket.
 */
#include "platform/ui/local_window_server.h"

#include <iostream>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include "platform/ui/private_folder.h"

namespace kovra {
namespace {

constexpr int kConnectMilliseconds = 1000;
const QByteArray kRaiseRequest = "raise\n";

}  // namespace

LocalWindowServer::LocalWindowServer() = default;
LocalWindowServer::~LocalWindowServer() = default;

std::optional<std::string> LocalWindowServer::SocketPathFor(const std::u16string& title,
                                                            std::string& problem) {
  const std::optional<std::string> folder = PrivateRuntimeFolder(problem);
  if (!folder)
    return std::nullopt;
  QString name = QString::fromStdU16String(title);
  // A slash would split the name into folders, so the title "A/B" gives the file kovra-window-A_B.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return *folder + "/kovra-window-" + name.toStdString();
}

std::unique_ptr<QLocalSocket> LocalWindowServer::Connect(const std::u16string& title) {
  std::string problem;
  const std::optional<std::string> path = SocketPathFor(title, problem);
  if (!path)
    return nullptr;
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(QString::fromStdString(*path));
  if (!socket->waitForConnected(kConnectMilliseconds))
    return nullptr;
  return socket;
}

void LocalWindowServer::AskToRaise(QLocalSocket& socket) {
  socket.write(kRaiseRequest);
  // Waits for the bytes to go out here, since the caller need not be running an event loop that
  // would send them later.
  socket.waitForBytesWritten(kConnectMilliseconds);
  socket.disconnectFromServer();
}

bool LocalWindowServer::Listen(const std::u16string& title, std::function<void()> onRaise) {
  onRaise_ = std::move(onRaise);
  std::string problem;
  const std::optional<std::string> socketPath = SocketPathFor(title, problem);
  if (!socketPath) {
    std::cerr << "kovra-find: " << problem
              << "; the folder for this user's sockets must be private (mode 0700), so this "
                 "instance is not marked and a second start will not find it\n";
    return false;
  }
  const QString path = QString::fromStdString(*socketPath);
  server_ = std::make_unique<QLocalServer>();
  // The access option takes effect when listen creates the socket, so it has to be set first.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
      return false;
    // The path may be held by a running process or be left from a dead one. The probe has to come
    // before removeServer, which would take the socket file from a live instance too.
    if (Connect(title) != nullptr)
      return false;  // a live instance holds it
    QLocalServer::removeServer(path);
    if (!server_->listen(path))
      return false;
  }
  // The server is the context object, so the handler, which uses this object's members, goes away
  // with it.
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        if (client->readAll().contains(kRaiseRequest) && onRaise_)
          onRaise_();
      });
    }
  });
  return true;
}

}  // namespace kovra
