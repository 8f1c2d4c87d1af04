#pragma once

#include "models/home_records.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// What the profile editor sends for the three fields as typed: the nickname
// and the e-mail only when not empty (untrimmed), the daily minutes only
// when the text is a whole decimal number.
struct ProfileEditValues {
    std::optional<QString> nickname;
    std::optional<QString> email;
    std::optional<qint64> dailyAvailableTime;

    static ProfileEditValues fromTyped(const QString &nickname, const QString &email, const QString &dailyTime);
};

// The goal row's texts for a study profile (none: the user has no goal).
struct ProfileGoalRow {
    QString goal;      // the goal, or "未设定"
    QString subjects;  // "科目：A、B", or "" when there are none
    bool muted = true; // no study profile: drawn fainter

    static ProfileGoalRow of(const std::optional<StudyProfile> &profile);
};

// "/profile/edit": avatar, nickname, e-mail and daily minutes of the
// signed-in user, and the study goal through the goal form. The three
// fields are read once from the user holder when the page is made (or,
// when no profile was loaded yet, when the one it asks for lands, unless
// something was typed first); the UID and the phone follow the holder.
class ProfileEditScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString dailyTime READ dailyTime WRITE setDailyTime NOTIFY fieldsChanged)
    Q_PROPERTY(QString uidText READ uidText NOTIFY userChanged)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(QString goalText READ goalText NOTIFY changed)
    Q_PROPERTY(QString subjectsText READ subjectsText NOTIFY changed)
    Q_PROPERTY(bool goalMuted READ goalMuted NOTIFY changed)

public:
    explicit ProfileEditScreenState(QObject *parent = nullptr);

    QString nickname() const { return m_nickname; }
    QString email() const { return m_email; }
    QString dailyTime() const { return m_dailyTime; }
    void setNickname(const QString &text);
    void setEmail(const QString &text);
    void setDailyTime(const QString &text);
    QString uidText() const;
    QString phoneText() const;
    QString avatarUrl() const { return m_avatarUrl.value_or(QString()); }
    bool saving() const { return m_saving; }
    bool uploading() const { return m_uploading; }
    QString goalText() const { return m_goalRow.goal; }
    QString subjectsText() const { return m_goalRow.subjects; }
    bool goalMuted() const { return m_goalRow.muted; }

    Q_INVOKABLE void goBack();
    // "保存": ignored while a save runs.
    Q_INVOKABLE void save();
    // A tap on the avatar: ignored while an upload runs.
    Q_INVOKABLE void pickAvatar();
    // A tap on the goal row: the goal form with the current profile.
    Q_INVOKABLE void openGoalForm();

    QCoro::Task<void> runSave();
    QCoro::Task<void> runPickAndUploadAvatar();
    QCoro::Task<void> runOpenGoalForm();
    QCoro::Task<void> loadStudyProfile();

Q_SIGNALS:
    void fieldsChanged();
    void userChanged();
    void changed();

private:
    void readFieldsFromUser();
    void onUserChanged();
    void setStudyProfile(std::optional<StudyProfile> profile);

    // The fields were read from the user holder (or typed into) once.
    bool m_fieldsRead = false;
    QString m_nickname;
    QString m_email;
    QString m_dailyTime;
    std::optional<QString> m_avatarUrl;
    bool m_saving = false;
    bool m_uploading = false;
    std::optional<StudyProfile> m_studyProfile;
    ProfileGoalRow m_goalRow = ProfileGoalRow::of(std::nullopt);
};

} // namespace bm
