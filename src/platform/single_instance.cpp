#include "platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace bm {

namespace {
constexpr char kActivateRequest[] = "activate\n";

QString defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// Fills `address` for `path`; false when the path does not fit.
bool makeAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    return true;
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Asks the instance listening at `path` to come to the front. A first
// instance that is still starting may not listen yet: then nothing happens.
void sendActivation(const QString &path)
{
    sockaddr_un address;
    if (!makeAddress(path, address))
        return;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        (void)::send(fd, kActivateRequest, sizeof kActivateRequest - 1, MSG_NOSIGNAL);
    closeFd(fd);
}
} // namespace

SingleInstance::SingleInstance(QString name, QString directory, QObject *parent)
    : QObject(parent)
    , m_directory(directory.isEmpty() ? defaultDirectory() : std::move(directory))
    , m_name(name + QLatin1Char('-') + QString::number(::getuid()))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_directory).filePath(m_name + QStringLiteral(".lock"));
}

QString SingleInstance::socketPath() const
{
    return QDir(m_directory).filePath(m_name + QStringLiteral(".socket"));
}

SingleInstance::Result SingleInstance::acquire()
{
    release();
    if (m_directory.isEmpty())
        return Result::Failed;
    const QByteArray lockPath = QFile::encodeName(lockFilePath());
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return Result::Failed;
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        closeFd(m_lockFd);
        if (error != EWOULDBLOCK)
            return Result::Failed;
        sendActivation(socketPath());
        return Result::AlreadyRunning;
    }

    // Only the lock holder touches the socket, so a socket file found now
    // was left by an instance that ended without cleaning up.
    sockaddr_un address;
    if (!makeAddress(socketPath(), address)) {
        release();
        return Result::Failed;
    }
    ::unlink(address.sun_path);
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        release();
        return Result::Failed;
    }
    // Only this user may ask us for anything.
    const mode_t oldMask = ::umask(0077);
    const int bound = ::bind(m_listenFd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::umask(oldMask);
    if (bound != 0 || ::listen(m_listenFd, 8) != 0) {
        release();
        return Result::Failed;
    }
    return Result::First;
}

bool SingleInstance::startListening()
{
    if (m_listenFd < 0)
        return false;
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    if (!m_server->listen(qintptr(m_listenFd))) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readRequests);
    return true;
}

void SingleInstance::readRequests()
{
    while (QLocalSocket *peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        auto handle = [this, peer] {
            if (!peer->canReadLine())
                return;
            if (peer->readLine(64) == kActivateRequest)
                Q_EMIT activationRequested();
            peer->disconnectFromServer();
        };
        connect(peer, &QLocalSocket::readyRead, this, handle);
        handle();
    }
}

void SingleInstance::release()
{
    if (m_server) {
        // The server owns the listening descriptor from listen() on.
        m_server->close();
        delete m_server;
        m_server = nullptr;
        m_listenFd = -1;
    }
    // The socket belongs to the lock holder; remove it before the lock goes.
    if (m_lockFd >= 0)
        ::unlink(QFile::encodeName(socketPath()).constData());
    closeFd(m_listenFd);
    closeFd(m_lockFd);
}

} // namespace bm

#include "moc_single_instance.cpp"
