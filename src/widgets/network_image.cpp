/*
 * Turns picture addresses from QML into decoded images, with a disk cache filled by hand. An
 * address is packed into an image id, unpacked when the engine asks for it, and passed as a queued
 * call to the single loader in the main thread. The loader takes the bytes from the cache or the
 * network, decodes them on a pool thread and reports through a callback. A job guarded by a mutex
 * carries that result back to the waiting response, and the first result to arrive wins.
 * Installing the provider comes first, since it also creates the loader.
 */
#include "widgets/network_image.h"

#include "api/api_client.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace bm {

namespace {

// Scales while reading, so a large picture need not be held at full size. Writes `error` only on
// failure, so on success it keeps what the caller put there.
QImage decode(const QByteArray &bytes, QSize requested, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Shrinks only when both sides exceed the request, and never enlarges. Expanding covers the
    // requested box: 4000x3000 asked for at 200x200 is read as 266x200. A request with a zero side
    // counts as empty and gives the full size.
    if (requested.isValid() && !requested.isEmpty() && full.isValid()
        && (full.width() > requested.width() && full.height() > requested.height()))
        reader.setScaledSize(full.scaled(requested, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

// One request between the image reader's thread and the loader.
struct Job {
    QMutex mutex;
    QImage image;
    QString error;
    bool done = false;
    QQuickImageResponse *response = nullptr;
    std::function<void()> cancel;
};

class NetworkImageResponse final : public QQuickImageResponse
{
public:
    NetworkImageResponse(const QUrl &url, QSize requested)
        : m_job(std::make_shared<Job>())
    {
        m_job->response = this;
        std::weak_ptr<Job> weak = m_job;
        // The loader lives in the main thread: start the request there.
        QMetaObject::invokeMethod(
            &NetworkImageLoader::instance(),
            [weak, url, requested] {
                const std::shared_ptr<Job> job = weak.lock();
                if (!job)
                    return;
                {
                    // A cancel that came before this queued call has already set `done`, so no
                    // request is started. The lock ends with this block because fetch() can call
                    // back at once, for a refused address, and complete() takes the same mutex,
                    // which is not recursive.
                    QMutexLocker lock(&job->mutex);
                    if (job->done)
                        return;
                }
                auto cancel = NetworkImageLoader::instance().fetch(url, requested, [weak](QImage image, QString error) {
                    if (const std::shared_ptr<Job> j = weak.lock())
                        complete(*j, std::move(image), std::move(error));
                });
                QMutexLocker lock(&job->mutex);
                job->cancel = std::move(cancel);
            },
            Qt::QueuedConnection);
    }

    // Clearing the pointer under the lock waits for a complete() in progress and stops a later one
    // from signalling a dead object.
    ~NetworkImageResponse() override
    {
        QMutexLocker lock(&m_job->mutex);
        m_job->response = nullptr;
    }

    // The `done` flag makes this take effect once: a result after a cancellation, or the reverse,
    // is ignored. The signal is sent with the lock held, so the destructor cannot finish in the
    // meantime.
    static void complete(Job &job, QImage image, QString error)
    {
        QMutexLocker lock(&job.mutex);
        if (job.done)
            return;
        job.done = true;
        job.image = std::move(image);
        job.error = std::move(error);
        if (job.response)
            Q_EMIT job.response->finished();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        QMutexLocker lock(&m_job->mutex);
        return QQuickTextureFactory::textureFactoryForImage(m_job->image);
    }

    QString errorString() const override
    {
        QMutexLocker lock(&m_job->mutex);
        return m_job->error;
    }

    // The stop function is copied under the lock but run in the loader's thread, because it
    // touches a network reply that lives there. An aborted reply then finishes with an error,
    // which reaches complete() through the usual callback. During a decode the stop function does
    // nothing, and the response ends with the decode's own result.
    void cancel() override
    {
        std::function<void()> stop;
        {
            QMutexLocker lock(&m_job->mutex);
            stop = m_job->cancel;
        }
        if (stop) {
            QMetaObject::invokeMethod(&NetworkImageLoader::instance(), stop, Qt::QueuedConnection);
            return;
        }
        // Not started yet: it never will be.
        complete(*m_job, {}, QStringLiteral("cancelled"));
    }

private:
    std::shared_ptr<Job> m_job;
};

} // namespace

NetworkImageLoader::NetworkImageLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    setCacheDirectory(defaultCacheDirectory());
}

// The application object owns the loader and deletes it; the QPointer then reads null, so a call
// under a new application object makes a fresh loader instead of returning a dangling one.
NetworkImageLoader &NetworkImageLoader::instance()
{
    static QPointer<NetworkImageLoader> loader;
    if (!loader)
        loader = new NetworkImageLoader(QCoreApplication::instance());
    return *loader;
}

bool NetworkImageLoader::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

QString NetworkImageLoader::defaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
}

// The manager takes ownership of the new cache and deletes the previous one, so a cache pointer
// must not be kept across this call.
void NetworkImageLoader::setCacheDirectory(const QString &path)
{
    auto *cache = new QNetworkDiskCache(m_network);
    cache->setCacheDirectory(path);
    cache->setMaximumCacheSize(cacheBytes);
    m_network->setCache(cache);
}

QString NetworkImageLoader::cacheDirectory() const
{
    auto *cache = qobject_cast<QNetworkDiskCache *>(m_network->cache());
    return cache ? cache->cacheDirectory() : QString();
}

// `done` may run before this returns (refused address), on a pool thread (cache hit, failed
// decode) or in the loader's thread (network error, stored picture), so callers must not hold a
// lock it needs. Only the network path returns a cancel function that has an effect.
std::function<void()> NetworkImageLoader::fetch(const QUrl &url, QSize requested, Done done)
{
    if (!isLoadable(url)) {
        done({}, QStringLiteral("unsupported address"));
        return [] {};
    }
    // A picture in the disk cache is shown from there, however old: the
    // network is not asked again.
    auto *cache = qobject_cast<QNetworkDiskCache *>(m_network->cache());
    if (cache) {
        // The caller owns the device that data() returns. It is read completely here, so the pool
        // thread works on plain bytes and never touches the cache.
        if (std::unique_ptr<QIODevice> stored{cache->data(url)}) {
            const QByteArray bytes = stored->readAll();
            QPointer<NetworkImageLoader> self(this);
            (void)QtConcurrent::run([self, bytes, url, requested, done] {
                QString error;
                QImage image = decode(bytes, requested, &error);
                if (!image.isNull() || !self) {
                    done(std::move(image), std::move(error));
                    return;
                }
                // A damaged cache entry: dropped, and the picture fetched
                // again.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, url, requested, done] {
                        if (!self) {
                            done({}, QStringLiteral("cancelled"));
                            return;
                        }
                        // The entry must go before fetching again, or the same damaged bytes would
                        // be found and the two steps would repeat without end.
                        if (auto *c = qobject_cast<QNetworkDiskCache *>(self->m_network->cache()))
                            c->remove(url);
                        (void)self->fetch(url, requested, done);
                    },
                    Qt::QueuedConnection);
            });
            return [] {};
        }
    }
    QNetworkRequest request(url);
    // The cache is kept by hand (below): the server's cache headers decide
    // nothing for a picture.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Keeps the manager from saving the answer itself: only bytes that decoded are stored, by
    // store().
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = m_network->get(request);
    QPointer<NetworkImageLoader> self(this);
    // An answer over the limit is cut off as soon as its length is known
    // or its bytes pass the limit, before it can fill the memory.
    auto tooLarge = std::make_shared<bool>(false);
    // Exactly 33554432 bytes still pass; one more trips the limit. The flag is set before the
    // abort so that the finished handler reports the size and not the abort's own error.
    auto cutOffPast = [reply, tooLarge](qint64 size) {
        if (size <= maxPictureBytes || *tooLarge)
            return;
        *tooLarge = true;
        // Queued because this runs inside one of the reply's own signals, and abort() makes the
        // reply emit finished. If the reply is deleted first, the call is dropped with it.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, cutOffPast] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // An answer need not announce its length; the progress signal below covers that case.
        if (length.isValid())
            cutOffPast(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [cutOffPast](qint64 received, qint64) { cutOffPast(received); });
    connect(reply, &QNetworkReply::finished, this, [self, reply, url, requested, done, tooLarge] {
        reply->deleteLater();
        // Tested before the reply's error, since a cut-off answer also carries one. The byte count
        // catches an answer that completed before the queued abort ran.
        if (*tooLarge || reply->bytesAvailable() > maxPictureBytes) {
            done({}, QStringLiteral("picture larger than %1 bytes").arg(maxPictureBytes));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            done({}, reply->errorString());
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Decoding can take a while for a large picture: off the UI thread.
        // A picture that decodes is kept in the cache before it is handed
        // over, so that the next request already finds it there.
        (void)QtConcurrent::run([self, bytes, url, requested, done] {
            QString error;
            QImage image = decode(bytes, requested, &error);
            if (image.isNull() || !self) {
                done(std::move(image), std::move(error));
                return;
            }
            // Back to the loader's thread, where the cache is used.
            QMetaObject::invokeMethod(
                self.data(),
                [self, bytes, url, image, done] {
                    if (self)
                        self->store(url, bytes);
                    done(image, QString());
                },
                Qt::QueuedConnection);
        });
    });
    // The returned function may be called long after the reply has deleted itself; the pointer
    // then reads null and nothing happens.
    QPointer<QNetworkReply> guard(reply);
    return [guard] {
        // A reply that already failed ends by itself; aborting it then would
        // report its error a second time.
        if (guard && !guard->isFinished() && guard->error() == QNetworkReply::NoError)
            guard->abort();
    };
}

// Writes the entry in the two steps the cache requires: prepare() gives a device, and insert()
// commits it. After a short write, remove() discards the prepared entry, so a truncated picture is
// not kept.
void NetworkImageLoader::store(const QUrl &url, const QByteArray &bytes)
{
    auto *cache = qobject_cast<QNetworkDiskCache *>(m_network->cache());
    if (!cache)
        return;
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    QIODevice *device = cache->prepare(meta);
    if (!device)
        return;
    if (device->write(bytes) == bytes.size())
        cache->insert(device);
    else
        cache->remove(url);
}

// An id that does not decode gives an empty address, which fetch() refuses, so the response still
// finishes, with an error.
QQuickImageResponse *NetworkImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new NetworkImageResponse(urlFromId(id), requestedSize);
}

QUrl NetworkImageProvider::sourceFor(const QString &url)
{
    const QUrl parsed(url);
    if (!NetworkImageLoader::isLoadable(parsed))
        return {};
    // The URL-safe alphabet has no slash, plus sign or padding, so the address stays one path
    // segment with its own query and slashes hidden. Ten bytes become 14 characters, without the
    // two padding signs.
    const QByteArray id = url.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(id)));
}

// Reverses sourceFor(). A stray character fails the whole id instead of being skipped, which would
// yield a different address.
QUrl NetworkImageProvider::urlFromId(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QUrl(QString::fromUtf8(*decoded));
}

ImageCache *ImageCache::create(QQmlEngine *engine, QJSEngine *)
{
    install(engine);
    return new ImageCache;
}

// May be called repeatedly: an engine that already has the provider is left alone. The engine
// takes ownership of the new one.
void ImageCache::install(QQmlEngine *engine)
{
    // Made here, in the main thread, before any request needs it.
    (void)NetworkImageLoader::instance();
    if (engine && !engine->imageProvider(QLatin1String(NetworkImageProvider::providerId)))
        engine->addImageProvider(QLatin1String(NetworkImageProvider::providerId), new NetworkImageProvider);
}

QUrl ImageCache::network(const QString &url) const
{
    return NetworkImageProvider::sourceFor(url);
}

QUrl ImageCache::resolved(const QString &path) const
{
    if (path.isEmpty())
        return {};
    return NetworkImageProvider::sourceFor(ApiClient::resolveUrl(path));
}

// A folder or a missing file gives an empty address, judged at the moment of the call.
QUrl ImageCache::localFile(const QString &path) const
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return QUrl::fromLocalFile(path);
}

} // namespace bm

#include "moc_network_image.cpp"
