#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace bm {

class PreviewListener;

// The preview server could not be bound to the loopback address.
class PreviewBindError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Serves one workspace folder at a time over HTTP on 127.0.0.1 so that the
// embedded web view can show a page with its relative styles, scripts and
// pictures. Read-only: GET and HEAD of regular files inside the folder
// (opened below it without following links; hidden names refused), at most
// 10 MiB each, never cached ("cache-control: no-store") nor sniffed
// ("x-content-type-options: nosniff"); at most kMaxConnections at once,
// each given kRequestMs to send its request. Only requests whose Host header is the
// server's own "127.0.0.1:<port>" are answered, so a page of another origin
// that rebinds its host name to the loopback address reads nothing.
//
// Previewing a page of another folder replaces the server (usually on a new
// port) and drops its open connections. LocalExec owns the one instance.
class PreviewServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 10'485'760;
    // Connections served at once; more are answered 503 and closed.
    static constexpr int kMaxConnections = 64;
    // A connection that has not sent its whole request head by then is
    // closed (one that did closes 30 seconds after it opened).
    static constexpr qint64 kRequestMs = 5000;

    explicit PreviewServer(QObject *parent = nullptr);
    ~PreviewServer() override;

    // The page's URL, or an empty URL when no file exists at `path`, it is
    // not an HTML page, or it resolves to a file outside its own folder.
    // Starts or moves the server as needed; a failure to bind raises
    // PreviewBindError (the folder is then remembered and the next call
    // binds again).
    QCoro::Task<QUrl> preview(const QString &path);
    // Stops the server at once, dropping open connections.
    QCoro::Task<void> stopPreview();

    // True when the text from the path's last "." is ".html" or ".htm"
    // (any letter case).
    static bool isPreviewPath(const QString &path);
    // The content type sent for a file, by its name's ending.
    static QByteArray contentTypeFor(const QString &path);

    // previewServer != null
    bool isRunning() const { return !m_server.isNull(); }
    // The bound port, 0 when not running.
    quint16 port() const;
    // The random first path segment of the running server's addresses
    // ("/p" and 16 hex digits); empty when none runs. Other paths get 404
    // unless the request comes from a page under it (root-relative links).
    QByteArray pathPrefix() const;
    // The connections being served now.
    int connectionCount() const;
    // The resolved folder being served; a null string when none.
    QString previewRoot() const { return m_root; }

private:
    void stopNow();

    QPointer<PreviewListener> m_server;
    QString m_root;
};

} // namespace bm
