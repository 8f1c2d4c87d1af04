#pragma once

// A server of the stand-in's demo clip that holds its connection: it sends
// the headers, half of the clip, all of it, or the whole answer, and then
// keeps the connection open and idle until it lets go (after a while, or
// when it is deleted). It runs on a thread of its own, so that it keeps serving while
// the UI thread is busy.

#include "support/fake_server.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

namespace bm::test {

class HeldVideoServer
{
public:
    // Headers, HalfTheClip and TheWholeClip stream the answer and never end
    // it; AKeptAliveAnswer sends the whole answer (with its length) and then
    // keeps the connection open, as a keep-alive server does.
    enum class Sends { Headers, HalfTheClip, TheWholeClip, AKeptAliveAnswer };

    // The clip answers every GET under "/files/video/"; the connection is
    // dropped `holdMs` after the request.
    HeldVideoServer(const QByteArray &clip, Sends sends, int holdMs);
    ~HeldVideoServer();
    HeldVideoServer(const HeldVideoServer &) = delete;
    HeldVideoServer &operator=(const HeldVideoServer &) = delete;

    QString url(const QString &path) const { return m_url + path; }
    int requests() const { return m_requests.loadAcquire(); }

private:
    QThread m_thread;
    QObject *m_home = nullptr;
    FakeServer *m_server = nullptr;
    QString m_url;
    QList<FakeResponder> m_held;
    QAtomicInt m_requests;
};

} // namespace bm::test
