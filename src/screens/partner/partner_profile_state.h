#pragma once

#include "api/partner_api.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// "/partner-profile/:id": one buddy's identity, the remark and the date
// the two became buddies; changing the remark and deleting the buddy. The
// route's extra (nickname, avatar, UID) stands in until the profile loads
// and when it cannot be loaded.
class PartnerProfileScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double partnerId READ partnerIdValue WRITE setPartnerIdValue NOTIFY argsChanged)
    Q_PROPERTY(QVariant nickname MEMBER m_nickname NOTIFY argsChanged)
    Q_PROPERTY(QVariant avatarUrl MEMBER m_avatarUrl NOTIFY argsChanged)
    Q_PROPERTY(QVariant uid MEMBER m_uid NOTIFY argsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString realNickname READ realNickname NOTIFY changed)
    Q_PROPERTY(bool showsNicknameLine READ showsNicknameLine NOTIFY changed)
    // The avatar's address, undefined without one.
    Q_PROPERTY(QVariant avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString uidLine READ uidLine NOTIFY changed)
    Q_PROPERTY(QString studyGoal READ studyGoal NOTIFY changed)
    Q_PROPERTY(QString remarkPreview READ remarkPreview NOTIFY changed)
    Q_PROPERTY(QString friendSinceText READ friendSinceText NOTIFY changed)
    Q_PROPERTY(bool remarkDialogOpen READ remarkDialogOpen NOTIFY changed)
    // The remark dialog's starting text.
    Q_PROPERTY(QString remarkDraft READ remarkDraft NOTIFY changed)

public:
    static constexpr int remarkMaxLength = 20;

    explicit PartnerProfileScreenState(QObject *parent = nullptr);

    double partnerIdValue() const { return double(m_partnerId); }
    void setPartnerIdValue(double id);
    qint64 partnerId() const { return m_partnerId; }
    bool loading() const { return m_loading; }
    bool deleting() const { return m_deleting; }
    const std::optional<PartnerProfile> &profile() const { return m_profile; }

    QString displayName() const;
    QString realNickname() const;
    bool showsNicknameLine() const { return realNickname() != displayName(); }
    QVariant avatar() const;
    QString uidLine() const;
    QString studyGoal() const;
    QString remarkPreview() const;
    QString friendSinceText() const;
    bool remarkDialogOpen() const { return m_remarkDialogOpen; }
    QString remarkDraft() const;

    // "2025年3月9日" of a friend-since time: the date written in it, or
    // its UTC date when it carries a zone; "" when it does not read.
    static QString friendSinceOf(const std::optional<QString> &text);

    void start();
    QCoro::Task<> load();

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void showManageSheet();
    Q_INVOKABLE void editRemark();
    Q_INVOKABLE void cancelRemark();
    Q_INVOKABLE void saveRemark(const QString &text);
    Q_INVOKABLE void confirmDelete();

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void argsChanged();
    void changed();

private:
    QCoro::Task<> runSaveRemark(QString remark);
    QCoro::Task<> runDelete();
    static std::optional<QString> textOf(const QVariant &v);

    PartnerApi m_api;
    qint64 m_partnerId = 0;
    QVariant m_nickname;
    QVariant m_avatarUrl;
    QVariant m_uid;
    bool m_started = false;
    std::optional<PartnerProfile> m_profile;
    bool m_loading = true;
    bool m_deleting = false;
    bool m_remarkDialogOpen = false;
};

} // namespace bm
