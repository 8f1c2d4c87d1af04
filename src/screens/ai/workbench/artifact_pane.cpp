#include "screens/ai/workbench/artifact_pane.h"

#include "platform/desktop_services.h"
#include "platform/web_view_backend.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "services/local_exec/local_exec.h"
#include "utils/guard.h"
#include "widgets/platform_web_view.h"

#include <QDebug>
#include <QMetaObject>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace bm {

namespace {

ArtifactPaneModel::BackendFactory &backendFactory()
{
    static ArtifactPaneModel::BackendFactory factory;
    return factory;
}

const QString kNoPermission = QStringLiteral("未获得预览权限");

} // namespace

WbCursor wbCursorAt(const QString &text, int base)
{
    const QString before = text.left(std::clamp(base, 0, int(text.size())));
    const qsizetype lastBreak = before.lastIndexOf(QLatin1Char('\n'));
    WbCursor cursor;
    cursor.line = int(before.count(QLatin1Char('\n'))) + 1;
    cursor.column = int(before.size() - (lastBreak + 1)) + 1;
    return cursor;
}

namespace {

// Lines of the editor's document held in one block (see editorBlocks).
constexpr int kLinesPerBlock = 32;

// The lines of one block: its line separators and one. Taken from its
// layout when that has laid the lines out without wrapping, else counted.
int linesOf(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (layout && layout->lineCount() > 0 && layout->textOption().wrapMode() == QTextOption::NoWrap)
        return layout->lineCount();
    return int(block.text().count(QChar::LineSeparator)) + 1;
}

// The text as the editor's document takes it: a block for every
// kLinesPerBlock lines, the line breaks inside a block line separators.
// The document keeps the same characters at the same places (a "\r\n"
// was always one break in it), but an edit lays out only its own block
// again and every pass over the blocks (layout, line count, drawing) is
// short: with a block for every line, a keystroke in a file of 50,000
// lines went over all the blocks after it.
QString editorBlocks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // one break, as the document would read it
        if (c == u'\n') {
            if (++lines < kLinesPerBlock) {
                out.append(QChar::LineSeparator);
                continue;
            }
            lines = 0;
        } else if (c == u'\r' || c == QChar::ParagraphSeparator || c == 0xfdd0 || c == 0xfdd1) {
            lines = 0;
        }
        out.append(QChar(c));
    }
    return out;
}

} // namespace

WbCursor wbCursorIn(const QTextDocument &document, int base)
{
    const int at = std::clamp(base, 0, std::max(0, document.characterCount() - 1));
    const QTextBlock block = document.findBlock(at);
    if (!block.isValid())
        return WbCursor{};
    // A block may hold several lines, parted by line separators.
    int line = 1;
    for (QTextBlock before = document.begin(); before.isValid() && before != block; before = before.next())
        line += linesOf(before);
    const QString text = block.text();
    const int offset = std::min(at - block.position(), int(text.size()));
    const QStringView head = QStringView(text).left(offset);
    const qsizetype lineStart = head.lastIndexOf(QChar::LineSeparator) + 1;
    line += int(head.count(QChar::LineSeparator));
    return WbCursor{line, int(offset - lineStart) + 1};
}

bool wbLoadText(QTextDocument &document, const QString &text, int lineHeight)
{
    if (document.characterCount() - 1 == text.size() && document.toPlainText() == text)
        return false;
    wbReplaceText(document, text, lineHeight);
    return true;
}

void wbReplaceText(QTextDocument &document, const QString &text, int lineHeight)
{
    QTextDocument *doc = &document;
    // One edit: the document is laid out once, after it. Undo is off
    // meanwhile, which also empties its history.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    // Code reads from the left whatever its script: a line of Arabic or
    // Hebrew starts at the left edge too, not at the right edge of a text
    // field that is wider than the view.
    format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    cursor.setBlockFormat(format);
    cursor.insertText(editorBlocks(text));
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

namespace {

// The characters of a document as toPlainText gives them: paragraph, line
// and frame breaks become "\n", a no-break space a space.
void toPlain(QString &text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // beginning of a frame
        case 0xfdd1: // end of a frame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
}

} // namespace

WbPlainTextMirror::~WbPlainTextMirror()
{
    QObject::disconnect(m_connection);
}

void WbPlainTextMirror::follow(QTextDocument *document)
{
    if (document == m_document)
        return;
    QObject::disconnect(m_connection);
    m_document = document;
    m_valid = false;
    m_text.clear();
    m_edits.clear();
    m_editsKnown = false;
    if (document)
        m_connection = QObject::connect(
            document, &QTextDocument::contentsChange, document,
            [this](int position, int removed, int added) { onContentsChange(position, removed, added); });
}

QString WbPlainTextMirror::text()
{
    if (!m_document)
        return {};
    if (!m_valid || m_text.size() != m_document->characterCount() - 1) {
        m_text = m_document->toPlainText();
        m_valid = true;
    }
    return m_text;
}

qsizetype WbPlainTextMirror::length() const
{
    return m_document ? m_document->characterCount() - 1 : 0;
}

void WbPlainTextMirror::synced()
{
    m_edits.clear();
    m_editsKnown = m_valid && m_document;
}

std::optional<QList<WbTextEdit>> WbPlainTextMirror::takeEdits()
{
    if (!m_editsKnown || !m_valid || !m_document)
        return std::nullopt;
    return std::exchange(m_edits, {});
}

void WbPlainTextMirror::loaded(const QString &text)
{
    m_valid = false;
    m_text.clear();
    m_edits.clear();
    m_editsKnown = false;
    if (!m_document || text.size() != m_document->characterCount() - 1)
        return;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\r':
        case 0xfdd0:
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case QChar::Nbsp:
            return;
        default:
            break;
        }
    }
    m_text = text;
    m_valid = true;
}

void WbPlainTextMirror::onContentsChange(int position, int removed, int added)
{
    if (!m_valid || !m_document) {
        m_editsKnown = false;
        return;
    }
    const qsizetype length = m_document->characterCount() - 1;
    // The change as the document reports it must fit the text held and the
    // document as it is now; anything else is read in full next time.
    if (position < 0 || removed < 0 || added < 0 || position + qsizetype(removed) > m_text.size()
        || position + qsizetype(added) > length || m_text.size() - removed + added != length) {
        m_valid = false;
        m_editsKnown = false;
        return;
    }
    QTextCursor cursor(m_document);
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    QString inserted = cursor.selectedText();
    if (inserted.size() != added) {
        m_valid = false;
        m_editsKnown = false;
        return;
    }
    toPlain(inserted);
    m_text.replace(position, removed, inserted);
    if (m_editsKnown)
        m_edits.append(WbTextEdit{position, removed, std::move(inserted)});
}

WbOutputView wbOutputView(const WbOutputInputs &in)
{
    WbOutputView view;
    if (!in.workspacePath.isEmpty() && in.lastOutputKey && *in.lastOutputKey == in.dependencyKey)
        view.key = in.dependencyKey;
    else if (!in.activePath.isEmpty())
        view.key = in.activePath;
    if (view.key) {
        view.text = in.outputs.value(*view.key);
        view.running = in.running.contains(*view.key);
        view.exitCode = in.exitCodes.value(*view.key, std::nullopt);
    } else if (!in.order.isEmpty()) {
        // The output added last; never running, no exit code.
        view.key = in.order.last();
        view.text = in.outputs.value(in.order.last());
    }
    if (view.running) {
        view.status = QStringLiteral("运行中");
        view.tone = QStringLiteral("accent");
    } else if (!view.exitCode) {
        view.status = QStringLiteral("等待运行");
        view.tone = QStringLiteral("muted");
    } else {
        view.status = QStringLiteral("退出码 ") + QString::number(*view.exitCode);
        view.tone = *view.exitCode == 0 ? QStringLiteral("success") : QStringLiteral("muted");
    }
    view.placeholder =
        view.running ? QStringLiteral("正在启动…") : QStringLiteral("运行代码后，stdout / stderr 会显示在这里。");
    return view;
}

void ArtifactPaneModel::setBackendFactory(BackendFactory factory)
{
    backendFactory() = std::move(factory);
}

ArtifactPaneModel::ArtifactPaneModel(QObject *parent)
    : QObject(parent)
{
    m_openBrowser = [](const QUrl &url) { return DesktopServices::instance().openUrl(url); };
    m_previewer = [this](WorkspaceItem item) -> QCoro::Task<std::optional<QUrl>> {
        QPointer<AchengWorkbenchState> workbench = m_workbench;
        if (!workbench)
            co_return std::nullopt;
        co_return co_await workbench->previewFile(std::move(item));
    };
    refreshOutput();
}

ArtifactPaneModel::~ArtifactPaneModel()
{
    if (m_web)
        m_web->dispose();
}

void ArtifactPaneModel::setWorkbench(AchengWorkbenchState *workbench)
{
    if (m_workbench == workbench)
        return;
    if (m_workbench)
        disconnect(m_workbench, nullptr, this, nullptr);
    m_workbench = workbench;
    if (m_workbench) {
        connect(m_workbench, &AchengWorkbenchState::changed, this, &ArtifactPaneModel::onWorkbenchChanged);
        const auto tab = m_workbench->activeTab();
        m_lastActiveId = tab ? tab->id : QString();
        m_lastActiveIndex = m_workbench->activeIndex();
        m_lastTabCount = m_workbench->tabCount();
        m_lastPreviewRequest = m_workbench->previewRequest();
    }
    refreshOutput();
    Q_EMIT workbenchChanged();
}

void ArtifactPaneModel::updateCursor(const QString &text, int selectionStart, int selectionEnd, int base)
{
    if (selectionStart < 0 || selectionEnd < 0 || base < 0)
        return;
    const WbCursor cursor = wbCursorAt(text, base);
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    Q_EMIT cursorChanged();
}

void ArtifactPaneModel::updateCursorIn(QQuickTextDocument *document, int selectionStart, int selectionEnd, int base)
{
    if (!document || !document->textDocument() || selectionStart < 0 || selectionEnd < 0 || base < 0)
        return;
    const WbCursor cursor = wbCursorIn(*document->textDocument(), base);
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    Q_EMIT cursorChanged();
}

bool ArtifactPaneModel::loadText(QQuickTextDocument *document, const QString &text, int lineHeight)
{
    QTextDocument *doc = document ? document->textDocument() : nullptr;
    if (!doc)
        return false;
    m_editorText.follow(doc);
    // The editor's text as followed edit by edit (read in full only when it
    // is not known): no copy of a long file to compare.
    // The editor now holds the active tab's text: edits are counted from it.
    m_editedId = m_workbench ? m_workbench->activeTabId() : QString();
    if (m_editorText.text() == text) {
        m_editorText.synced();
        return false;
    }
    m_editorText.reset();
    wbReplaceText(*doc, text, lineHeight);
    m_editorText.loaded(text);
    m_editorText.synced();
    return true;
}

void ArtifactPaneModel::textEdited(QQuickTextDocument *document)
{
    if (!m_workbench || !document || !document->textDocument())
        return;
    m_editorText.follow(document->textDocument());
    // The workbench follows the edits in its own copy of the text; the
    // whole text only when they are not known or do not fit it.
    const std::optional<QList<WbTextEdit>> edits = m_editorText.takeEdits();
    if (edits && m_workbench->editActiveText(m_editedId, *edits, m_editorText.length()))
        return;
    handTextOn();
}

void ArtifactPaneModel::handTextOn()
{
    m_editedId = m_workbench->activeTabId();
    m_workbench->setActiveText(m_editorText.text());
    m_editorText.synced();
}

void ArtifactPaneModel::onWorkbenchChanged()
{
    if (!m_workbench)
        return;
    const auto tab = m_workbench->activeTab();
    const QString id = tab ? tab->id : QString();
    // 1. A preview never outlives a change of the active tab.
    if (id != m_lastActiveId || m_workbench->activeIndex() != m_lastActiveIndex
        || m_workbench->tabCount() != m_lastTabCount) {
        m_lastActiveId = id;
        m_lastActiveIndex = m_workbench->activeIndex();
        m_lastTabCount = m_workbench->tabCount();
        if (m_previewMode || m_previewUrl || m_errorText) {
            m_previewMode = false;
            m_previewUrl.reset();
            m_errorText.reset();
            Q_EMIT previewChanged();
        }
    }
    // 2. A preview request for a page: preview mode at once, the load
    // after the next frame.
    const int request = m_workbench->previewRequest();
    if (request != m_lastPreviewRequest) {
        m_lastPreviewRequest = request;
        if (tab && LocalExec::isPreviewPath(tab->localPath.value_or(QString()))) {
            m_previewMode = true;
            Q_EMIT previewChanged();
            QPointer<ArtifactPaneModel> self(this);
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self)
                        self->loadPreview();
                },
                Qt::QueuedConnection);
        }
    }
    refreshOutput();
}

void ArtifactPaneModel::refreshOutput()
{
    const LocalExec &exec = LocalExec::instance();
    WbOutputInputs in;
    std::optional<WorkspaceItem> tab = m_workbench ? m_workbench->activeTab() : std::nullopt;
    in.workspacePath = m_workbench ? m_workbench->workspacePath() : QString();
    in.activePath = tab ? tab->localPath.value_or(QString()) : QString();
    in.outputs = exec.outputs();
    in.order = exec.outputOrder();
    in.exitCodes = exec.exitCodes();
    in.running = exec.running();
    in.lastOutputKey = exec.lastOutputKey();
    in.dependencyKey = LocalExec::dependencyOutputKey(in.workspacePath);
    m_output = wbOutputView(in);
    m_activeRunning = !in.activePath.isEmpty() && in.running.contains(in.activePath);
    m_runnable = tab && tab->kind == WorkspaceKind::code && LocalExec::isRunnablePath(in.activePath);
    m_page = LocalExec::isPreviewPath(in.activePath);
    Q_EMIT outputChanged();
}

void ArtifactPaneModel::clearOutput()
{
    if (m_output.key)
        LocalExec::instance().clearOutput(*m_output.key);
}

QString ArtifactPaneModel::previewBody() const
{
    if (m_loading)
        return QStringLiteral("loading");
    if (!m_previewUrl || m_errorText)
        return QStringLiteral("failed");
    return QStringLiteral("shown");
}

QString ArtifactPaneModel::engineUnavailableText()
{
#ifdef Q_OS_WIN
    return QStringLiteral("WebView2 运行时不可用，可在系统浏览器打开");
#else
    return PlatformWebViewController::unavailableHint();
#endif
}

QString ArtifactPaneModel::failureIcon() const
{
    return m_errorText == kNoPermission ? QStringLiteral("lock") : QStringLiteral("smart_display");
}

QString ArtifactPaneModel::failureTitle() const
{
    if (m_errorText == kNoPermission)
        return QStringLiteral("需要授权本机预览");
    // The engine's panel follows the web view's flag, not the text.
    if (m_errorText && m_web && m_web->unavailable()) {
#ifdef Q_OS_WIN
        return QStringLiteral("WebView2 运行时不可用");
#else
        return QStringLiteral("网页组件不可用");
#endif
    }
    return QStringLiteral("预览加载失败");
}

QString ArtifactPaneModel::failureDetail() const
{
    if (m_errorText == kNoPermission)
        return QStringLiteral("预览会在本机启动一个本地服务，只读取当前工作区。");
    if (m_errorText && m_web && m_web->unavailable())
        return QStringLiteral("可在系统浏览器中打开这个页面。");
    return m_errorText.value_or(QStringLiteral("等待演示"));
}

bool ArtifactPaneModel::stillActive(const QString &id) const
{
    if (!m_workbench)
        return false;
    const auto tab = m_workbench->activeTab();
    return tab && tab->id == id;
}

PlatformWebViewController *ArtifactPaneModel::ensureWeb()
{
    if (!m_web) {
        if (backendFactory())
            m_web = new PlatformWebViewController(backendFactory()(), {}, this);
        else
            m_web = new PlatformWebViewController(this);
        connect(m_web, &PlatformWebViewController::stateChanged, this, &ArtifactPaneModel::previewChanged);
    }
    return m_web;
}

void ArtifactPaneModel::showPreview()
{
    if (!m_page)
        return;
    m_previewMode = true;
    m_loading = true;
    m_errorText.reset();
    Q_EMIT previewChanged();
    loadPreview();
}

void ArtifactPaneModel::closePreview()
{
    m_previewMode = false;
    m_previewUrl.reset();
    m_errorText.reset();
    Q_EMIT previewChanged();
}

void ArtifactPaneModel::loadPreview()
{
    [](QPointer<ArtifactPaneModel> self) -> QCoro::Task<void> {
        if (!self)
            co_return;
        try {
            co_await self->loadPreviewTask();
        } catch (const std::exception &e) {
            qDebug() << "Artifact pane: preview failed:" << e.what();
        }
    }(this);
}

QCoro::Task<void> ArtifactPaneModel::loadPreviewTask()
{
    const std::optional<WorkspaceItem> item = m_workbench ? m_workbench->activeTab() : std::nullopt;
    if (!item)
        co_return;
    const QString id = item->id;
    auto alive = guard(this);
    m_loading = true;
    m_errorText.reset();
    Q_EMIT previewChanged();
    try {
        const std::optional<QUrl> url = co_await m_previewer(*item);
        if (!alive || !stillActive(id))
            co_return;
        if (!url) {
            m_loading = false;
            m_errorText = kNoPermission;
            Q_EMIT previewChanged();
            co_return;
        }
        m_previewUrl = *url;
        PlatformWebViewController *web = ensureWeb();
        co_await web->initialize();
        if (!alive)
            co_return;
        if (web->unavailable())
            throw std::runtime_error("WebView2 runtime unavailable");
        co_await web->loadRequest(*url);
        if (alive && stillActive(id)) {
            m_loading = false;
            Q_EMIT previewChanged();
        }
    } catch (const std::exception &) {
        if (alive && stillActive(id)) {
            m_loading = false;
            m_errorText = m_web && m_web->unavailable() ? engineUnavailableText() : QStringLiteral("预览加载失败");
            Q_EMIT previewChanged();
        }
    }
}

void ArtifactPaneModel::openPreviewInBrowser()
{
    if (!m_previewUrl)
        return;
    if (!m_openBrowser(*m_previewUrl))
        Q_EMIT snackRequested(QStringLiteral("系统浏览器打开失败"));
}

} // namespace bm

#include "moc_artifact_pane.cpp"
