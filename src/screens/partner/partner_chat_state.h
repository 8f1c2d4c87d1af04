#pragma once

#include "api/partner_api.h"
#include "models/partner_message.h"
#include "screens/partner/partner_message_model.h"
#include "services/sse_client_io.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class SseClient;
struct SseEvent;
class Timer;

// "/partner-chat/:id": the one-to-one chat with a study buddy. History in
// pages of 30 (older pages on request), new messages and changes from the
// buddy event stream, a 3-second poll and the answers to the user's own
// sends; presence every 30 seconds, the study status and the buddy's
// remark and background once; composing (text, emoji, quotes), the message
// menu (quote, copy, save a picture, recall) and the chat menu. Nothing is
// shown before the server has accepted it. Timers and the stream end with
// the page.
class PartnerChatState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(double partnerId READ partnerIdValue WRITE setPartnerIdValue NOTIFY argsChanged)
    Q_PROPERTY(QVariant nickname MEMBER m_nickname NOTIFY argsChanged)
    Q_PROPERTY(QVariant avatarUrl MEMBER m_avatarUrl NOTIFY argsChanged)
    Q_PROPERTY(QVariant uid MEMBER m_uid NOTIFY argsChanged)
    Q_PROPERTY(bm::PartnerMessageModel *messages READ messages CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool loadingOlder READ loadingOlder NOTIFY changed)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool checkedInToday READ checkedInToday NOTIFY changed)
    // "" without a background.
    Q_PROPERTY(QString chatBackground READ chatBackground NOTIFY changed)
    Q_PROPERTY(QString titleName READ titleName NOTIFY changed)
    Q_PROPERTY(QString avatarName READ avatarName NOTIFY argsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    // The user's own avatar address, undefined without one.
    Q_PROPERTY(QVariant ownAvatar READ ownAvatar NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool showEmoji READ showEmoji NOTIFY changed)
    Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
    Q_PROPERTY(QString replyText READ replyText NOTIFY changed)
    Q_PROPERTY(bool farFromBottom READ farFromBottom NOTIFY changed)
    Q_PROPERTY(bool showScrollDown READ showScrollDown NOTIFY changed)
    Q_PROPERTY(QStringList emojis READ emojis CONSTANT)
    // The preview's picture address (resolved), "" while no preview is open.
    Q_PROPERTY(QString previewUrl READ previewUrl NOTIFY changed)

public:
    static constexpr int kPageSize = 30;
    static constexpr int kPollSize = 10;
    static constexpr qint64 kPollMs = 3'000;
    static constexpr qint64 kPresenceMs = 30'000;
    static constexpr qint64 kRecallWindowSeconds = 120;
    static constexpr double kFarFromBottom = 300;

    explicit PartnerChatState(QObject *parent = nullptr);
    ~PartnerChatState() override;

    double partnerIdValue() const { return double(m_partnerId); }
    void setPartnerIdValue(double id);
    qint64 partnerId() const { return m_partnerId; }

    PartnerMessageModel *messages() { return &m_messages; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    bool loadingOlder() const { return m_loadingOlder; }
    int page() const { return m_page; }
    bool live() const { return m_live; }
    bool online() const { return m_online; }
    bool hasStatus() const { return m_status.has_value(); }
    QString statusText() const;
    bool checkedInToday() const { return m_status && m_status->checkedInToday; }
    QString chatBackground() const { return m_chatBackground.value_or(QString()); }
    QString remark() const { return m_remark.value_or(QString()); }
    QString titleName() const;
    QString avatarName() const;
    QString subtitle() const;
    QString emptyTitle() const;
    QVariant ownAvatar() const;
    bool sending() const { return m_sending; }
    bool hasText() const { return m_hasText; }
    bool canSend() const { return m_hasText && !m_sending; }
    bool showEmoji() const { return m_showEmoji; }
    bool hasReply() const { return m_replyTo.has_value(); }
    std::optional<qint64> replyToId() const { return m_replyTo ? std::optional(m_replyTo->id()) : std::nullopt; }
    QString replyText() const;
    bool farFromBottom() const { return m_farFromBottom; }
    bool showScrollDown() const { return !m_loading && m_messages.count() > 0 && m_farFromBottom; }
    QStringList emojis() const;
    QString inputText() const { return m_inputText; }
    QString previewUrl() const { return m_previewUrl; }
    SseClient *streamClient() const { return m_sse; }

    // The stream's address for `token`: the API base, then the stream path.
    static QString streamUrlFor(const QString &token);
    // "撤回" is offered for an own message written less than two minutes
    // before `nowMs`.
    static bool canRecall(const PartnerMessage &message, qint64 nowMs);

    void start();
    QCoro::Task<> loadMessages(bool refresh);
    QCoro::Task<> pollNewMessages();
    QCoro::Task<> loadPresence();
    QCoro::Task<> loadStatus();
    QCoro::Task<> loadProfile();
    QCoro::Task<> startRealtime();
    void onSseEvent(const SseEvent &event);
    void sendMarkRead();

    // The list's distance from its end, in pixels.
    Q_INVOKABLE void updateScroll(double distanceToEnd);
    Q_INVOKABLE void loadEarlier();
    // Every change of the input's text.
    Q_INVOKABLE void setInputText(const QString &text);
    Q_INVOKABLE void send();
    Q_INVOKABLE void toggleEmoji();
    Q_INVOKABLE void closeEmoji();
    // Adds the emoji at the end of the input's text.
    Q_INVOKABLE void appendEmoji(const QString &emoji);
    Q_INVOKABLE void quote(int row);
    Q_INVOKABLE void clearReply();
    Q_INVOKABLE void showMessageMenu(int row);
    Q_INVOKABLE void showPlusMenu();
    Q_INVOKABLE void showChatMenu();
    Q_INVOKABLE void openFile(int row);
    Q_INVOKABLE void openShare(int row);
    Q_INVOKABLE void showImagePreview(int row);
    Q_INVOKABLE void closeImagePreview();
    Q_INVOKABLE void savePreviewImage();
    Q_INVOKABLE void goBack();

    // The actions behind the menus (tests call them directly too).
    void copyMessage(int row);
    QCoro::Task<> recallMessage(qint64 messageId);
    QCoro::Task<> confirmRecall(qint64 messageId);
    QCoro::Task<> confirmClearMessages();
    QCoro::Task<> saveImage(QString url);
    QCoro::Task<> sendImage();
    QCoro::Task<> sendFile();
    QCoro::Task<> pickChatBackground();
    QCoro::Task<> openProfile();
    QCoro::Task<> openFileUrl(QString url);

    void classBegin() override { }
    void componentComplete() override { start(); }

Q_SIGNALS:
    void argsChanged();
    void changed();
    // After the next frame: to the end of the list, animated or at once.
    void scrollToEnd(bool animated);
    // The input's text is to become `text`, with the caret at its end.
    void inputReplaced(const QString &text);

private:
    QCoro::Task<> runSend(QString text);
    QCoro::Task<> runSendUploaded(QString content, QString type, QString failure);
    QCoro::Task<std::optional<QString>> freshStreamUrl();
    void afterMessageSent(const std::optional<PartnerMessage> &message);
    void dropReplyIf(qint64 recalledId);
    void toast(const QString &text, bool isError = false);
    static std::optional<QString> textOf(const QVariant &v);

    PartnerApi m_api;
    PartnerMessageModel m_messages;
    qint64 m_partnerId = 0;
    QVariant m_nickname;
    QVariant m_avatarUrl;
    QVariant m_uid;
    bool m_started = false;
    bool m_disposed = false;

    bool m_loading = true;
    quint64 m_historyGeneration = 0; // raised by clearing: older pages then land nowhere
    int m_page = 1;
    bool m_hasMore = true;
    bool m_loadingOlder = false;
    bool m_polling = false;
    bool m_live = false;
    bool m_online = false;
    std::optional<PartnerStudyStatus> m_status;
    bool m_farFromBottom = false;
    std::optional<QString> m_chatBackground;
    std::optional<QString> m_remark;
    bool m_sending = false;
    bool m_hasText = false;
    bool m_showEmoji = false;
    std::optional<PartnerMessage> m_replyTo;
    QString m_inputText;
    QString m_previewUrl;

    Timer *m_pollTimer;
    Timer *m_presenceTimer;
    QPointer<SseClient> m_sse;
    QString m_streamToken; // the token in the stream address in use
};

} // namespace bm
