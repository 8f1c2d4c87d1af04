/*
 * Runs a fake HTTP server on its own thread and answers video requests with a chosen part of a
 * clip, then leaves each connection open until a timer or the destructor drops it. The server, its
 * responders and the timers are touched only on that thread, reached through m_home. Construction
 * and destruction post their work there and block until it is done.
 */
#include "held_video_server.h"

#include <QTimer>

namespace bm::test {

HeldVideoServer::HeldVideoServer(const QByteArray &clip, Sends sends, int holdMs)
{
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
    m_thread.start();
    // Blocking means m_url is already set when the constructor returns, so url() can read it
    // without a lock.
    QMetaObject::invokeMethod(
        m_home,
        [this, clip, sends, holdMs] {
            m_server = new FakeServer;
            m_server->listen();
            m_url = m_server->baseUrl();
            m_server->onPrefix("GET", QStringLiteral("/files/video/"),
                               [this, clip, sends, holdMs](const FakeRequest &, FakeResponder responder) {
                                   m_requests.fetchAndAddOrdered(1);
                                   if (sends == Sends::AKeptAliveAnswer)
                                       responder.send(200, clip, "video/x-msvideo");
                                   else
                                       responder.startStream(200, "video/x-msvideo");
                                   if (sends == Sends::HalfTheClip)
                                       responder.writeChunk(clip.left(clip.size() / 2));
                                   else if (sends == Sends::TheWholeClip)
                                       responder.writeChunk(clip);
                                   m_held.append(responder);
                                   // With m_home as context the timer fires on the server's
                                   // thread, and deleting m_home cancels it.
                                   QTimer::singleShot(holdMs, m_home, [responder]() mutable { responder.drop(); });
                               });
        },
        Qt::BlockingQueuedConnection);
}

HeldVideoServer::~HeldVideoServer()
{
    // The objects are deleted on the thread they live on, while its event loop still runs; quit()
    // comes only afterwards, since a stopped loop would leave this blocking call waiting forever.
    QMetaObject::invokeMethod(
        m_home,
        [this] {
            for (FakeResponder &r : m_held)
                r.drop();
            m_held.clear();
            delete m_server;
            delete m_home;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

} // namespace bm::test
