/*
 * Keeps key-value settings in memory and mirrors them to one JSON file. The constructor loads the
 * file; after that reads touch memory only, and each setter or removal changes memory, emits
 * changed and calls persist. That takes a numbered snapshot under a mutex and queues a job on a
 * one-thread pool, which writes the newest snapshot there is, so several quick changes may cost a
 * single write. JSON values and texts set in this run are held apart, and a key must not be in
 * both.
 */
#include "utils/preference_store.h"

#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace bm {

namespace {
PreferenceStore *g_shared = nullptr;
std::unique_ptr<PreferenceStore> g_owned;
} // namespace

// State shared with the writer thread.
struct PreferenceStore::Shared {
    // Guards the snapshot and both sequence numbers; path is set in the constructor before any job
    // exists and is read without it.
    QMutex mutex;
    QString path;
    QJsonObject latest;                 // newest snapshot to be written
    QMap<QString, QString> latestTexts; // and its texts
    quint64 latestSeq = 0;              // its sequence number
    quint64 writtenSeq = 0;             // newest snapshot that reached the file
};

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_path(filePath)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->path = filePath;
    // One thread runs the jobs one after the other, so two of them never write the file at once.
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);

    QFile file(filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Preference file cannot be read; starting empty");
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_data = doc.object();
        return;
    }
    // Damaged: keep it for inspection, never overwrite it with our writes.
    const QString target = filePath + QStringLiteral(".corrupt-") + QString::number(Clock::instance().monotonicMs());
    // QFile::rename refuses to replace an existing file, so a leftover of the same name has to go
    // first.
    QFile::remove(target);
    if (QFile::rename(filePath, target)) {
        m_movedAsideTo = target;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qWarning("Preference file is damaged; moved aside and starting empty");
}

PreferenceStore::~PreferenceStore()
{
    // Blocks until the queued jobs have ended, so changes made just before shutdown still get
    // their write.
    m_writer.waitForDone();
    if (g_shared == this)
        g_shared = nullptr;
}

QString PreferenceStore::defaultFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("shared_preferences.json"));
}

PreferenceStore &PreferenceStore::shared()
{
    if (!g_shared) {
        g_owned = std::make_unique<PreferenceStore>(defaultFilePath());
        g_shared = g_owned.get();
    }
    return *g_shared;
}

void PreferenceStore::setShared(PreferenceStore *store)
{
    // The owned store is destroyed at the end of this block, where its destructor waits for
    // pending writes before the new one takes over. Passing null makes the next shared() open the
    // default file again.
    if (g_owned && g_owned.get() != store) {
        auto old = std::move(g_owned);
        g_shared = nullptr;
    }
    g_shared = store;
}

QStringList PreferenceStore::keys() const
{
    QStringList out = m_data.keys();
    out.append(m_texts.keys());
    // Two sorted lists in a row are not sorted: "a", "c" followed by "b" has to become "a", "b",
    // "c".
    std::sort(out.begin(), out.end());
    return out;
}

QJsonValue PreferenceStore::value(const QString &key) const
{
    const auto text = m_texts.constFind(key);
    return text == m_texts.constEnd() ? m_data.value(key) : QJsonValue(*text);
}

PreferenceStore::Held PreferenceStore::held(const QString &key) const
{
    const auto text = m_texts.constFind(key);
    if (text != m_texts.constEnd())
        return {QJsonValue(), *text};
    return {m_data.value(key), std::nullopt};
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    // A text set in this run took its key out of m_data, so the getters for other types need not
    // look in m_texts.
    const QJsonValue v = m_data.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // Accepts whole numbers only: 2.5 becomes 2 and then 2.0, which differs, so the result is
    // none, while 3.0 passes.
    if (d != double(qint64(d)))
        return std::nullopt;
    // Reads the integer itself, since a double cannot hold every value beyond 2^53 exactly.
    return v.toInteger();
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const auto text = m_texts.constFind(key);
    if (text != m_texts.constEnd())
        return *text;
    const QJsonValue v = m_data.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        // One item that is not a text rejects the whole list; an empty array still gives an empty
        // list.
        if (!item.isString())
            return std::nullopt;
        out << item.toString();
    }
    return out;
}

QCoro::Task<void> PreferenceStore::setBool(const QString &key, bool value)
{
    // The old text must go, or value() and getString() would keep returning it in place of the new
    // value. The same holds in the other setters that fill m_data.
    m_texts.remove(key);
    m_data.insert(key, value);
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::setInt(const QString &key, qint64 value)
{
    m_texts.remove(key);
    m_data.insert(key, value);
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::setDouble(const QString &key, double value)
{
    m_texts.remove(key);
    m_data.insert(key, value);
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::setString(const QString &key, const QString &value)
{
    // The reverse case: a JSON value left here would still answer getBool() and the other typed
    // getters.
    m_data.remove(key);
    m_texts.insert(key, value);
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::setStringList(const QString &key, const QStringList &value)
{
    m_texts.remove(key);
    m_data.insert(key, QJsonArray::fromStringList(value));
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::remove(const QString &key)
{
    m_data.remove(key);
    m_texts.remove(key);
    Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::removeKeys(const QStringList &keys)
{
    // All keys go before the first signal, so a slot finds none of them left, and the batch costs
    // one snapshot.
    for (const QString &key : keys) {
        m_data.remove(key);
        m_texts.remove(key);
    }
    for (const QString &key : keys)
        Q_EMIT changed(key);
    return persist();
}

QCoro::Task<void> PreferenceStore::flush()
{
    // Takes a new sequence number, so the file is written again even when nothing changed; the
    // single thread gets to it after the earlier jobs.
    return persist();
}

QCoro::Task<void> PreferenceStore::persist()
{
    // Snapshot now, in call order (a shared copy: the text is made by the
    // writer); the writer always writes the newest one.
    quint64 seq = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        seq = ++m_shared->latestSeq;
        m_shared->latest = m_data;
        m_shared->latestTexts = m_texts;
    }
    std::shared_ptr<Shared> shared = m_shared;
    QFuture<QString> future = QtConcurrent::run(&m_writer, [shared, seq]() -> QString {
        QJsonObject held;
        QMap<QString, QString> texts;
        quint64 newest = 0;
        {
            QMutexLocker lock(&shared->mutex);
            // Example: changes 1, 2 and 3 are queued before job 1 starts; it writes snapshot 3 and
            // sets writtenSeq to 3, and jobs 2 and 3 return here. Had job 1 failed, writtenSeq
            // would stay 0 and job 2 would try again.
            if (shared->writtenSeq >= seq)
                return {}; // a newer snapshot already reached the file
            held = shared->latest;
            texts = shared->latestTexts;
            newest = shared->latestSeq;
        }
        // A fresh object: adding a long text to one that shares its data
        // with the store's costs far more than making it anew.
        QJsonObject values;
        for (auto it = held.constBegin(); it != held.constEnd(); ++it)
            values.insert(it.key(), it.value());
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
            values.insert(it.key(), it.value());
        held = QJsonObject();
        texts.clear();
        const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Indented);
        values = QJsonObject();
        QDir().mkpath(QFileInfo(shared->path).absolutePath());
        // Writes to a temporary file that commit() renames over the target, so an error return
        // below leaves the old file in place.
        QSaveFile file(shared->path);
        if (!file.open(QIODevice::WriteOnly))
            return file.errorString();
        // The file holds the account and its study history: for this user
        // only, also when an older file was readable by others (the new
        // file replaces it with these permissions).
        if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            file.cancelWriting();
            return file.errorString();
        }
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return file.errorString();
        }
        if (!file.commit())
            return file.errorString();
        QMutexLocker lock(&shared->mutex);
        shared->writtenSeq = std::max(shared->writtenSeq, newest);
        // Nothing newer is waiting: let go of the values, so the next change
        // in memory does not copy them.
        if (shared->latestSeq == shared->writtenSeq) {
            shared->latest = QJsonObject();
            shared->latestTexts.clear();
        }
        return {};
    });
    const QString error = co_await future;
    if (!error.isEmpty())
        throw PreferenceWriteError(("preference file write failed: " + error).toStdString());
}

} // namespace bm

#include "moc_preference_store.cpp"
