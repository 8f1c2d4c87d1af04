#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// The signed-in user's profile as the server returns it.
struct UserModel {
    Q_GADGET
    QML_VALUE_TYPE(userModel)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QVariant uid READ uidValue CONSTANT)
    Q_PROPERTY(QVariant nickname READ nicknameValue CONSTANT)
    Q_PROPERTY(QVariant phone READ phoneValue CONSTANT)
    Q_PROPERTY(QVariant email READ emailValue CONSTANT)
    Q_PROPERTY(QVariant avatarUrl READ avatarUrlValue CONSTANT)
    Q_PROPERTY(QVariant backgroundUrl READ backgroundUrlValue CONSTANT)
    Q_PROPERTY(QVariant studyGoal READ studyGoalValue CONSTANT)
    Q_PROPERTY(QVariant dailyAvailableTime READ dailyAvailableTimeValue CONSTANT)

public:
    qint64 id = 0;
    std::optional<QString> uid; // public number by which others find the user
    std::optional<QString> nickname;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> avatarUrl;     // server-relative or absolute (ApiClient::resolveUrl)
    std::optional<QString> backgroundUrl; // custom page background
    std::optional<QString> studyGoal;
    std::optional<qint64> dailyAvailableTime; // minutes a day

    // What QML reads of the optional fields.
    QVariant uidValue() const { return qmlValue(uid); }
    QVariant nicknameValue() const { return qmlValue(nickname); }
    QVariant phoneValue() const { return qmlValue(phone); }
    QVariant emailValue() const { return qmlValue(email); }
    QVariant avatarUrlValue() const { return qmlValue(avatarUrl); }
    QVariant backgroundUrlValue() const { return qmlValue(backgroundUrl); }
    QVariant studyGoalValue() const { return qmlValue(studyGoal); }
    QVariant dailyAvailableTimeValue() const { return qmlValue(dailyAvailableTime); }

    // Strict: `id` is required; `createdAt` must be text when present and is
    // not kept.
    static UserModel fromJson(const QJsonValue &json);
};

} // namespace bm
