#pragma once

// Records of the account-security page and the administrator's dashboard,
// read from the answers of UserApi::getLoginRecords and AdminApi. Every
// reader is strict: a key of the wrong type fails the whole answer; a
// missing number counts as 0 and a missing text as none.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

// One sign-in of the account.
struct LoginRecord {
    std::optional<QString> device;
    QString ip;
    std::optional<QString> loginAt; // ISO-8601 date-time

    static LoginRecord fromJson(const QJsonValue &json);
    static QList<LoginRecord> listFromJson(const QJsonArray &array);
};

// The whole service at a glance.
struct AdminOverview {
    double totalUsers = 0;
    double todayRegistered = 0;
    double weekRegistered = 0;
    qint64 todayTokens = 0;
    qint64 totalTokens = 0;

    static AdminOverview fromJson(const QJsonValue &json);
};

// One account in the administrator's user list.
struct AdminUser {
    qint64 id = 0;
    std::optional<QString> nickname;
    std::optional<QString> phone;
    QString role = QStringLiteral("USER");
    bool activeToday = false;
    double weekStudyMinutes = 0;
    qint64 totalTokens = 0;

    bool isAdmin() const { return role == QLatin1String("ADMIN"); }
    static AdminUser fromJson(const QJsonValue &json);
    static QList<AdminUser> listFromJson(const QJsonArray &array);
};

// One day of the service's activity.
struct AdminActivityDay {
    std::optional<QString> date;
    double activeUsers = 0;
    double totalStudyMinutes = 0;
    double apiCalls = 0;
    qint64 tokens = 0;

    static AdminActivityDay fromJson(const QJsonValue &json);
    static QList<AdminActivityDay> listFromJson(const QJsonArray &array);
};

// One place in the ranking of AI token use.
struct AdminUsageEntry {
    std::optional<QString> nickname;
    std::optional<QString> phone;
    qint64 tokens = 0;

    static AdminUsageEntry fromJson(const QJsonValue &json);
    static QList<AdminUsageEntry> listFromJson(const QJsonArray &array);
};

// A one-time password-reset code issued by an administrator.
struct PasswordResetCode {
    QString resetCode;
    // `expiresAt` as the server wrote it; "" when absent.
    QString expiresAt;

    static PasswordResetCode fromJson(const QJsonValue &json);
};

// A number as the server sent it: integers without a fraction, others in
// the shortest form ("12", "3.5").
QString plainNumberText(double value);

} // namespace bm
