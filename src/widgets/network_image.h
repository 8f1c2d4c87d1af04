#pragma once

#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QQmlEngine;
class QJSEngine;

namespace bm {

// The app's one loader of network pictures, with a disk cache: a picture
// in the cache is shown from there without asking the network again. Only
// http and https addresses are fetched, on a network manager of its own
// that carries no credentials (the bearer token never goes with a picture).
// Lives in the main thread.
class NetworkImageLoader : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(QImage image, QString error)>;

    static constexpr qint64 cacheBytes = 200ll * 1024 * 1024;
    // The largest picture answer taken: a longer one (by its announced
    // length or by what arrives) is cut off and that picture fails.
    static constexpr qint64 maxPictureBytes = 32ll * 1024 * 1024;

    static NetworkImageLoader &instance();
    // Whether `url` may be fetched: http or https with a host.
    static bool isLoadable(const QUrl &url);
    // Where the cache lives; tests point it at a temporary folder.
    static QString defaultCacheDirectory();
    void setCacheDirectory(const QString &path);
    QString cacheDirectory() const;

    // Fetches and decodes `url`, scaled down to cover `requested` when that
    // is smaller than the picture; `done` runs once, in an unspecified
    // thread (with an error for an answer over maxPictureBytes). Returns a
    // cancel function.
    std::function<void()> fetch(const QUrl &url, QSize requested, Done done);

private:
    explicit NetworkImageLoader(QObject *parent = nullptr);
    // Keeps a decoded picture's bytes in the disk cache.
    void store(const QUrl &url, const QByteArray &bytes);
    QNetworkAccessManager *m_network;
};

// Serves "image://bmnet/<address as base64url>" to QML Image items through
// the loader.
class NetworkImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *providerId = "bmnet";

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
    // The image address of `url` for this provider, or an empty one when it
    // may not be fetched.
    static QUrl sourceFor(const QString &url);
    static QUrl urlFromId(const QString &id);
};

// Picture addresses for QML: `network` for an absolute address as given,
// `resolved` for a server path or address (ApiClient::resolveUrl first),
// `localFile` for a file on disk. An address that may not be loaded gives an
// empty source, which the kit's images show as a failure. Creating it
// installs the network provider on the engine.
class ImageCache : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ImageCache *create(QQmlEngine *engine, QJSEngine *);
    static void install(QQmlEngine *engine);

    Q_INVOKABLE QUrl network(const QString &url) const;
    Q_INVOKABLE QUrl resolved(const QString &path) const;
    Q_INVOKABLE QUrl localFile(const QString &path) const;

private:
    // Not default-constructible from outside, so that QML uses create().
    explicit ImageCache(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};

} // namespace bm
