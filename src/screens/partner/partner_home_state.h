#pragma once

#include "api/partner_api.h"
#include "screens/partner/partner_home_rows.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

class Timer;

// The study-buddy home: conversations, pending requests, the user's own
// UID and recommendations. It loads all three when the page is made and
// polls the requests and conversations every 5 s on the clock; a request
// that first shows up in a poll is announced once with a toast.
class PartnerHomeState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool embedded MEMBER m_embedded NOTIFY embeddedChanged)
    // The first conversation load has not been answered yet.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bm::PartnerConversationModel *conversations READ conversations CONSTANT)
    Q_PROPERTY(QString headLine READ headLine NOTIFY changed)
    // PartnerRequestRow records.
    Q_PROPERTY(QVariantList requests READ requests NOTIFY requestsChanged)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY changed)
    // The request being accepted or rejected; -1 for none.
    Q_PROPERTY(double handlingRequestId READ handlingRequestIdValue NOTIFY changed)
    // PartnerRecommendationRow records.
    Q_PROPERTY(QVariantList recommendations READ recommendations NOTIFY recommendationsChanged)
    // The stored UID, or "—".
    Q_PROPERTY(QString uidText READ uidText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // Whether the empty state shows: narrow only without conversations and
    // requests, wide without conversations.
    Q_PROPERTY(bool showsEmptyNarrow READ showsEmptyNarrow NOTIFY changed)
    Q_PROPERTY(bool showsEmptyWide READ showsEmptyWide NOTIFY changed)

public:
    explicit PartnerHomeState(QObject *parent = nullptr);
    ~PartnerHomeState() override;

    bool loading() const { return m_loading; }
    PartnerConversationModel *conversations() { return &m_conversations; }
    QString headLine() const;
    QVariantList requests() const;
    int requestCount() const { return int(m_requests.size()); }
    const QList<PartnerRequest> &requestList() const { return m_requests; }
    const QList<PartnerRecommendation> &recommendationList() const { return m_recommendations; }
    const QSet<qint64> &seenRequestIds() const { return m_seenRequestIds; }
    std::optional<qint64> handlingRequestId() const { return m_handlingRequestId; }
    double handlingRequestIdValue() const { return m_handlingRequestId ? double(*m_handlingRequestId) : -1.0; }
    QVariantList recommendations() const;
    QString uidText() const;
    bool refreshing() const { return m_refreshing; }

    // Layout: wide from 900 px of window width; the content's side padding
    // (16 narrow, 24 wide, plus half of any width beyond 680 / 1120).
    static bool wideFor(qreal windowWidth) { return windowWidth >= 900; }
    static qreal paddingFor(qreal width, bool wide);
    Q_INVOKABLE bool isWide(qreal windowWidth) const { return wideFor(windowWidth); }
    Q_INVOKABLE qreal sidePadding(qreal width, bool wide) const { return paddingFor(width, wide); }
    bool showsEmptyState(bool wide) const;
    bool showsEmptyNarrow() const { return showsEmptyState(false); }
    bool showsEmptyWide() const { return showsEmptyState(true); }

    // Starts the three loads and the poll (the page calls it when made).
    void start();
    // Loads; the add and settings sheets call these too.
    QCoro::Task<> loadConversations(bool silent = false);
    QCoro::Task<> loadPendingRequests(bool announce);
    QCoro::Task<> loadRecommendations();

    Q_INVOKABLE void openConversation(int row);
    Q_INVOKABLE void editConversation(int row);
    Q_INVOKABLE void handleRequest(int index, bool accept);
    Q_INVOKABLE void changeRecommendations() { loadRecommendations(); }
    Q_INVOKABLE void addRecommended(int index);
    Q_INVOKABLE void copyUid();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openAddPartner();

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void embeddedChanged();
    void changed();
    void recommendationsChanged();
    void requestsChanged();
    // A pull to refresh has ended.
    void refreshed();

private:
    void poll();
    QCoro::Task<> runHandleRequest(PartnerRequest request, bool accept);
    QCoro::Task<> runAddRecommended(QString uid);
    QCoro::Task<> runOpenConversation(qint64 partnerId, QVariantMap extra);
    QCoro::Task<> runRefresh();

    PartnerApi m_api;
    bool m_embedded = false;
    bool m_started = false;
    PartnerConversationModel m_conversations;
    QList<PartnerRequest> m_requests;
    QList<PartnerRecommendation> m_recommendations;
    QSet<qint64> m_seenRequestIds;
    std::optional<qint64> m_handlingRequestId;
    bool m_loading = true;
    bool m_requestsLoaded = false;
    bool m_loadingConversations = false;
    bool m_conversationsAgain = false;
    bool m_refreshing = false;
    QString m_uid;
    Timer *m_pollTimer = nullptr;
};

} // namespace bm
