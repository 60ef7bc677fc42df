// The single-instance rule: a lock file of the user and a local socket.
#include "iconlevel/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include "iconlevel/iconlevel_state.h"
#include "iconlevel/resources.h"

// The lock and the server of the first start.
static QLockFile *s_lock = nullptr;
static QLocalServer *s_server = nullptr;

// Returns the name of the instance of `storePath`.
std::string InstanceName(const std::string &storePath) {
  QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(storePath), QCryptographicHash::Sha1);
  return std::string(kFrameClass) + "-" + std::to_string(getuid()) + "-" +
         digest.toHex().left(16).toStdString();
}

// Connects to the running instance so that it raises its window.
static void KnockOnRunningInstance(const std::string &name) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(name));
  if (socket.waitForConnected(1000)) socket.disconnectFromServer();
}

// Raises the frame for each start that connects.
static void AnswerLaterStarts() {
  while (QLocalSocket *socket = s_server->nextPendingConnection()) {
    socket->deleteLater();
    RaiseFrameWindow();
  }
}

// Asks a running instance to come to the front, or becomes the first.
bool RaiseRunningInstance(const std::string &name) {
  QString path = QDir::temp().filePath(QString::fromStdString(name) + ".lock");
  auto *lock = new QLockFile(path);
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) {
    delete lock;
    KnockOnRunningInstance(name);
    return true;
  }
  ReleaseInstance();
  s_lock = lock;
  QLocalServer::removeServer(QString::fromStdString(name));
  s_server = new QLocalServer;
  s_server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(s_server, &QLocalServer::newConnection, AnswerLaterStarts);
  s_server->listen(QString::fromStdString(name));
  return false;
}

// Releases the lock and stops listening.
void ReleaseInstance() {
  delete s_server;
  s_server = nullptr;
  delete s_lock;
  s_lock = nullptr;
}

// Brings the frame window to the front, restored.
void RaiseFrameWindow() {
  QWidget *frame = g_iconlevel.frame;
  if (!frame) return;
  frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
  frame->show();
  frame->raise();
  frame->activateWindow();
}
