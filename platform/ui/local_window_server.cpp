#include "platform/ui/local_window_server.h"

#include <QByteArray>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <unistd.h>

namespace kovra {
namespace {

constexpr int kConnectMilliseconds = 1000;
const QByteArray kRaiseRequest = "raise\n";

}  // namespace

LocalWindowServer::LocalWindowServer() = default;
LocalWindowServer::~LocalWindowServer() = default;

std::string LocalWindowServer::SocketPathFor(const std::u16string& title) {
  QString name = QString::fromStdU16String(title);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString file = QStringLiteral("kovra-window-%1").arg(name);
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QDir::tempPath();
    file = QStringLiteral("kovra-window-%1-%2").arg(getuid()).arg(name);
  }
  return (folder + QLatin1Char('/') + file).toStdString();
}

std::unique_ptr<QLocalSocket> LocalWindowServer::Connect(const std::u16string& title) {
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(QString::fromStdString(SocketPathFor(title)));
  if (!socket->waitForConnected(kConnectMilliseconds))
    return nullptr;
  return socket;
}

void LocalWindowServer::AskToRaise(QLocalSocket& socket) {
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(kConnectMilliseconds);
  socket.disconnectFromServer();
}

bool LocalWindowServer::Listen(const std::u16string& title, std::function<void()> onRaise) {
  onRaise_ = std::move(onRaise);
  QString path = QString::fromStdString(SocketPathFor(title));
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
      return false;
    if (Connect(title) != nullptr)
      return false;  // a live instance holds it
    QLocalServer::removeServer(path);
    if (!server_->listen(path))
      return false;
  }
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
