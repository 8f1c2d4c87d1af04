#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The user's appearance and reminder settings, kept in memory after init()
// and written to the preference file. QML binds to the properties; writing a
// property from QML runs the matching setter. changed() is the notification
// of every listener: it follows init() once and every accepted change after
// its write completed.
class SettingsNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool darkMode READ darkMode WRITE writeDarkMode NOTIFY changed)
    Q_PROPERTY(QColor themeColor READ themeColor WRITE writeThemeColor NOTIFY changed)
    Q_PROPERTY(QString fontSize READ fontSize WRITE writeFontSize NOTIFY changed)
    Q_PROPERTY(bool examReminder READ examReminder WRITE writeExamReminder NOTIFY changed)
    Q_PROPERTY(bool taskReminder READ taskReminder WRITE writeTaskReminder NOTIFY changed)
    Q_PROPERTY(bool dailySummary READ dailySummary WRITE writeDailySummary NOTIFY changed)
    // Empty when there is no custom page background.
    Q_PROPERTY(QString backgroundUrl READ backgroundUrlText WRITE writeBackgroundUrl NOTIFY changed)

public:
    static constexpr quint32 kDefaultThemeColor = 0xFF7C5CFC;
    // Dark-mode switches closer together than this are ignored.
    static constexpr qint64 kDarkToggleGapMs = 500;

    explicit SettingsNotifier(QObject *parent = nullptr);

    // The process-wide instance (the shared state container adopts it).
    static SettingsNotifier *instance();

    // Reads every setting (or its default) and notifies once.
    QCoro::Task<void> init();

    bool darkMode() const { return m_darkMode; }
    QColor themeColor() const { return QColor::fromRgba(m_themeColor); }
    quint32 themeColorArgb() const { return m_themeColor; }
    QString fontSize() const { return m_fontSize; }
    bool examReminder() const { return m_examReminder; }
    bool taskReminder() const { return m_taskReminder; }
    bool dailySummary() const { return m_dailySummary; }
    std::optional<QString> backgroundUrl() const { return m_backgroundUrl; }
    QString backgroundUrlText() const { return m_backgroundUrl.value_or(QString()); }

    // Each sets the field, waits for the write and then notifies, also when
    // the value is unchanged. A failed write raises and does not notify.
    QCoro::Task<void> setThemeColor(quint32 argb);
    QCoro::Task<void> setFontSize(QString size);
    QCoro::Task<void> setDailySummary(bool on);
    QCoro::Task<void> setTaskReminder(bool on);
    QCoro::Task<void> setExamReminder(bool on);
    // Ignored when unchanged or within kDarkToggleGapMs of the last accepted
    // switch.
    QCoro::Task<void> setDarkMode(bool on);
    // Ignored when unchanged; an empty text removes the background.
    QCoro::Task<void> setBackgroundUrl(std::optional<QString> url);
    // The profile's background from the server: applied (without waiting)
    // when it differs from the stored one; empty counts as none.
    void syncBackgroundFromServer(const std::optional<QString> &url);

    // QML writes: start the setter and let it finish on its own.
    void writeDarkMode(bool on);
    void writeThemeColor(const QColor &color);
    void writeFontSize(const QString &size);
    void writeExamReminder(bool on);
    void writeTaskReminder(bool on);
    void writeDailySummary(bool on);
    void writeBackgroundUrl(const QString &url);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> writeThenNotify(QCoro::Task<void> write);

    bool m_darkMode = false;
    quint32 m_themeColor = kDefaultThemeColor;
    QString m_fontSize = QStringLiteral("medium");
    bool m_examReminder = true;
    bool m_taskReminder = true;
    bool m_dailySummary = true;
    std::optional<QString> m_backgroundUrl;
    std::optional<qint64> m_lastDarkToggle; // monotonic ms of the last accepted switch
};

} // namespace bm
