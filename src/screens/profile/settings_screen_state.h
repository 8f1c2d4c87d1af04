#pragma once

#include "api/user_api.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class SettingsNotifier;

// One colour the theme may take, as the settings page offers it.
struct ThemeSwatch {
    Q_GADGET
    QML_VALUE_TYPE(themeSwatch)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)
    Q_PROPERTY(QColor contrast READ contrast CONSTANT)

public:
    QString name;
    quint32 argb = 0;

    QColor color() const { return QColor::fromRgba(argb); }
    // Black on a light colour (relative luminance above 0.5), else white.
    QColor contrast() const;
};

// One font-size choice: the stored key, its label and the preview size.
struct FontSizeChoice {
    Q_GADGET
    QML_VALUE_TYPE(fontSizeChoice)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(int previewSize MEMBER previewSize CONSTANT)

public:
    QString key;
    QString label;
    int previewSize = 16;
};

namespace settings {
// The eight swatches in their order; the first is the default colour.
const QList<ThemeSwatch> &swatches();
const QList<FontSizeChoice> &fontSizes();
// The relative luminance of an sRGB colour (0 black .. 1 white).
double relativeLuminance(const QColor &color);
QColor contrastColor(const QColor &color);
// What the edit dialog's "保存" sends for a row's label ("昵称", "学习目标",
// "每日可用时间") and the trimmed text; none when nothing is to be sent.
std::optional<ProfileUpdate> profileUpdateFor(const QString &label, const QString &text);
// The help dialog's text.
QString helpText();
} // namespace settings

// "/settings": the profile rows with their edit dialog, the reminder
// switches, the appearance (dark mode, page background, theme colour, font
// size), the links and the manual update check. The values come from the
// user holder and the settings notifier, watched while the page lives.
class SettingsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nicknameText READ nicknameText NOTIFY changed)
    Q_PROPERTY(QString studyGoalText READ studyGoalText NOTIFY changed)
    Q_PROPERTY(QString dailyTimeText READ dailyTimeText NOTIFY changed)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
    Q_PROPERTY(bool examReminder READ examReminder NOTIFY changed)
    Q_PROPERTY(bool taskReminder READ taskReminder NOTIFY changed)
    Q_PROPERTY(bool dailySummary READ dailySummary NOTIFY changed)
    Q_PROPERTY(bool hasBackground READ hasBackground NOTIFY changed)
    Q_PROPERTY(QString backgroundSubtitle READ backgroundSubtitle NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(int selectedSwatch READ selectedSwatch NOTIFY changed)
    Q_PROPERTY(QString fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(QVariantList swatches READ swatchList CONSTANT)
    Q_PROPERTY(QVariantList fontSizes READ fontSizeList CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool checkingVersion READ checkingVersion NOTIFY changed)
    Q_PROPERTY(bool editOpen READ editOpen NOTIFY editChanged)
    Q_PROPERTY(QString editLabel READ editLabel NOTIFY editChanged)
    Q_PROPERTY(QString editDraft READ editDraft NOTIFY editChanged)
    Q_PROPERTY(bool editNumeric READ editNumeric NOTIFY editChanged)

public:
    static constexpr qint64 kMaxBackgroundBytes = 15728640; // 15 MiB
    static inline const QString kUnset = QStringLiteral("未设置");

    explicit SettingsScreenState(QObject *parent = nullptr);

    QString nicknameText() const;
    QString studyGoalText() const;
    QString dailyTimeText() const;
    bool darkMode() const;
    bool examReminder() const;
    bool taskReminder() const;
    bool dailySummary() const;
    bool hasBackground() const;
    QString backgroundSubtitle() const;
    QColor accent() const;
    // The index of the swatch equal to the stored colour, -1 for none.
    int selectedSwatch() const;
    QString fontSize() const;
    QVariantList swatchList() const;
    QVariantList fontSizeList() const;
    QString versionText() const;
    bool checkingVersion() const { return m_checkingVersion; }
    bool editOpen() const { return m_editLabel.has_value(); }
    QString editLabel() const { return m_editLabel.value_or(QString()); }
    QString editDraft() const { return m_editDraft; }
    bool editNumeric() const { return m_editLabel == QStringLiteral("每日可用时间"); }

    Q_INVOKABLE void goBack();
    // The edit dialog of a profile row ("昵称", "学习目标", "每日可用时间").
    Q_INVOKABLE void openEdit(const QString &label);
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void saveEdit(const QString &text);

    Q_INVOKABLE void setExamReminder(bool on);
    Q_INVOKABLE void setTaskReminder(bool on);
    Q_INVOKABLE void setDailySummary(bool on);
    Q_INVOKABLE void setDarkMode(bool on);
    Q_INVOKABLE void chooseSwatch(int index);
    // A tap on a font-size cell; the selected one does nothing.
    Q_INVOKABLE void chooseFontSize(const QString &key);

    Q_INVOKABLE void openBackgroundSheet();
    Q_INVOKABLE void showHelp();
    Q_INVOKABLE void openUiDemo();
    Q_INVOKABLE void openAchievements();
    Q_INVOKABLE void openAbout();
    // "版本": ignored while a check runs.
    Q_INVOKABLE void checkVersion();

    QCoro::Task<void> runSaveEdit(QString label, QString text);
    QCoro::Task<void> syncReminders();
    QCoro::Task<void> runPickAndUploadBackground();
    QCoro::Task<void> runResetBackground();
    QCoro::Task<void> runCheckVersion();

Q_SIGNALS:
    void changed();
    void editChanged();

private:
    SettingsNotifier *settingsNotifier() const;
    void push(const QString &location);
    void toast(const QString &message, bool isError = false);

    bool m_checkingVersion = false;
    std::optional<QString> m_editLabel;
    QString m_editDraft;
};

} // namespace bm
