/*
 * Fetches chat pictures once per server path, keeps their bytes in a process-wide cache and feeds
 * them to QML images. A view's setPath asks the cache for the path; load fills the byte and status
 * maps and emits settled, on which each view showing that path works out its phase again. Only in
 * the "image" phase does a view give out a source URL, whose id is the encoded path. The provider
 * turns that id back into the path and reads the cache without ever downloading, so the bytes must
 * have arrived before the URL is used.
 */
#include "widgets/agent_image.h"

#include "api/agent_api.h"

#include <QImage>
#include <QMutexLocker>
#include <QQmlEngine>

namespace bm {

// ---- AgentImageCache ----------------------------------------------------------

AgentImageCache &AgentImageCache::instance()
{
    static AgentImageCache *cache = new AgentImageCache; // lives as long as the process
    return *cache;
}

void AgentImageCache::setFetcherForTests(Fetcher fetcher)
{
    m_fetcher = std::move(fetcher);
    QMutexLocker lock(&m_mutex);
    m_bytes.clear();
    m_status.clear();
    // A load still running from before the swap compares this number when it resumes and ends
    // without storing its bytes or emitting settled.
    ++m_generation;
}

AgentImageCache::Status AgentImageCache::status(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_status.value(path, Status::None);
}

QByteArray AgentImageCache::bytes(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes.value(path);
}

void AgentImageCache::request(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        const Status s = m_status.value(path, Status::None);
        if (s == Status::Loading || s == Status::Ready)
            return;
        // Marked under the same lock as the check, so a second request for this path returns
        // above. The lock is released before load starts, because load takes the same
        // non-recursive mutex.
        m_status.insert(path, Status::Loading);
    }
    // The cache and path are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with this temporary lambda at the first
    // suspension.
    [](AgentImageCache *self, QString p) -> QCoro::Task<void> {
        try {
            co_await self->load(std::move(p));
        } catch (...) {
        }
    }(this, path);
}

QCoro::Task<void> AgentImageCache::load(QString path)
{
    const quint64 generation = m_generation;
    QByteArray bytes;
    bool ok = true;
    try {
        if (m_fetcher) {
            bytes = co_await m_fetcher(path);
        } else {
            AgentApi api;
            bytes = co_await api.fetchAgentImageBytes(path);
        }
    } catch (...) {
        ok = false;
    }
    if (generation != m_generation)
        co_return;
    {
        QMutexLocker lock(&m_mutex);
        if (ok) {
            m_bytes.insert(path, bytes);
            m_status.insert(path, Status::Ready);
        } else {
            // A failed download is not kept: the next view loads again.
            m_status.remove(path);
        }
    }
    // Emitted with the mutex released, since the connected views call status() and bytes(), which
    // lock it again.
    Q_EMIT settled(path);
}

// ---- the provider -----------------------------------------------------------------

namespace {

class AgentImageResponse final : public QQuickImageResponse
{
public:
    AgentImageResponse(const QByteArray &bytes, const QSize &requested)
    {
        // Empty bytes, as for a path that is not cached, fail to decode too. Scaling fills the
        // requested size and may exceed it on one side: a 400x200 picture asked for at 100x100
        // becomes 200x100. A request with a zero side leaves the picture at full size.
        if (!m_image.loadFromData(bytes))
            m_error = QStringLiteral("the picture could not be decoded");
        else if (requested.isValid() && !requested.isEmpty())
            m_image = m_image.scaled(requested, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Queued because nobody can be connected to finished while the constructor runs; a direct
        // emit would be lost and the image would wait forever.
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override
    {
        return m_error.isEmpty() ? QQuickTextureFactory::textureFactoryForImage(m_image) : nullptr;
    }
    QString errorString() const override { return m_error; }

private:
    QImage m_image;
    QString m_error;
};

QString pathFromId(const QString &id)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

} // namespace

// Can be called off the GUI thread, which is why the cache's lookups lock.
QQuickImageResponse *AgentImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new AgentImageResponse(AgentImageCache::instance().bytes(pathFromId(id)), requestedSize);
}

QUrl AgentImageProvider::sourceFor(const QString &path)
{
    // The URL-safe alphabet has no slash, so the whole path stays one URL segment: "/a" becomes
    // "L2E". The id sits after the host because QUrl lower-cases hosts and base64 depends on case.
    const QByteArray id = path.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(id)));
}

// ---- AgentImageState -------------------------------------------------------------

AgentImageState::AgentImageState(QObject *parent)
    : QObject(parent)
{
    connect(&AgentImageCache::instance(), &AgentImageCache::settled, this, [this](const QString &p) {
        if (p != m_path)
            return;
        // load removes the status of a failed path, so a failure shows up here as None rather than
        // Failed.
        m_failed = AgentImageCache::instance().status(p) != AgentImageCache::Status::Ready;
        Q_EMIT changed();
    });
}

void AgentImageState::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    // Path and flag are set before the request, because a download that ends at once emits settled
    // from inside it. For a path already cached no settled follows, and the changed below is what
    // makes QML read the phase again.
    m_failed = false;
    if (!m_path.isEmpty())
        AgentImageCache::instance().request(m_path);
    Q_EMIT changed();
}

QString AgentImageState::phase() const
{
    if (m_failed)
        return QStringLiteral("failed");
    const AgentImageCache &cache = AgentImageCache::instance();
    if (cache.status(m_path) == AgentImageCache::Status::Ready && !cache.bytes(m_path).isEmpty())
        return QStringLiteral("image");
    return QStringLiteral("loading"); // an answer without bytes keeps the loading box
}

QUrl AgentImageState::source() const
{
    return phase() == u"image" ? AgentImageProvider::sourceFor(m_path) : QUrl();
}

// ---- AgentImages ------------------------------------------------------------------

AgentImages *AgentImages::create(QQmlEngine *engine, QJSEngine *)
{
    install(engine);
    return new AgentImages;
}

// Touching the cache first creates it on the calling thread if it does not exist yet. The engine
// owns the provider it is given, and the lookup keeps a repeated call from replacing it.
void AgentImages::install(QQmlEngine *engine)
{
    (void)AgentImageCache::instance();
    if (engine && !engine->imageProvider(QLatin1String(AgentImageProvider::providerId)))
        engine->addImageProvider(QLatin1String(AgentImageProvider::providerId), new AgentImageProvider);
}

} // namespace bm

#include "moc_agent_image.cpp"
