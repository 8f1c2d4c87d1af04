/*
 * Backs the chat view with values to bind to and actions to call, while the chat object handed to
 * setChat owns the messages, sessions and runs. A filter over the chat's message list hides rows
 * with nothing to show and adds attachment roles, and the row questions asked here go through it.
 * Signals from the chat, the filter, the run timeline and the user provider are folded into one
 * changed signal, after which the getters recompute from current state. Until setChat supplies a
 * chat the getters return empty or false values. Picking a file, uploading it and presenting the
 * session sheet are coroutines, which recheck after each wait that their objects still exist.
 */
#include "screens/ai/chat/chat_screen_controller.h"

#include "design/icons.h"
#include "design/theme.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/chat/chat_text.h"
#include "screens/ai/chat/message_list_model.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "services/local_exec/code_extract.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include "platform/file_dialogs.h"
#include "platform/haptics.h"
#include "platform/standard_folders.h"
#include "utils/clock.h"
#include "utils/private_temp.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace bm {

// ---- visible messages --------------------------------------------------

ChatVisibleMessages::ChatVisibleMessages(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Reruns the filter when source data changes, so a reply that stops streaming while still
    // empty loses its row then, without a model reset.
    setDynamicSortFilter(true);
    // These four signals cover the ways the number of shown rows can change. The controller
    // forwards countChanged as its own changed signal, so dropping one would leave the typing and
    // run card state stale.
    connect(this, &QAbstractItemModel::rowsInserted, this, &ChatVisibleMessages::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ChatVisibleMessages::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ChatVisibleMessages::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ChatVisibleMessages::countChanged);
}

// Decides from card type, trimmed text, sender and streaming flag. Text of only spaces counts as
// empty, so a finished reply holding "  " and no card is hidden, while the same text from the
// user, or in a reply still streaming, keeps its row.
bool ChatVisibleMessages::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString card = index.data(MessageListModel::CardTypeRole).toString();
    const bool empty = index.data(MessageListModel::ContentRole).toString().trimmed().isEmpty();
    // This card type is settled by its text alone and before the other exemptions, so it stays
    // hidden while empty even if it is still streaming.
    if (card == u"agent_team")
        return !empty;
    // A finished reply with neither text nor card has nothing to show (a
    // run that failed before writing): no row, not an avatar alone.
    if (empty && card.isEmpty() && !index.data(MessageListModel::IsUserRole).toBool()
        && !index.data(MessageListModel::StreamingRole).toBool())
        return false;
    return true;
}

// Answers the two attachment roles here by reading the message's card, since the source model does
// not supply them under these roles. Other roles pass through to the source.
QVariant ChatVisibleMessages::data(const QModelIndex &index, int role) const
{
    // Forces a string, so a message without a local picture yields an empty string instead of an
    // invalid value.
    if (role == MessageListModel::LocalImagePathRole)
        return QSortFilterProxyModel::data(index, role).toString();
    if (role != HasAttachmentRole && role != AttachmentRole)
        return QSortFilterProxyModel::data(index, role);
    const auto *source = qobject_cast<const MessageListModel *>(sourceModel());
    if (!source || !index.isValid())
        return {};
    // Proxy and source rows differ once something is hidden: with source row 1 filtered out, shown
    // row 1 is source row 2. Indexing the source with the proxy row would read another message's
    // card.
    const ChatMessage &message = source->at(mapToSource(index).row());
    const std::optional<AgentAttachment> attachment = agent_card::attachmentOf(message.card);
    if (role == HasAttachmentRole)
        return attachment.has_value();
    return QVariant::fromValue(attachment.value_or(AgentAttachment()));
}

QHash<int, QByteArray> ChatVisibleMessages::roleNames() const
{
    QHash<int, QByteArray> names = QSortFilterProxyModel::roleNames();
    names.insert(HasAttachmentRole, "hasAttachment");
    names.insert(AttachmentRole, "attachment");
    return names;
}

// A row out of range gives an invalid index, whose data is an invalid variant, so the answer is
// false and callers need no bounds check.
bool ChatVisibleMessages::isUserAt(int row) const
{
    return index(row, 0).data(MessageListModel::IsUserRole).toBool();
}

bool ChatVisibleMessages::streamingAt(int row) const
{
    return index(row, 0).data(MessageListModel::StreamingRole).toBool();
}

// ---- the controller ------------------------------------------------------

ChatScreenController::ChatScreenController(QObject *parent)
    : QObject(parent)
    , m_visible(new ChatVisibleMessages(this))
{
    connect(m_visible, &ChatVisibleMessages::countChanged, this, &ChatScreenController::changed);
    // An empty role list means that anything may have changed, so it counts too. Updates that name
    // only other roles, such as growing text, are skipped because the state derived here depends
    // on the streaming flag and not on the words.
    connect(m_visible, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(MessageListModel::StreamingRole))
                    Q_EMIT changed();
            });
}

ChatScreenController::~ChatScreenController() = default;

// Swaps the chat. The old chat is disconnected first so that it can no longer trigger updates, and
// m_chat is set before the source model because the model reset already emits changed, whose
// listeners then read the new chat.
void ChatScreenController::setChat(AIChatScreenState *chat)
{
    if (m_chat == chat)
        return;
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    m_visible->setSourceModel(chat ? chat->messages() : nullptr);
    if (chat) {
        connect(chat, &AIChatScreenState::stateChanged, this, &ChatScreenController::changed);
        connect(chat, &AIChatScreenState::sessionsChanged, this, &ChatScreenController::changed);
        connect(chat, &AIChatScreenState::composerChanged, this, &ChatScreenController::changed);
        connect(chat, &AIChatScreenState::hostChanged, this, &ChatScreenController::changed);
        watchTimeline();
        if (ProviderContainer *container = chat->core().container())
            connect(container->userProvider().read(), &UserNotifier::changed, this, &ChatScreenController::changed);
    }
    Q_EMIT chatChanged();
    Q_EMIT changed();
}

void ChatScreenController::watchTimeline()
{
    if (!m_chat || !m_chat->core().container())
        return;
    m_timeline = &m_chat->core().timeline();
    // Takes the current counter as the baseline, so a stop requested before this chat was attached
    // is not replayed. If it stands at 3 here, the next cancel comes at 4.
    m_lastStopRequest = m_timeline->stopRequest();
    connect(m_timeline, &RunTimelineNotifier::stateChanged, this, &ChatScreenController::onTimelineChanged);
}

void ChatScreenController::onTimelineChanged()
{
    // The workbench stops the chat's run by raising the counter.
    const int request = m_timeline ? m_timeline->stopRequest() : 0;
    // The timeline signals for many reasons, so only a rise of the counter cancels. The value is
    // stored below even when it falls: after a drop from 3 to 0, a later 1 counts as a new
    // request.
    if (request > m_lastStopRequest && m_chat)
        m_chat->cancelActiveRun();
    m_lastStopRequest = request;
    Q_EMIT changed();
}

RunTimelineState ChatScreenController::runState() const
{
    return m_timeline ? m_timeline->state() : RunTimelineState();
}

bool ChatScreenController::busy() const
{
    if (!m_chat)
        return false;
    return m_chat->sending() || m_chat->waitingReply() || m_chat->uploading() || m_chat->switchingSession();
}

bool ChatScreenController::running() const
{
    return m_chat && m_chat->runLive();
}

// A live run is tested before busy because both can hold at once, and the run must win for the
// button to offer stopping. pressSend checks in the same order, so the label and the action agree.
QString ChatScreenController::sendState() const
{
    if (running())
        return QStringLiteral("running");
    return busy() ? QStringLiteral("busy") : QStringLiteral("idle");
}

// The typing indicator is due while a reply is awaited and no shown row is streaming. An ordinary
// streaming row is shown even before its first text, so it replaces the indicator as soon as it
// appears.
bool ChatScreenController::typingDue() const
{
    if (!m_chat || !m_chat->waitingReply())
        return false;
    for (int row = 0; row < m_visible->count(); ++row) {
        if (m_visible->streamingAt(row))
            return false;
    }
    return true;
}

// The indicator carries an avatar when it opens a new group: in an empty list or below a user
// message. Below a reply it continues that group and goes without one.
bool ChatScreenController::typingAvatar() const
{
    const int count = m_visible->count();
    return count == 0 || m_visible->isUserAt(count - 1);
}

bool ChatScreenController::runCardDue() const
{
    if (m_visible->count() == 0)
        return false;
    const RunTimelineState state = runState();
    return state.hasContent() && (state.active() || state.failed() || state.completed() || state.cancelled());
}

bool ChatScreenController::showList() const
{
    if (!m_chat || m_chat->loading())
        return false;
    // Counts the source messages, hidden ones included, so a chat whose single reply is filtered
    // out still shows the list.
    return m_chat->messages()->count() > 0 || runCardDue();
}

// Looks up the open session in the loaded session list. With no session open, or one that is not
// in the list, the answer is false and the welcome texts take their ordinary form.
bool ChatScreenController::companionOpen() const
{
    if (!m_chat || !m_chat->core().sessionId)
        return false;
    const qint64 open = *m_chat->core().sessionId;
    for (const AgentSession &session : m_chat->core().sessions) {
        if (session.id && *session.id == open)
            return session.isCompanion();
    }
    return false;
}

QString ChatScreenController::welcomeTitle() const
{
    return chat_text::welcomeTitle(companionOpen());
}

QString ChatScreenController::welcomeSubtitle() const
{
    return chat_text::welcomeSubtitle(companionOpen());
}

void ChatScreenController::setPanelOpen(bool open)
{
    if (m_panelOpen == open)
        return;
    m_panelOpen = open;
    Q_EMIT panelChanged();
}

QString ChatScreenController::attachmentLine() const
{
    if (!m_chat || !m_chat->hasAttachment())
        return {};
    const AgentAttachment attachment = m_chat->attachment();
    return chat_text::attachmentLine(attachment.name, attachment.isPhoto());
}

QString ChatScreenController::contextChip() const
{
    if (!m_chat || !m_chat->hasWorkspaceContext())
        return {};
    const WorkspaceFileContext context = m_chat->workspaceContext();
    return chat_text::contextChipLabel(context.workspaceName, context.name, context.content);
}

QString ChatScreenController::userAvatarUrl() const
{
    ProviderContainer *container = m_chat ? m_chat->core().container() : nullptr;
    if (!container)
        return {};
    const std::optional<UserModel> &user = container->userProvider().read()->state();
    return user && user->avatarUrl ? *user->avatarUrl : QString();
}

// Returns true when the key was consumed and the text field must not handle it. Being busy or
// running is passed into the decision, and an action that is neither Pass nor ConsumeSend swallows
// the key without sending.
bool ChatScreenController::composerKey(int key, int modifiers, bool composing)
{
    const chat_text::KeyAction action = chat_text::composerKey(true, key, modifiers, composing, busy() || running());
    if (action == chat_text::KeyAction::ConsumeSend && m_chat)
        m_chat->sendMessage();
    return action != chat_text::KeyAction::Pass;
}

// One button for two actions: it stops a live run and otherwise sends. During an upload, a session
// switch or a wait without a live run, the press does nothing.
void ChatScreenController::pressSend()
{
    if (!m_chat)
        return;
    if (running())
        m_chat->cancelActiveRun();
    else if (!busy())
        m_chat->sendMessage();
}

void ChatScreenController::sendPreset(const QString &text)
{
    if (m_chat)
        m_chat->sendPreset(text);
}

// Finds the request a shown reply answers by walking back to the nearest user message, and tells
// whether that request only reads the workspace. Older requests are not considered; with none
// above, the answer is false.
bool ChatScreenController::answersReadingRequest(int row) const
{
    if (!m_chat || row < 0 || row >= m_visible->rowCount())
        return false;
    // `row` is a row of the shown list; the request may be a hidden row.
    const int source = m_visible->mapToSource(m_visible->index(row, 0)).row();
    const QList<ChatMessage> &list = m_chat->messages()->messages();
    // Starts just above the reply. With source rows user, hidden reply, reply, shown row 1 maps to
    // source row 2, so the walk looks at row 1, passes it and stops at row 0. The minimum keeps
    // the start inside the list.
    for (int i = std::min<int>(source, int(list.size())) - 1; i >= 0; --i) {
        const ChatMessage &m = list.at(i);
        if (m.role == u"USER" || m.role == u"user")
            return wantsLocalWorkspaceRead(m.content);
    }
    return false;
}

// Outside the embedded chat the content is shown unchanged. Embedded, code replies are replaced by
// a fixed line while streaming and by a summary once finished. The check runs on the text so far,
// so a reply to a reading request can start as plain text and switch once a code block is found in
// it.
QString ChatScreenController::displayText(const QString &content, bool streaming, int row) const
{
    if (!m_chat || !m_chat->embedded())
        return content;
    // The delivery texts belong to code runs: the answer to a request that
    // only reads the workspace delivers nothing and is shown as it is,
    // unless it does hold code (which was delivered).
    if (answersReadingRequest(row) && extractCodeBlocksFromContent(content).isEmpty())
        return content;
    if (streaming)
        return QStringLiteral("代码正在工作区生成，完成后自动打开预览。");
    return workspaceDeliverySummary(content);
}

MarkdownStyle ChatScreenController::styleFor(const ThemeTokens *tokens)
{
    MarkdownStyle style;
    if (!tokens)
        return style;
    const bool dark = tokens->dark();
    // Writes a colour as #AARRGGBB with its own alpha multiplied by the given factor, so a divider
    // already at alpha 0.5 drawn with factor 0.5 ends at 0.25.
    const auto name = [](QColor c, double alpha = 1.0) {
        c.setAlphaF(float(c.alphaF() * alpha));
        return c.name(QColor::HexArgb);
    };
    const QColor accent = tokens->accentColor();
    style.text = name(tokens->textPrimary());
    style.secondary = name(tokens->textSecondary());
    style.accent = name(accent);
    style.codeBackground = dark ? name(tokens->cardColor()) : QStringLiteral("#fff6f7f9");
    // The leading pair is the alpha: 14 hex is 20 of 255, about 8 percent white on dark, and 0d is
    // 13 of 255, about 5 percent black on light.
    style.chipFill = dark ? QStringLiteral("#14ffffff") : QStringLiteral("#0d000000");
    style.tableBorder = name(tokens->dividerColor(), dark ? 1.0 : 0.65);
    style.tint = name(accent, dark ? 0.08 : 0.05);
    style.rule = name(tokens->dividerColor(), 0.5);
    // Family and glyph must be asked for with the same name and set, because a glyph code has
    // meaning only in the font it belongs to.
    style.iconFamily = Icons::familyFor(QStringLiteral("description"), QStringLiteral("material"));
    style.fileGlyph = Icons::glyphFor(QStringLiteral("description"), QStringLiteral("material"));
    return style;
}

void ChatScreenController::copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    IOSToast::show(this, QStringLiteral("已复制"), false);
}

// Leaves the field's text alone and returns the new text with the caret position for the caller to
// apply. An empty clipboard, or one without text, shows a toast and returns before pasted is set.
ChatPasteResult ChatScreenController::paste(const QString &text, int selStart, int selEnd)
{
    ChatPasteResult result;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString pasted = clipboard ? clipboard->text() : QString();
    if (pasted.isEmpty()) {
        IOSToast::show(this, QStringLiteral("剪贴板中没有文本"), false);
        return result;
    }
    const chat_text::PasteResult over = chat_text::pasteOver(text, selStart, selEnd, pasted);
    result.pasted = true;
    result.text = over.text;
    result.caret = over.caret;
    return result;
}

// Closes the panel first, even when there is no chat. The pickers are coroutines and are detached,
// so this returns at once; camera and gallery both lead to the same picture dialog, and an unknown
// key just closes the panel.
void ChatScreenController::runTile(const QString &key)
{
    setPanelOpen(false);
    if (!m_chat)
        return;
    if (key == u"camera" || key == u"gallery")
        ChatCore::detach(pickPhoto());
    else if (key == u"file")
        ChatCore::detach(pickDocument());
    else if (key == u"voice")
        m_chat->toggleVoice();
    else if (key == u"quiz")
        m_chat->sendPreset(QStringLiteral("考考我"));
    else if (key == u"weekly")
        m_chat->sendPreset(QStringLiteral("学习周报"));
    else if (key == u"ppt")
        m_chat->sendPreset(QStringLiteral("帮我做个PPT"));
    else if (key == u"today")
        m_chat->sendPreset(QStringLiteral("帮我生成今日任务"));
}

// Writes an upright copy, at most 2048 pixels wide, into the folder and returns its path. When
// decoding, creating the file or saving fails it returns the original path, so callers tell a copy
// by comparing paths.
QString ChatScreenController::preparePhoto(const QString &path, const QString &folder)
{
    QImageReader reader(path);
    // Must be set before read: it applies the orientation stored in the picture, so the width
    // tested below is that of the upright image.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return path;
    // Height follows in proportion: 4096 by 3072 becomes 2048 by 1536. Only width is limited, so
    // 1000 by 5000 keeps its size.
    if (image.width() > 2048)
        image = image.scaledToWidth(2048, Qt::SmoothTransformation);
    // The file name's ending decides the output. PNG stays lossless and can keep transparency;
    // webp, bmp, gif and the rest are written as JPEG at quality 85.
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    // A new file under a random name: never one that is already there, nor
    // where a planted link points.
    const std::unique_ptr<QTemporaryFile> file =
        newPrivateFile(folder, png ? QStringLiteral("chat_photo_XXXXXX.png") : QStringLiteral("chat_photo_XXXXXX.jpg"));
    if (!file)
        return path;
    const bool written = png ? image.save(file.get(), "PNG") : image.save(file.get(), "JPEG", 85);
    const QString out = file->fileName();
    // Closing flushes what is still buffered, so a failed last write, on a full disk for instance,
    // shows in error() only after this. The check has to follow it.
    file->close();
    if (!written || file->error() != QFileDevice::NoError) {
        QFile::remove(out);
        return path;
    }
    return out;
}

// Lets the user pick a picture, prepares a copy, uploads it and attaches the answer to the chat.
// Refuses to start during an upload or while a reply is awaited.
QCoro::Task<void> ChatScreenController::pickPhoto()
{
    if (!m_chat || m_chat->uploading() || m_chat->waitingReply())
        co_return;
    Haptics::instance().lightImpact();
    auto alive = guard(this);
    FileFilter filter{QStringLiteral("图片"),
                      {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
                       QStringLiteral("bmp"), QStringLiteral("gif")}};
    auto dialog = FileDialogs::instance().openFile(filter);
    const std::optional<QString> picked = co_await std::move(dialog);
    // The dialog can stay open for long, so the controller may be destroyed or lose its chat
    // meanwhile. The alive flag is tested first because m_chat is itself a member.
    if (!alive || !m_chat || !picked || picked->isEmpty())
        co_return;
    // The copy lives in this process's private folder: it is the attached
    // photo's picture until the reply reloads, and goes at once when the
    // upload fails (the folder itself goes when the app ends).
    const QString path = preparePhoto(*picked, privateTempFolder());
    // Marks whether the path is a copy made here. Only then may it be deleted below; otherwise it
    // is the user's own picture.
    const bool copied = path != *picked;
    bool attached = false;
    // Holds the chat that started the upload, so if setChat switches to another meanwhile, the
    // attachment and the toasts still go to the first one. The pointer turns null if that chat is
    // destroyed.
    QPointer<AIChatScreenState> chat = m_chat;
    chat->setUploading(true);
    try {
        auto upload = chat->core().api().uploadAgentImage(path);
        const ApiResponse<QJsonObject> answer = co_await std::move(upload);
        if (alive && chat) {
            if (!answer.data) {
                chat->core().toast(answer.message, true);
            } else {
                chat->setAttachment(AgentAttachment::fromJson(*answer.data), path);
                attached = true;
                chat->core().toast(QStringLiteral("照片已附上，发送即可批改；也可补充题目要求"), false);
            }
        }
    } catch (const std::exception &error) {
        if (alive && chat)
            chat->core().toast(AgentApi::errorMessage(error, QStringLiteral("照片上传失败，请重试")), true);
    }
    // Needs only locals of the coroutine, so the copy is also removed when the controller or chat
    // vanished during the upload. An attached photo keeps its file, since the chat was given that
    // path.
    if (copied && !attached)
        QFile::remove(path);
    if (alive && chat)
        chat->setUploading(false);
}

// Follows the photo's path without a copy: the picked file itself is uploaded under its own name.
QCoro::Task<void> ChatScreenController::pickDocument()
{
    if (!m_chat || m_chat->uploading() || m_chat->waitingReply())
        co_return;
    Haptics::instance().lightImpact();
    auto alive = guard(this);
    FileFilter filter{QStringLiteral("文档"),
                      {QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("docx"), QStringLiteral("doc"),
                       QStringLiteral("pdf"), QStringLiteral("csv")}};
    auto dialog = FileDialogs::instance().openFile(filter);
    const std::optional<QString> picked = co_await std::move(dialog);
    if (!alive || !m_chat || !picked || picked->isEmpty())
        co_return;
    const QFileInfo info(*picked);
    const QString name = info.fileName();
    if (name.isEmpty())
        co_return;
    QPointer<AIChatScreenState> chat = m_chat;
    // Checked before the uploading flag is raised, so this early return leaves nothing to reset. A
    // file of exactly the limit passes.
    if (info.size() > kMaxDocumentBytes) {
        chat->core().toast(QStringLiteral("文档最大 10MB"), true);
        co_return;
    }
    chat->setUploading(true);
    try {
        const QString path = *picked;
        auto upload = chat->core().api().uploadDocument(path, name);
        const ApiResponse<QJsonObject> answer = co_await std::move(upload);
        if (!alive || !chat)
            co_return;
        if (!answer.data) {
            chat->core().toast(answer.message, true);
        } else {
            chat->setAttachment(AgentAttachment::fromJson(*answer.data), QString());
            chat->core().toast(QStringLiteral("文档已附上，发送后我按内容生成 PPT"), false);
        }
    } catch (const std::exception &error) {
        if (alive && chat)
            chat->core().toast(AgentApi::errorMessage(error, QStringLiteral("文档上传失败")), true);
    }
    // Reached after success, a refused answer and a caught exception alike. Without it busy()
    // would stay true and sending would remain blocked.
    if (alive && chat)
        chat->setUploading(false);
}

// A session without an id gets id 0 and is never marked current, since that needs both ids present
// and equal.
QVariantList ChatScreenController::sessionRows() const
{
    QVariantList rows;
    if (!m_chat)
        return rows;
    const std::optional<qint64> open = m_chat->core().sessionId;
    for (const AgentSession &session : m_chat->core().sessions) {
        ChatSessionRow row;
        row.id = session.id.value_or(0);
        row.label = chat_text::sessionLabel(session.type, session.title.value_or(QString()));
        row.current = session.id && open && *session.id == *open;
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

void ChatScreenController::openSessionSheet()
{
    ChatCore::detach(presentSessionSheet());
}

// The rows are a snapshot taken when the sheet opens. Dismissing it without a choice yields no
// value, and nothing is run.
QCoro::Task<void> ChatScreenController::presentSessionSheet()
{
    auto alive = guard(this);
    QVariantMap props;
    props.insert(QStringLiteral("rows"), sessionRows());
    auto presenting = SheetHost::present(QStringLiteral("ChatSessionSheet"), props);
    const std::optional<QVariant> choice = co_await std::move(presenting);
    if (!alive || !choice)
        co_return;
    runSheetChoice(*choice);
}

// Expects a map such as action "delete" with id 42. The chat is checked again because it may have
// gone while the sheet was open.
void ChatScreenController::runSheetChoice(const QVariant &choice)
{
    if (!m_chat)
        return;
    const QVariantMap map = choice.toMap();
    const QString action = map.value(QStringLiteral("action")).toString();
    bool ok = false;
    // A missing or non-numeric id leaves ok false, so select and delete are ignored instead of
    // acting on session 0; "new" needs no id.
    const qint64 id = map.value(QStringLiteral("id")).toLongLong(&ok);
    if (action == u"new")
        m_chat->createSession();
    else if (action == u"select" && ok)
        m_chat->selectSession(id);
    else if (action == u"delete" && ok)
        m_chat->deleteSession(id);
}

} // namespace bm

#include "moc_chat_screen_controller.cpp"
