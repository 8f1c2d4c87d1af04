#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace bm {

// Raised by a write whose file could not be written.
class PreferenceWriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The app's one key-value preference file (shared_preferences.json).
//
// Values are bools, integers, texts or lists of texts (doubles are kept when
// found). Reads are synchronous from an in-memory copy loaded at open. A
// write or removal changes that copy at once and its task completes when the
// file has been written. Files are written atomically on a background
// thread, newest state first, so the file never goes back to an older state
// and a crash leaves either the old or the new file. The file's text is made
// on that thread too: a write costs the caller a shared copy of the values.
// Texts written in this run are held as they are (a shared QString), apart
// from the JSON values: replacing a long text inside a QJsonObject copies
// and converts it on the caller's thread, and the usage ledger, a text of a
// few megabytes, is written every 30 seconds.
class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    // Opens (loads) the store at `filePath`. A file that is not a JSON
    // object is moved aside as "<file>.corrupt-<ticks>" and the store starts
    // empty; a missing file gives an empty store.
    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    // <AppDataLocation>/shared_preferences.json
    static QString defaultFilePath();

    // The process-wide store; opened at defaultFilePath() on first use
    // unless one was installed with setShared().
    static PreferenceStore &shared();
    static void setShared(PreferenceStore *store);

    QString filePath() const { return m_path; }
    // Where a damaged file was moved at open, empty when none.
    QString movedAsideTo() const { return m_movedAsideTo; }

    bool contains(const QString &key) const { return m_texts.contains(key) || m_data.contains(key); }
    QStringList keys() const;

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    // The stored value as a JSON value (undefined when absent). A text
    // written in this run is made into one here: for long values take
    // `held` and convert on the thread that reads them.
    QJsonValue value(const QString &key) const;

    // The stored value as it is held, cheap to take and safe to read on
    // another thread: a value read from the file as a JSON value sharing the
    // store's data, a text written since as that text.
    struct Held {
        QJsonValue value;
        std::optional<QString> text;

        QJsonValue toJson() const { return text ? QJsonValue(*text) : value; }
        bool holdsText(const QString &other) const
        {
            return text ? *text == other : value.isString() && value.toString() == other;
        }
    };
    Held held(const QString &key) const;

    bool boolOr(const QString &key, bool fallback) const { return getBool(key).value_or(fallback); }
    qint64 intOr(const QString &key, qint64 fallback) const { return getInt(key).value_or(fallback); }
    QString stringOr(const QString &key, const QString &fallback) const { return getString(key).value_or(fallback); }

    QCoro::Task<void> setBool(const QString &key, bool value);
    QCoro::Task<void> setInt(const QString &key, qint64 value);
    QCoro::Task<void> setDouble(const QString &key, double value);
    QCoro::Task<void> setString(const QString &key, const QString &value);
    QCoro::Task<void> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<void> remove(const QString &key);
    QCoro::Task<void> removeKeys(const QStringList &keys);

    // Completes when every write started so far has reached the file.
    QCoro::Task<void> flush();

Q_SIGNALS:
    // A key was set or removed (in memory).
    void changed(const QString &key);

private:
    QCoro::Task<void> persist();

    struct Shared;
    QString m_path;
    QString m_movedAsideTo;
    QJsonObject m_data;
    // Texts set in this run; a key is in one of m_data and m_texts at most.
    QMap<QString, QString> m_texts;
    std::shared_ptr<Shared> m_shared;
    QThreadPool m_writer;
};

} // namespace bm
