/*
 * Keeps the settings as fields and mirrors each to its own key in the preference store. init() has
 * to run before the getters show stored values. A setter changes its field first, then starts the
 * store write and hands that task to writeThenNotify(), which signals once the write is over. C++
 * callers can await a setter and see its exception, while property writes and the server sync go
 * through detach() and leave only a log line on failure.
 */
#include "providers/settings_provider.h"

#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/preference_store.h"

#include <QJSEngine>

namespace bm {

namespace {

const QString kDarkMode = QStringLiteral("dark_mode");
const QString kThemeColor = QStringLiteral("theme_color");
const QString kFontSize = QStringLiteral("font_size");
const QString kExamReminder = QStringLiteral("exam_reminder");
const QString kTaskReminder = QStringLiteral("task_reminder");
const QString kDailySummary = QStringLiteral("daily_summary");
const QString kBackgroundUrl = QStringLiteral("background_url");

// Runs a setter started from QML to its end; a failed write is only logged.
void detach(QCoro::Task<void> task)
{
    // The task is a parameter, so the coroutine frame owns it; a captured one would die with the
    // temporary lambda while the write is pending. The returned task can be dropped because a
    // QCoro coroutine starts at once and runs on without its handle.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (const std::exception &) {
            qWarning("Settings write failed");
        }
    }(std::move(task));
}

QCoro::Task<void> done()
{
    co_return;
}

} // namespace

SettingsNotifier::SettingsNotifier(QObject *parent)
    : QObject(parent)
{
}

SettingsNotifier *SettingsNotifier::instance()
{
    static SettingsNotifier shared;
    // Runs once, on the first call. Otherwise a QML engine could take ownership of this parentless
    // object and try to delete a static.
    static const bool owned = [] {
        QJSEngine::setObjectOwnership(&shared, QJSEngine::CppOwnership);
        return true;
    }();
    Q_UNUSED(owned)
    return &shared;
}

QCoro::Task<void> SettingsNotifier::init()
{
    const PreferenceStore &store = PreferenceStore::shared();
    m_darkMode = store.boolOr(kDarkMode, false);
    // The mask keeps the low 32 bits, so -8626948 and 4286340348 both read back as 0xFF7C5CFC.
    m_themeColor = quint32(store.intOr(kThemeColor, kDefaultThemeColor) & 0xFFFFFFFF);
    m_fontSize = store.stringOr(kFontSize, QStringLiteral("medium"));
    m_examReminder = store.boolOr(kExamReminder, true);
    m_taskReminder = store.boolOr(kTaskReminder, true);
    m_dailySummary = store.boolOr(kDailySummary, true);
    m_backgroundUrl = store.getString(kBackgroundUrl);
    if (m_backgroundUrl && m_backgroundUrl->isEmpty())
        m_backgroundUrl.reset();
    Q_EMIT changed();
    return done();
}

QCoro::Task<void> SettingsNotifier::writeThenNotify(QCoro::Task<void> write)
{
    // Taken before the wait, since the notifier may be destroyed during the write. An exception
    // from the write leaves here and skips the signal.
    auto alive = guard(this);
    co_await write;
    if (alive)
        Q_EMIT changed();
}

QCoro::Task<void> SettingsNotifier::setThemeColor(quint32 argb)
{
    m_themeColor = argb;
    return writeThenNotify(PreferenceStore::shared().setInt(kThemeColor, qint64(argb)));
}

QCoro::Task<void> SettingsNotifier::setFontSize(QString size)
{
    m_fontSize = size;
    return writeThenNotify(PreferenceStore::shared().setString(kFontSize, size));
}

QCoro::Task<void> SettingsNotifier::setDailySummary(bool on)
{
    m_dailySummary = on;
    return writeThenNotify(PreferenceStore::shared().setBool(kDailySummary, on));
}

QCoro::Task<void> SettingsNotifier::setTaskReminder(bool on)
{
    m_taskReminder = on;
    return writeThenNotify(PreferenceStore::shared().setBool(kTaskReminder, on));
}

QCoro::Task<void> SettingsNotifier::setExamReminder(bool on)
{
    m_examReminder = on;
    return writeThenNotify(PreferenceStore::shared().setBool(kExamReminder, on));
}

QCoro::Task<void> SettingsNotifier::setDarkMode(bool on)
{
    if (on == m_darkMode)
        return done();
    const qint64 now = Clock::instance().monotonicMs();
    // A switch accepted at 1000 ms blocks one at 1400 (400 < 500) but not one at 1500. Ignored
    // switches leave m_lastDarkToggle alone, so rapid clicking can't extend the block.
    if (m_lastDarkToggle && now - *m_lastDarkToggle < kDarkToggleGapMs)
        return done();
    m_lastDarkToggle = now;
    m_darkMode = on;
    return writeThenNotify(PreferenceStore::shared().setBool(kDarkMode, on));
}

QCoro::Task<void> SettingsNotifier::setBackgroundUrl(std::optional<QString> url)
{
    if (url == m_backgroundUrl)
        return done();
    if (url && url->isEmpty())
        url.reset();
    m_backgroundUrl = url;
    PreferenceStore &store = PreferenceStore::shared();
    return writeThenNotify(url ? store.setString(kBackgroundUrl, *url) : store.remove(kBackgroundUrl));
}

void SettingsNotifier::syncBackgroundFromServer(const std::optional<QString> &url)
{
    if (!url || url->isEmpty()) {
        // Both branches skip an equal value, so loading the same profile again causes no store
        // write and no signal.
        if (m_backgroundUrl)
            detach(setBackgroundUrl(std::nullopt));
    } else if (m_backgroundUrl != url) {
        detach(setBackgroundUrl(url));
    }
}

void SettingsNotifier::writeDarkMode(bool on)
{
    detach(setDarkMode(on));
}

void SettingsNotifier::writeThemeColor(const QColor &color)
{
    // rgba() packs the colour as 0xAARRGGBB, the layout that themeColor() unpacks with fromRgba().
    detach(setThemeColor(color.rgba()));
}

void SettingsNotifier::writeFontSize(const QString &size)
{
    detach(setFontSize(size));
}

void SettingsNotifier::writeExamReminder(bool on)
{
    detach(setExamReminder(on));
}

void SettingsNotifier::writeTaskReminder(bool on)
{
    detach(setTaskReminder(on));
}

void SettingsNotifier::writeDailySummary(bool on)
{
    detach(setDailySummary(on));
}

void SettingsNotifier::writeBackgroundUrl(const QString &url)
{
    detach(setBackgroundUrl(url));
}

} // namespace bm

#include "moc_settings_provider.cpp"
