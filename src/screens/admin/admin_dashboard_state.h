#pragma once

#include "api/admin_api.h"
#include "models/personal_records.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// "999", "1.0k" … "10.0k", "1.0万", "12.3万": ten thousands and thousands
// with one decimal; below 1000 (negative numbers too) plain digits.
QString formatAdminNumber(qint64 value);

// One figure of the overview tab.
struct AdminStatCard {
    Q_GADGET
    QML_VALUE_TYPE(adminStatCard)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    // The last card spans the width.
    Q_PROPERTY(bool wide MEMBER wide CONSTANT)

public:
    QString label;
    QString value;
    QString icon;
    QColor color;
    bool wide = false;
};

// One day of the activity tab.
struct AdminActivityRow {
    Q_GADGET
    QML_VALUE_TYPE(adminActivityRow)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString activeUsers MEMBER activeUsers CONSTANT)
    Q_PROPERTY(QString studyMinutes MEMBER studyMinutes CONSTANT)
    Q_PROPERTY(QString apiCalls MEMBER apiCalls CONSTANT)
    Q_PROPERTY(QString tokens MEMBER tokens CONSTANT)

public:
    QString date;
    QString activeUsers;
    QString studyMinutes;
    QString apiCalls;
    QString tokens;
};

// One place of the token ranking.
struct AdminRankRow {
    Q_GADGET
    QML_VALUE_TYPE(adminRankRow)
    Q_PROPERTY(int rank MEMBER rank CONSTANT)
    Q_PROPERTY(QString nickname MEMBER nickname CONSTANT)
    Q_PROPERTY(QString phone MEMBER phone CONSTANT)
    Q_PROPERTY(QString tokens MEMBER tokens CONSTANT)
    Q_PROPERTY(QColor badgeColor MEMBER badgeColor CONSTANT)

public:
    int rank = 0;
    QString nickname;
    QString phone;
    QString tokens;
    QColor badgeColor;
};

// The rank badge's colour: amber, silver, bronze, then light grey.
QColor adminRankColor(int rank);

// The users tab's rows; the whole list at once (thousands of rows).
class AdminUserListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NicknameRole = Qt::UserRole + 1,
        PhoneRole,
        IsAdminRole,
        ActiveTodayRole,
        WeekStudyRole,
        TokensRole,
    };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setUsers(QList<AdminUser> users);
    const QList<AdminUser> &users() const { return m_users; }

private:
    QList<AdminUser> m_users;
};

// "/admin": for an administrator (the stored role) four tabs loaded at
// once — overview, users with soft delete and one-time reset codes, seven
// days of activity and the token ranking; everyone else gets the refusal
// page and nothing is requested.
class AdminDashboardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isAdmin READ isAdmin CONSTANT)
    Q_PROPERTY(bool loadingOverview READ loadingOverview NOTIFY overviewChanged)
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY overviewChanged)
    Q_PROPERTY(QVariantList overviewCards READ overviewCards NOTIFY overviewChanged)
    Q_PROPERTY(bool loadingUsers READ loadingUsers NOTIFY usersChanged)
    Q_PROPERTY(bool hasUsers READ hasUsers NOTIFY usersChanged)
    Q_PROPERTY(bm::AdminUserListModel *users READ users CONSTANT)
    Q_PROPERTY(bool loadingActivity READ loadingActivity NOTIFY activityChanged)
    Q_PROPERTY(QVariantList activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(bool loadingApiUsage READ loadingApiUsage NOTIFY apiUsageChanged)
    Q_PROPERTY(QVariantList apiUsage READ apiUsage NOTIFY apiUsageChanged)
    // The reset dialog's title, and the code dialog's code and expiry.
    Q_PROPERTY(QString resetTitle READ resetTitle NOTIFY resetChanged)
    Q_PROPERTY(QString resetCode READ resetCode NOTIFY resetChanged)
    Q_PROPERTY(QString resetExpiresAt READ resetExpiresAt NOTIFY resetChanged)

public:
    explicit AdminDashboardState(QObject *parent = nullptr);
    ~AdminDashboardState() override;

    bool isAdmin() const { return m_isAdmin; }
    bool loadingOverview() const { return m_loadingOverview; }
    bool hasOverview() const { return m_overview.has_value(); }
    QVariantList overviewCards() const;
    bool loadingUsers() const { return m_loadingUsers; }
    bool hasUsers() const { return m_hasUsers && m_users.rowCount() > 0; }
    AdminUserListModel *users() { return &m_users; }
    bool loadingActivity() const { return m_loadingActivity; }
    QVariantList activity() const;
    bool loadingApiUsage() const { return m_loadingApiUsage; }
    QVariantList apiUsage() const;
    QString resetTitle() const { return m_resetTitle; }
    QString resetCode() const { return m_resetCode; }
    QString resetExpiresAt() const { return m_resetExpiresAt; }

    // The pulls to refresh: the old data stays until the answer.
    Q_INVOKABLE void reloadOverview();
    Q_INVOKABLE void reloadUsers();
    Q_INVOKABLE void reloadActivity();
    Q_INVOKABLE void reloadApiUsage();

    Q_INVOKABLE void deleteUser(int row);
    // Opens the reset dialog for the user at `row`.
    Q_INVOKABLE void resetUserPassword(int row);
    // Whether "生成重置码" acts: a password and a reason that is not blank.
    Q_INVOKABLE bool canCreateResetCode(const QString &adminPassword, const QString &reason) const;
    // "生成重置码" with the dialog's texts (the dialog closes first).
    Q_INVOKABLE void createResetCode(const QString &adminPassword, const QString &reason);
    // "取消" or any other close of the reset dialog.
    Q_INVOKABLE void cancelReset();
    Q_INVOKABLE void copyResetCode();
    // "我已安全保存": the code is forgotten.
    Q_INVOKABLE void closeResetCode();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void overviewChanged();
    void usersChanged();
    void activityChanged();
    void apiUsageChanged();
    void resetChanged();
    void resetDialogRequested();
    void codeDialogRequested();
    void toastShown(const QString &message, bool isError);

private:
    void loadAll();
    QCoro::Task<void> loadOverview();
    QCoro::Task<void> loadUsers();
    QCoro::Task<void> loadActivity();
    QCoro::Task<void> loadApiUsage();
    QCoro::Task<void> runDelete(AdminUser user);
    QCoro::Task<void> runReset(qint64 userId, QString adminPassword, QString reason);
    QCoro::Task<void> runLogout();
    void toast(const QString &message, bool isError = false);

    AdminApi m_api;
    bool m_isAdmin = false;
    bool m_loadingOverview = true;
    bool m_loadingUsers = true;
    bool m_loadingActivity = true;
    bool m_loadingApiUsage = true;
    std::optional<AdminOverview> m_overview;
    AdminUserListModel m_users;
    bool m_hasUsers = false;
    std::optional<QList<AdminActivityDay>> m_activity;
    std::optional<QList<AdminUsageEntry>> m_apiUsage;
    std::optional<qint64> m_resetUserId;
    QString m_resetTitle;
    QString m_resetCode;
    QString m_resetExpiresAt;
};

} // namespace bm
