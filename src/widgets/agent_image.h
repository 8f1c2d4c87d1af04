#pragma once

// Uploaded chat images ("/uploads/agent-images/…") shown by
// AgentImageView.qml: one process-wide byte cache per server path (one
// download however many views show it), served to QML Image items as
// "image://agentimage/<path as base64url>". A failed download leaves the
// cache, so the next view of that path loads it again; bytes that arrived
// stay for the process.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace bm {

class AgentImageCache : public QObject
{
    Q_OBJECT
public:
    enum class Status { None, Loading, Ready, Failed };
    using Fetcher = std::function<QCoro::Task<QByteArray>(QString path)>;

    static AgentImageCache &instance();

    // Starts the download of `path` unless it is cached or on its way.
    void request(const QString &path);
    Status status(const QString &path) const;
    // Thread-safe: the bytes of a finished download, empty otherwise.
    QByteArray bytes(const QString &path) const;
    // Tests: replaces the download (null: AgentApi over the shared client)
    // and empties the cache.
    void setFetcherForTests(Fetcher fetcher);

Q_SIGNALS:
    // `path` finished (ready or failed).
    void settled(const QString &path);

private:
    AgentImageCache() = default;
    QCoro::Task<void> load(QString path);

    mutable QMutex m_mutex;
    QHash<QString, QByteArray> m_bytes;
    QHash<QString, Status> m_status;
    Fetcher m_fetcher;
    quint64 m_generation = 0;
};

class AgentImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "agentimage";
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
    static QUrl sourceFor(const QString &path);
};

// One view's load: "loading", "image" (then `source` is set) or "failed".
class AgentImageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)

public:
    explicit AgentImageState(QObject *parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    QString phase() const;
    QUrl source() const;

Q_SIGNALS:
    void changed();

private:
    QString m_path;
    bool m_failed = false;
};

// Installs the provider on the engine that creates it (QML reaches it as
// `AgentImages`).
class AgentImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Read by the view so that the provider is installed first.
    Q_PROPERTY(bool installed READ installed CONSTANT)
public:
    bool installed() const { return true; }
    static AgentImages *create(QQmlEngine *engine, QJSEngine *);
    static void install(QQmlEngine *engine);

private:
    explicit AgentImages(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

} // namespace bm
