#pragma once

#include "api/partner_api.h"
#include "models/shared_post_payload.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One buddy row of the forward sheet, as drawn.
struct ForwardBuddyRow {
    Q_GADGET
    QML_VALUE_TYPE(forwardBuddyRow)
    Q_PROPERTY(double partnerId READ partnerIdValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString secondLine MEMBER secondLine)
    Q_PROPERTY(bool hasSecondLine MEMBER hasSecondLine)
    Q_PROPERTY(QString letter MEMBER letter)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(QString toastName MEMBER toastName)
public:
    qint64 partnerId = 0;
    QString name;       // displayName, else nickname, else "好友"
    QString secondLine; // "昵称：" + nickname when there is a remark
    bool hasSecondLine = false;
    QString letter; // first character of the name, "?" when it is empty
    QString avatarUrl;
    QString toastName; // displayName, else remark, else nickname, else "好友"

    double partnerIdValue() const { return double(partnerId); }
    static ForwardBuddyRow of(const PartnerListItem &item);
    // The first user-perceived character of `name`; "?" for an empty name.
    static QString letterOf(const QString &name);
    friend bool operator==(const ForwardBuddyRow &, const ForwardBuddyRow &) = default;
};

// The forward sheet's state: the buddies (first page), the loading flag and
// the choice, which closes the sheet and sends the post as a "SHARE"
// message. The send outlives the sheet; its toast goes to the window.
class ForwardSheetController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(QString author MEMBER m_author NOTIFY postChanged)
    Q_PROPERTY(QString content MEMBER m_content NOTIFY postChanged)
    Q_PROPERTY(QVariant imageUrl MEMBER m_imageUrl NOTIFY postChanged)
    Q_PROPERTY(double postId MEMBER m_postId NOTIFY postChanged)
    Q_PROPERTY(QString tag MEMBER m_tag NOTIFY postChanged)
    Q_PROPERTY(QVariant videoUrl MEMBER m_videoUrl NOTIFY postChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Shown in place of the list when the load failed without an answer.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QVariantList buddies READ buddies NOTIFY buddiesChanged)

public:
    explicit ForwardSheetController(QObject *parent = nullptr);

    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    QVariantList buddies() const;
    const QList<ForwardBuddyRow> &rows() const { return m_rows; }
    SharedPostPayload payload() const;

    // Forwards the post to the buddy of that row.
    Q_INVOKABLE void choose(int row);

    void classBegin() override { }
    void componentComplete() override;

Q_SIGNALS:
    void sheetChanged();
    void postChanged();
    void changed();
    void buddiesChanged();

private:
    QCoro::Task<> load();

    PartnerApi m_api;
    QPointer<SheetRequest> m_sheet;
    QString m_author;
    QString m_content;
    QVariant m_imageUrl;
    double m_postId = 0;
    QString m_tag;
    QVariant m_videoUrl;
    bool m_loading = true;
    QString m_loadError;
    QList<ForwardBuddyRow> m_rows;
};

// Opens the forward sheet for a post (light haptic first); completes when
// the sheet closes.
QCoro::Task<> showPostForwardSheet(QString author, QString content, std::optional<QString> imageUrl, qint64 postId,
                                   QString tag, std::optional<QString> videoUrl);

// The sheet for QML: `PostForward.show(author, content, imageUrl, postId,
// tag, videoUrl)`, the URLs may be null.
class PostForward : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE void show(const QString &author, const QString &content, const QVariant &imageUrl, double postId,
                          const QString &tag, const QVariant &videoUrl);
};

} // namespace bm
