#pragma once

// What the chat screen shows and does above the chat's state: the visible
// messages, when the typing indicator, the run card and the welcome view are
// due, the composer's keys, paste and send button, the attach panel and its
// uploads, the session sheet, and the replies rendered from markdown.

#include "models/agent_chat_records.h"
#include "providers/run_timeline_provider.h"
#include "widgets/markdown_renderer.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class AIChatScreenState;
class ThemeTokens;

// The messages the list shows: every message but an empty one that only
// carries the run's team card. Adds the attachment of a user message.
class ChatVisibleMessages : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the chat screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        HasAttachmentRole = Qt::UserRole + 100,
        AttachmentRole, // an agentAttachment
    };

    explicit ChatVisibleMessages(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The visible message at `row` is the user's / is streaming.
    bool isUserAt(int row) const;
    bool streamingAt(int row) const;

Q_SIGNALS:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

// One row of the session sheet.
struct ChatSessionRow {
    Q_GADGET
    QML_VALUE_TYPE(chatSessionRow)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool current MEMBER current CONSTANT)

public:
    qint64 id = 0;
    QString label;
    bool current = false;
};

// What pasting gave: the composer's new text and caret, or nothing.
struct ChatPasteResult {
    Q_GADGET
    QML_VALUE_TYPE(chatPasteResult)
    Q_PROPERTY(bool pasted MEMBER pasted CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int caret MEMBER caret CONSTANT)

public:
    bool pasted = false;
    QString text;
    int caret = 0;
};

class ChatScreenController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::AIChatScreenState *chat READ chat WRITE setChat NOTIFY chatChanged)
    Q_PROPERTY(bm::ChatVisibleMessages *messages READ messages CONSTANT)

    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // "running", "busy" or "idle": the send button's state.
    Q_PROPERTY(QString sendState READ sendState NOTIFY changed)
    Q_PROPERTY(bool typingDue READ typingDue NOTIFY changed)
    Q_PROPERTY(bool typingAvatar READ typingAvatar NOTIFY changed)
    Q_PROPERTY(bool runCardDue READ runCardDue NOTIFY changed)
    Q_PROPERTY(bool showList READ showList NOTIFY changed)
    Q_PROPERTY(bool companionOpen READ companionOpen NOTIFY changed)
    Q_PROPERTY(QString welcomeTitle READ welcomeTitle NOTIFY changed)
    Q_PROPERTY(QString welcomeSubtitle READ welcomeSubtitle NOTIFY changed)
    Q_PROPERTY(bm::RunTimelineState runState READ runState NOTIFY changed)

    Q_PROPERTY(bool panelOpen READ panelOpen WRITE setPanelOpen NOTIFY panelChanged)
    Q_PROPERTY(QString attachmentLine READ attachmentLine NOTIFY changed)
    // The workspace context chip's label ("" without a context).
    Q_PROPERTY(QString contextChip READ contextChip NOTIFY changed)
    // The signed-in user's avatar address ("" without one).
    Q_PROPERTY(QString userAvatarUrl READ userAvatarUrl NOTIFY changed)

public:
    explicit ChatScreenController(QObject *parent = nullptr);
    ~ChatScreenController() override;

    AIChatScreenState *chat() const { return m_chat; }
    void setChat(AIChatScreenState *chat);
    ChatVisibleMessages *messages() const { return m_visible; }

    bool busy() const;
    bool running() const;
    QString sendState() const;
    bool typingDue() const;
    bool typingAvatar() const;
    bool runCardDue() const;
    bool showList() const;
    bool companionOpen() const;
    QString welcomeTitle() const;
    QString welcomeSubtitle() const;
    RunTimelineState runState() const;
    bool panelOpen() const { return m_panelOpen; }
    void setPanelOpen(bool open);
    QString attachmentLine() const;
    QString contextChip() const;
    QString userAvatarUrl() const;

    // The composer's key handler: true when the key was eaten (an Enter
    // that sends, or that the busy screen swallows).
    Q_INVOKABLE bool composerKey(int key, int modifiers, bool composing);
    // The send button: stops a live run, else sends.
    Q_INVOKABLE void pressSend();
    // The text a message shows and "复制" copies; `row` is the message's
    // row, which tells what was asked (a reading request's answer is shown
    // as it is).
    Q_INVOKABLE QString displayText(const QString &content, bool streaming, int row = -1) const;
    // Copies `text` and says so.
    Q_INVOKABLE void copyText(const QString &text);
    // Opens the session sheet and runs what the user picked in it.
    Q_INVOKABLE void openSessionSheet();
    // The rows the session sheet lists.
    Q_INVOKABLE QVariantList sessionRows() const;
    // Pastes the clipboard's plain text over the composer's selection
    // (negative ends: at the end); without text, says so.
    Q_INVOKABLE bm::ChatPasteResult paste(const QString &text, int selStart, int selEnd);
    // A preset tile or button: the text goes into the composer and is sent.
    Q_INVOKABLE void sendPreset(const QString &text);

    // An attach panel tile ("camera", "gallery", "file", "voice", "quiz",
    // "weekly", "ppt", "today"): closes the panel, then runs it.
    Q_INVOKABLE void runTile(const QString &key);
    // Picks a photo (or, below, a document) and uploads it as the pending
    // attachment. Nothing while an upload runs or a reply is awaited.
    QCoro::Task<void> pickPhoto();
    QCoro::Task<void> pickDocument();
    // The largest document a chat takes (10 MiB, inclusive).
    static constexpr qint64 kMaxDocumentBytes = 10 * 1024 * 1024;
    // A picked photo made ready for upload: re-encoded at quality 85 and at
    // most 2048 px wide into a new file under a random name in `folder`
    // (created exclusively); the picked path when it does not decode or
    // cannot be written.
    static QString preparePhoto(const QString &path, const QString &folder);

    // The markdown style of `tokens`.
    static MarkdownStyle styleFor(const ThemeTokens *tokens);
    // Runs the session sheet's answer: {"action": "new"|"select"|"delete", "id"}.
    void runSheetChoice(const QVariant &choice);

Q_SIGNALS:
    void chatChanged();
    void changed();
    void panelChanged();

private:
    // Whether the message at `row` answers a request that only reads the
    // workspace (the nearest user message above it).
    bool answersReadingRequest(int row) const;
    QCoro::Task<void> presentSessionSheet();
    void watchTimeline();
    void onTimelineChanged();

    QPointer<AIChatScreenState> m_chat;
    ChatVisibleMessages *m_visible;
    QPointer<RunTimelineNotifier> m_timeline;
    int m_lastStopRequest = 0;
    bool m_panelOpen = false;
};

} // namespace bm
