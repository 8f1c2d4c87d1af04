#pragma once

#include "api/partner_api.h"
#include "screens/partner/partner_home_state.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The user a UID search found, as the add sheet draws it.
struct PartnerFoundUser {
    Q_GADGET
    QML_VALUE_TYPE(partnerFoundUser)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString uidLine MEMBER uidLine)
    Q_PROPERTY(QVariant avatarUrl MEMBER avatarUrl)
public:
    QString name;       // the nickname, or "未命名"
    QString uidLine;    // "UID: " + uid
    QVariant avatarUrl; // undefined when absent

    static PartnerFoundUser of(const PartnerSearchResult &r);
};

// The add-buddy sheet: the UID field, the search and the request. Each
// opening starts empty; editing the UID drops the found user and the
// message.
class AddPartnerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(bm::PartnerHomeState *home READ home WRITE setHome NOTIFY homeChanged)
    Q_PROPERTY(QString uidText READ uidText WRITE setUidText NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    Q_PROPERTY(bool hasFound READ hasFound NOTIFY changed)
    Q_PROPERTY(bm::PartnerFoundUser found READ found NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit AddPartnerController(QObject *parent = nullptr);

    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    PartnerHomeState *home() const { return m_home; }
    void setHome(PartnerHomeState *home);
    QString uidText() const { return m_uidText; }
    void setUidText(const QString &text);
    bool searching() const { return m_searching; }
    bool adding() const { return m_adding; }
    bool hasFound() const { return m_found.has_value(); }
    PartnerFoundUser found() const;
    const std::optional<PartnerSearchResult> &foundUser() const { return m_found; }
    QString message() const { return m_message; }

    // "搜索" while nobody is found, "确认添加" once somebody is.
    Q_INVOKABLE void act();
    Q_INVOKABLE void search();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    // Seven decimal digits after trimming.
    static bool isValidUid(const QString &trimmed);

Q_SIGNALS:
    void sheetChanged();
    void homeChanged();
    void changed();

private:
    QCoro::Task<> runSearch(QString uid);
    QCoro::Task<> runConfirm(QString uid);
    bool sheetOpen() const { return m_sheet && m_sheet->isOpen(); }

    PartnerApi m_api;
    QPointer<SheetRequest> m_sheet;
    QPointer<PartnerHomeState> m_home;
    QString m_uidText;
    bool m_searching = false;
    bool m_adding = false;
    std::optional<PartnerSearchResult> m_found;
    QString m_message;
};

// The buddy settings sheet: remark, group and pin of one buddy. When the
// stored values could not be read (`prefilled` false) the fields start
// empty and a save sends only what the user changed.
class PartnerMetaController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    Q_PROPERTY(bm::PartnerHomeState *home READ home WRITE setHome NOTIFY homeChanged)
    Q_PROPERTY(double partnerId READ partnerIdValue WRITE setPartnerIdValue NOTIFY setupChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY setupChanged)
    Q_PROPERTY(bool prefilled MEMBER m_prefilled NOTIFY setupChanged)
    Q_PROPERTY(QString initialRemark MEMBER m_initialRemark NOTIFY setupChanged)
    Q_PROPERTY(QString initialGroup MEMBER m_initialGroup NOTIFY setupChanged)
    Q_PROPERTY(bool initialPinned MEMBER m_initialPinned NOTIFY setupChanged)
    Q_PROPERTY(QString remark READ remark WRITE setRemark NOTIFY changed)
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit PartnerMetaController(QObject *parent = nullptr);

    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    PartnerHomeState *home() const { return m_home; }
    void setHome(PartnerHomeState *home);
    double partnerIdValue() const { return double(m_partnerId); }
    void setPartnerIdValue(double id);
    qint64 partnerId() const { return m_partnerId; }
    QString remark() const { return m_remark; }
    void setRemark(const QString &text);
    QString groupName() const { return m_groupName; }
    void setGroupName(const QString &text);
    bool pinned() const { return m_pinned; }
    void setPinned(bool pinned);
    bool saving() const { return m_saving; }
    QString message() const { return m_message; }

    // What "保存" sends.
    PartnerMeta metaToSend() const;

    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void sheetChanged();
    void homeChanged();
    void setupChanged();
    void changed();

private:
    QCoro::Task<> runSave(PartnerMeta meta);

    PartnerApi m_api;
    QPointer<SheetRequest> m_sheet;
    QPointer<PartnerHomeState> m_home;
    qint64 m_partnerId = 0;
    QString m_title;
    bool m_prefilled = false;
    QString m_initialRemark;
    QString m_initialGroup;
    bool m_initialPinned = false;
    QString m_remark;
    QString m_groupName;
    bool m_pinned = false;
    bool m_saving = false;
    QString m_message;
};

// Opens the add-buddy sheet over the page; completes when it closes.
QCoro::Task<> showAddPartnerSheet(PartnerHomeState *home);
// Reads the buddy's stored settings (first 100 buddies), then opens the
// settings sheet while the home is still shown; completes when it closes.
QCoro::Task<> showPartnerMetaSheet(PartnerHomeState *home, qint64 partnerId, QString title);

} // namespace bm
