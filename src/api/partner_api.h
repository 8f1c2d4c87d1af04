#pragma once

#include "api/api_client.h"
#include "models/home_records.h"
#include "models/partner_records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace bm {

// Per-buddy settings; only the given ones are sent.
struct PartnerMeta {
    std::optional<QString> remark{};
    std::optional<QString> groupName{};
    std::optional<bool> isPinned{};
    std::optional<QString> chatBackground{};
};

// Study buddies: requests, recommendations, conversations, messages and
// per-buddy settings, plus the address of the buddies' event stream.
class PartnerApi
{
public:
    explicit PartnerApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The first page of buddies.
    QCoro::Task<ApiResponse<QList<PartnerListItem>>> getPartners(int size = 20);
    // Sends a buddy request to the user with that public uid.
    QCoro::Task<ApiResponse<PartnerAddResult>> addPartner(QString uid, QString message = {});
    QCoro::Task<ApiResponse<QJsonValue>> removePartner(qint64 partnerId);
    QCoro::Task<ApiResponse<QList<PartnerRecommendation>>> recommend();
    QCoro::Task<ApiResponse<PartnerSearchResult>> searchByUid(QString uid);
    QCoro::Task<ApiResponse<QList<PartnerRequest>>> getPendingRequests();
    QCoro::Task<ApiResponse<QJsonObject>> handleRequest(qint64 requestId, bool accept);
    QCoro::Task<ApiResponse<QList<PartnerConversation>>> getConversations();
    // Its number `count` is the unread buddy messages.
    QCoro::Task<ApiResponse<PartnerUnreadCount>> getUnreadCount();
    QCoro::Task<ApiResponse<QJsonObject>> getMessages(qint64 partnerId, int page, int size = 30);
    // `messageType` "TEXT", "IMAGE", "FILE" or "SHARE".
    QCoro::Task<ApiResponse<QJsonObject>> sendMessage(qint64 partnerId, QString content,
                                                      QString messageType = QStringLiteral("TEXT"),
                                                      std::optional<qint64> replyToId = std::nullopt);
    QCoro::Task<ApiResponse<QJsonObject>> recallMessage(qint64 partnerId, qint64 messageId);
    QCoro::Task<ApiResponse<QJsonObject>> clearMessages(qint64 partnerId);
    QCoro::Task<ApiResponse<QJsonValue>> markAsRead(qint64 partnerId);
    QCoro::Task<ApiResponse<QJsonObject>> updatePartnerMeta(qint64 partnerId, PartnerMeta meta);
    QCoro::Task<ApiResponse<PartnerProfile>> getProfile(qint64 partnerId);
    QCoro::Task<ApiResponse<QJsonObject>> presence(qint64 partnerId);
    QCoro::Task<ApiResponse<QJsonObject>> getPartnerStatus(qint64 partnerId);

    // The event stream's path under the API base address. The token is
    // percent-encoded so that every character of it reaches the server.
    static QString streamUrl(const QString &token);

private:
    ApiClient *m_client;
};

} // namespace bm
