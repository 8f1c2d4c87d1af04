#pragma once

#include "api/user_api.h"
#include "models/personal_records.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One row of the sign-in history as QML draws it.
struct LoginRecordRow {
    Q_GADGET
    QML_VALUE_TYPE(loginRecordRow)
    Q_PROPERTY(QString device MEMBER device CONSTANT)
    // "ip  ·  relative time"
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    // The first record: this sign-in ("当前").
    Q_PROPERTY(bool current MEMBER current CONSTANT)

public:
    QString device;
    QString detail;
    bool current = false;
};

// How long ago a sign-in was, from its ISO-8601 text: "刚刚" (under a minute
// or in the future), "N 分钟前", "N 小时前", "N 天前" (under 30 days), else
// "M月D日" of the moment; "" for no text or one that does not parse.
QString loginTimeText(const std::optional<QString> &loginAt, const QDateTime &now);

// "/account/security": changing the password, the sign-in history, signing
// out of every device and deleting the account. Messages go to the page's
// snack bar.
class AccountSecurityScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList records READ records NOTIFY changed)
    Q_PROPERTY(bool loadingRecords READ loadingRecords NOTIFY changed)
    Q_PROPERTY(bool loggingOutAll READ loggingOutAll NOTIFY changed)
    // The password popup's request is running.
    Q_PROPERTY(bool changingPassword READ changingPassword NOTIFY changed)

public:
    explicit AccountSecurityScreenState(QObject *parent = nullptr);
    ~AccountSecurityScreenState() override;

    QVariantList records() const;
    bool loadingRecords() const { return m_loadingRecords; }
    bool loggingOutAll() const { return m_loggingOutAll; }
    bool changingPassword() const { return m_changingPassword; }

    // "修改密码": a selection haptic, then passwordPopupRequested().
    Q_INVOKABLE void showChangePassword();
    // The popup's "确认", with the three texts as typed.
    Q_INVOKABLE void changePassword(const QString &oldPassword, const QString &newPassword,
                                    const QString &confirmation);
    Q_INVOKABLE void confirmLogoutAll();
    Q_INVOKABLE void confirmDeleteAccount();
    Q_INVOKABLE void reloadRecords();
    Q_INVOKABLE void goBack();

    QList<LoginRecord> loginRecords() const { return m_records; }

Q_SIGNALS:
    void changed();
    void passwordPopupRequested();
    void passwordPopupCloseRequested();
    // A message for the page's snack bar.
    void snack(const QString &message);

private:
    QCoro::Task<void> loadRecords();
    QCoro::Task<void> runChangePassword(QString oldPassword, QString newPassword);
    QCoro::Task<void> runLogoutAll();
    QCoro::Task<void> runDeleteAccount();

    UserApi m_api;
    QList<LoginRecord> m_records;
    bool m_loadingRecords = true;
    bool m_loggingOutAll = false;
    bool m_changingPassword = false;
    quint64 m_recordsTicket = 0;
};

} // namespace bm
