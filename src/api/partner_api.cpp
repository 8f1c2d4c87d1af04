/*
 * Turns the buddy calls into requests under /partners. Lists and profiles are parsed into records,
 * while message, presence and settings calls return the JSON object for the caller to read.
 * Optional values are left out of a body when not given. The event stream is not opened here:
 * streamUrl only builds its path.
 */
#include "api/partner_api.h"

#include "api/endpoint_support.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace bm {

namespace {
// Has no trailing slash because pathSegment starts with one: partner 4 gives /partners/4.
const QString kPartners = u"/partners"_s;
} // namespace

QCoro::Task<ApiResponse<QList<PartnerListItem>>> PartnerApi::getPartners(int size)
{
    return m_client->get(kPartners, paged(1, size), {}, &conv::itemsListOf<PartnerListItem>);
}

QCoro::Task<ApiResponse<PartnerAddResult>> PartnerApi::addPartner(QString uid, QString message)
{
    OrderedJsonWriter body;
    body.add(u"uid"_s, uid);
    // An empty message is left out, so the server sees no `message` key rather than an empty text.
    if (!message.isEmpty())
        body.add(u"message"_s, message);
    return m_client->post(kPartners, {}, body, &PartnerAddResult::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> PartnerApi::removePartner(qint64 partnerId)
{
    return m_client->del(kPartners + pathSegment(partnerId));
}

QCoro::Task<ApiResponse<QList<PartnerRecommendation>>> PartnerApi::recommend()
{
    // The limit is fixed at 10; callers cannot ask for more.
    return m_client->get(u"/partners/recommend"_s, Query().add(u"limit"_s, 10), {},
                         &conv::listOf<PartnerRecommendation>);
}

QCoro::Task<ApiResponse<PartnerSearchResult>> PartnerApi::searchByUid(QString uid)
{
    return m_client->get(u"/partners/search"_s, Query().add(u"uid"_s, uid), {}, &PartnerSearchResult::fromJson);
}

QCoro::Task<ApiResponse<QList<PartnerRequest>>> PartnerApi::getPendingRequests()
{
    return m_client->get(u"/partners/requests"_s, {}, {}, &conv::listOf<PartnerRequest>);
}

// Accepting and declining share this request; declining sends {"accept":false}, not a delete.
QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::handleRequest(qint64 requestId, bool accept)
{
    return m_client->put(u"/partners/requests"_s + pathSegment(requestId), {},
                         OrderedJsonWriter().add(u"accept"_s, accept), &conv::map);
}

QCoro::Task<ApiResponse<QList<PartnerConversation>>> PartnerApi::getConversations()
{
    return m_client->get(u"/partners/conversations"_s, {}, {}, &conv::listOf<PartnerConversation>);
}

QCoro::Task<ApiResponse<PartnerUnreadCount>> PartnerApi::getUnreadCount()
{
    return m_client->get(u"/partners/unread-count"_s, {}, {}, &PartnerUnreadCount::fromJson);
}

// `page` is passed on unchanged, and the other paged calls here ask for page 1 as the first. The
// answer is the whole object, so the caller takes the messages out of it.
QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::getMessages(qint64 partnerId, int page, int size)
{
    return m_client->get(kPartners + pathSegment(partnerId) + u"/messages"_s, paged(page, size), {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::sendMessage(qint64 partnerId, QString content, QString messageType,
                                                              std::optional<qint64> replyToId)
{
    // Without `replyToId` the key is absent, which makes a plain message rather than a reply.
    return m_client->post(kPartners + pathSegment(partnerId) + u"/messages"_s, {},
                          OrderedJsonWriter()
                              .add(u"content"_s, content)
                              .add(u"messageType"_s, messageType)
                              .addOpt(u"replyToId"_s, replyToId),
                          &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::recallMessage(qint64 partnerId, qint64 messageId)
{
    // Two ids make up the path: partner 4 and message 9 give /partners/4/messages/9/recall.
    return m_client->put(kPartners + pathSegment(partnerId) + u"/messages"_s + pathSegment(messageId) + u"/recall"_s,
                         {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::clearMessages(qint64 partnerId)
{
    return m_client->del(kPartners + pathSegment(partnerId) + u"/messages"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonValue>> PartnerApi::markAsRead(qint64 partnerId)
{
    return m_client->put(kPartners + pathSegment(partnerId) + u"/read"_s);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::updatePartnerMeta(qint64 partnerId, PartnerMeta meta)
{
    // A field that is not set is left out, which differs from one set to false or to an empty
    // text. Setting only isPinned to false sends {"isPinned":false}, so unpinning works and the
    // other settings are not mentioned.
    return m_client->put(kPartners + pathSegment(partnerId) + u"/meta"_s, {},
                         OrderedJsonWriter()
                             .addOpt(u"remark"_s, meta.remark)
                             .addOpt(u"groupName"_s, meta.groupName)
                             .addOpt(u"isPinned"_s, meta.isPinned)
                             .addOpt(u"chatBackground"_s, meta.chatBackground),
                         &conv::map);
}

QCoro::Task<ApiResponse<PartnerProfile>> PartnerApi::getProfile(qint64 partnerId)
{
    return m_client->get(kPartners + pathSegment(partnerId) + u"/profile"_s, {}, {}, &PartnerProfile::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::presence(qint64 partnerId)
{
    return m_client->get(kPartners + pathSegment(partnerId) + u"/online"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> PartnerApi::getPartnerStatus(qint64 partnerId)
{
    return m_client->get(kPartners + pathSegment(partnerId) + u"/status"_s, {}, {}, &conv::map);
}

QString PartnerApi::streamUrl(const QString &token)
{
    // Characters with a meaning in a query must be escaped, or the token would be cut or changed:
    // "a+b&c" becomes "a%2Bb%26c". The encoded bytes are pure ASCII, so fromLatin1 loses nothing.
    // The result is relative, and the caller puts the API base address before it.
    return u"/partners/stream?token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

} // namespace bm
