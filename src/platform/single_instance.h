#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace bm {

// One running instance per user session. The first instance holds a lock
// on a file in the user's runtime folder and listens on a local socket
// beside it; a later start finds the lock taken, asks the first instance
// through that socket to bring its window to the front, and ends.
//
// The lock is an flock(2) lock, so the kernel drops it when the holder
// ends, even when it crashes: a lock left behind never blocks a new start.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Result {
        First,          // this process holds the guard
        AlreadyRunning, // another instance holds it and was asked to activate
        Failed,         // the guard could not be made
    };

    // `name` identifies the guard (the user id is appended); `directory`
    // is where its files live, by default the user's runtime folder.
    explicit SingleInstance(QString name = QStringLiteral("Brenmoor.SingleInstance"), QString directory = {},
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the guard. Needs no application object, so a second start can
    // end before it connects to the display. Requests that arrive before
    // startListening() wait in the socket's queue.
    Result acquire();
    // Once the application object exists: delivers activation requests as
    // activationRequested(). Only after acquire() returned First.
    bool startListening();
    // Releases the guard early (at exit it is released anyway).
    void release();

    QString lockFilePath() const;
    QString socketPath() const;

Q_SIGNALS:
    // Another start asked this instance to show its window.
    void activationRequested();

private:
    void readRequests();

    QString m_directory;
    QString m_name;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QLocalServer *m_server = nullptr;
};

} // namespace bm
