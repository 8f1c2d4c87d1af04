#pragma once

#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workspace_store.h"
#include "widgets/platform_web_view.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QTextDocument;
QT_END_NAMESPACE

namespace bm {

class WebViewBackend;

// Line and column of a caret: the text in front of `base` (where the
// selection began) split at "\n"; the column counts UTF-16 code units.
struct WbCursor {
    int line = 1;
    int column = 1;
    bool operator==(const WbCursor &) const = default;
};
WbCursor wbCursorAt(const QString &text, int base);
// The same from a document (a block may hold several lines, parted by line
// separators), without copying its text.
WbCursor wbCursorIn(const QTextDocument &document, int base);

// Puts `text` into an editor's document unless it already holds it, in one
// edit (laid out once): every line a fixed `lineHeight` and starting at the
// left edge in any script (new lines take the format of the line they split
// from), no undo history. The lines go into blocks of several lines each,
// parted by line separators (the document's plain text and positions stay
// those of one block a line), so an edit lays out only its own block again.
// Whether the text was replaced.
bool wbLoadText(QTextDocument &document, const QString &text, int lineHeight);
// The same without asking whether the document already holds `text`.
void wbReplaceText(QTextDocument &document, const QString &text, int lineHeight);

// The plain text of an editor's document, as QTextDocument::toPlainText
// gives it, kept up to date edit by edit: a keystroke in a long file costs
// the characters it changed, not a copy of the whole document. Until the
// first `text()` after `follow` or `reset` the text is read in full, and
// again whenever an edit does not add up (the mirror never guesses).
// It also keeps the edits since the text was last handed on (`synced`), so
// that whoever holds a copy can follow them in place.
class WbPlainTextMirror
{
public:
    WbPlainTextMirror() = default;
    ~WbPlainTextMirror();
    WbPlainTextMirror(const WbPlainTextMirror &) = delete;
    WbPlainTextMirror &operator=(const WbPlainTextMirror &) = delete;

    // Follows `document` (null: none); a new document is read in full.
    void follow(QTextDocument *document);
    // The document was replaced as a whole: read it in full next time.
    void reset() { m_valid = false; }
    // The document was replaced as a whole by `text`: that is its text
    // unless the document changed some of its characters (carriage returns,
    // line and paragraph separators, no-break spaces, frame marks), in which
    // case it is read in full next time.
    void loaded(const QString &text);
    QString text();
    // The length of the text (the document's, without reading it).
    qsizetype length() const;

    // The text as it is now was handed on whole: the edits are counted from
    // here.
    void synced();
    // The edits since `synced` or the last call, in order; none when some
    // are not known (the text was read in full or replaced meanwhile).
    std::optional<QList<WbTextEdit>> takeEdits();

private:
    void onContentsChange(int position, int removed, int added);

    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_connection;
    QString m_text;
    bool m_valid = false;
    QList<WbTextEdit> m_edits;
    bool m_editsKnown = false;
};

// What the output panel shows: the install of the workspace folder when it
// was started last, else the active file's output, else the output added
// last.
struct WbOutputInputs {
    QString workspacePath;
    QString activePath; // "" without an active local file
    QHash<QString, QString> outputs;
    QStringList order; // keys of `outputs`, first-added first
    QHash<QString, std::optional<int>> exitCodes;
    QSet<QString> running;
    std::optional<QString> lastOutputKey;
    QString dependencyKey; // the install key of `workspacePath`
};
struct WbOutputView {
    std::optional<QString> key; // the key "清空输出" clears
    QString text;
    bool running = false;
    std::optional<int> exitCode;
    QString status;      // "运行中", "等待运行" or "退出码 N"
    QString tone;        // "accent", "success" or "muted"
    QString placeholder; // shown while the text is empty
};
WbOutputView wbOutputView(const WbOutputInputs &in);

// The view state of the artifact pane: the caret's line and column, the
// output panel's key and texts, and the page preview (its mode, loading,
// address, error and failure panel) over one web view kept for the pane's
// life. The tabs, texts and file operations belong to the workbench.
class ArtifactPaneModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::AchengWorkbenchState *workbench READ workbench WRITE setWorkbench NOTIFY workbenchChanged)
    Q_PROPERTY(int line READ line NOTIFY cursorChanged)
    Q_PROPERTY(int column READ column NOTIFY cursorChanged)

    Q_PROPERTY(QString outputText READ outputText NOTIFY outputChanged)
    Q_PROPERTY(QString outputStatus READ outputStatus NOTIFY outputChanged)
    Q_PROPERTY(QString outputTone READ outputTone NOTIFY outputChanged)
    Q_PROPERTY(QString outputPlaceholder READ outputPlaceholder NOTIFY outputChanged)
    // The active item's local path is running.
    Q_PROPERTY(bool activeRunning READ activeRunning NOTIFY outputChanged)
    // The active item is a code item with a runnable path; a page.
    Q_PROPERTY(bool runnable READ runnable NOTIFY outputChanged)
    Q_PROPERTY(bool page READ page NOTIFY outputChanged)

    Q_PROPERTY(bool previewMode READ previewMode NOTIFY previewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY previewChanged)
    Q_PROPERTY(QString previewUrl READ previewUrl NOTIFY previewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY previewChanged)
    // The body of a preview: "loading", "shown" or "failed".
    Q_PROPERTY(QString previewBody READ previewBody NOTIFY previewChanged)
    // The failure panel: "auth" (padlock) or "play"; title and detail.
    Q_PROPERTY(QString failureIcon READ failureIcon NOTIFY previewChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY previewChanged)
    Q_PROPERTY(QString failureDetail READ failureDetail NOTIFY previewChanged)
    Q_PROPERTY(bm::PlatformWebViewController *webController READ webController NOTIFY previewChanged)

public:
    using Previewer = std::function<QCoro::Task<std::optional<QUrl>>(WorkspaceItem)>;
    using BackendFactory = std::function<std::unique_ptr<WebViewBackend>()>;
    using BrowserOpener = std::function<bool(const QUrl &)>;
    // Tests give the pane a web view without an engine.
    static void setBackendFactory(BackendFactory factory);

    explicit ArtifactPaneModel(QObject *parent = nullptr);
    ~ArtifactPaneModel() override;

    AchengWorkbenchState *workbench() const { return m_workbench; }
    void setWorkbench(AchengWorkbenchState *workbench);
    // Where the page address comes from (the workbench's preview flow
    // unless a test gives its own).
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }
    void setBrowserOpener(BrowserOpener opener) { m_openBrowser = std::move(opener); }

    int line() const { return m_cursor.line; }
    int column() const { return m_cursor.column; }
    // The editor's text or selection changed.
    Q_INVOKABLE void updateCursor(const QString &text, int selectionStart, int selectionEnd, int base);

    // The same from the editor's document.
    Q_INVOKABLE void updateCursorIn(QQuickTextDocument *document, int selectionStart, int selectionEnd, int base);

    // wbLoadText into the editor's document (`lineHeight`: the gutter's
    // row).
    Q_INVOKABLE bool loadText(QQuickTextDocument *document, const QString &text, int lineHeight);
    // The user changed the editor's text: the workbench takes it.
    Q_INVOKABLE void textEdited(QQuickTextDocument *document);

    QString outputText() const { return m_output.text; }
    QString outputStatus() const { return m_output.status; }
    QString outputTone() const { return m_output.tone; }
    QString outputPlaceholder() const { return m_output.placeholder; }
    bool activeRunning() const { return m_activeRunning; }
    bool runnable() const { return m_runnable; }
    bool page() const { return m_page; }
    Q_INVOKABLE void clearOutput();

    bool previewMode() const { return m_previewMode; }
    bool loading() const { return m_loading; }
    QString previewUrl() const { return m_previewUrl ? m_previewUrl->toString() : QString(); }
    QString errorText() const { return m_errorText.value_or(QString()); }
    QString previewBody() const;
    QString failureIcon() const;
    QString failureTitle() const;
    QString failureDetail() const;
    PlatformWebViewController *webController() const { return m_web; }

    // "演示网页", "返回代码" and "关闭预览", "刷新演示" and the panel's
    // buttons, "在浏览器中打开".
    Q_INVOKABLE void showPreview();
    Q_INVOKABLE void closePreview();
    Q_INVOKABLE void loadPreview();
    Q_INVOKABLE void openPreviewInBrowser();
    QCoro::Task<void> loadPreviewTask();

    // The error text of a web view that could not start.
    static QString engineUnavailableText();

Q_SIGNALS:
    void workbenchChanged();
    void cursorChanged();
    void outputChanged();
    void previewChanged();
    // A message for the pane's snack bar (4 seconds).
    void snackRequested(const QString &message);

private:
    void onWorkbenchChanged();
    void refreshOutput();
    bool stillActive(const QString &id) const;
    PlatformWebViewController *ensureWeb();

    void handTextOn();

    QPointer<AchengWorkbenchState> m_workbench;
    WbPlainTextMirror m_editorText;
    // The tab whose text the editor's edits are counted against.
    QString m_editedId;
    Previewer m_previewer;
    BrowserOpener m_openBrowser;
    WbCursor m_cursor;
    WbOutputView m_output;
    bool m_activeRunning = false;
    bool m_runnable = false;
    bool m_page = false;
    // The inputs last seen, to tell a change of the active tab and a new
    // preview request.
    QString m_lastActiveId;
    int m_lastActiveIndex = -1;
    int m_lastTabCount = 0;
    int m_lastPreviewRequest = 0;
    bool m_previewMode = false;
    bool m_loading = false;
    std::optional<QUrl> m_previewUrl;
    std::optional<QString> m_errorText;
    PlatformWebViewController *m_web = nullptr;
};

} // namespace bm
