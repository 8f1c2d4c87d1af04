#pragma once

#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "screens/ai/workbench/code_diff.h"
#include "screens/ai/workbench/workbench_explorer_dialogs.h"
#include "screens/ai/workbench/workbench_layout.h"
#include "screens/ai/workbench/workbench_question.h"
#include "screens/ai/workbench/workspace_tree_model.h"
#include "screens/ai/workspace_store.h"
#include "services/local_exec/code_extract.h"
#include "services/local_exec/local_code_file.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class AIChatScreenState;
class HolderWatch;

// A key press as a workbench command. Each binding needs exactly its
// modifiers (the keypad flag aside): Ctrl+S does nothing with Shift held.
enum class WbKeyCommand { none, palette, save, toggleFiles, closeOverlays, runActive, toggleOutput };
WbKeyCommand wbKeyCommand(int key, Qt::KeyboardModifiers modifiers);

// Whether a new value of the run timeline is a run that starts: the new
// status is QUEUED or RUNNING and the previous one was idle or finished, or
// the run id changed.
bool wbRunStarted(const RunTimelineState &previous, const RunTimelineState &next);

// The quota warning of the activity bar: a known quota of a user who is
// not an administrator, with a limit (allowance 0 or more) and nothing left.
bool wbQuotaExhausted(bool known, bool admin, qint64 allowance, qint64 remaining);

// A change of an editor's text: `removed` characters at `position` gave
// way to `inserted`, counted in the text as the changes before it left it.
struct WbTextEdit {
    qsizetype position = 0;
    qsizetype removed = 0;
    QString inserted;
};

// One editor tab as the artifact pane draws it; for the active tab also
// the fields its toolbar, body and status line read.
struct WbTabFacts {
    Q_GADGET
    QML_VALUE_TYPE(wbTabFacts)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int kind MEMBER kind)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool hasContent MEMBER hasContent)
    Q_PROPERTY(QString imagePath MEMBER imagePath)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(bool dirty MEMBER dirty)
    Q_PROPERTY(bool valid MEMBER valid)
public:
    QString id;
    QString title;
    int kind = 4; // WorkspaceKind: note, wrongQuestion, courseFile, code, localFile
    QString meta;
    QString path;
    QString content;
    bool hasContent = false;
    QString imagePath;
    QString imageUrl;
    bool active = false;
    bool dirty = false; // only the active tab shows its dot
    bool valid = false;
    friend bool operator==(const WbTabFacts &, const WbTabFacts &) = default;
};

// The order in which delivered files are offered: top-level "index.html"
// first, then other index pages, then pages, then everything else; fewer
// path segments first; then the lower-cased path (or title). Negative when
// `a` comes first.
int wbCompareDeliveryItems(const WorkspaceItem &a, const WorkspaceItem &b);
void wbSortForDelivery(QList<WorkspaceItem> &items);
// The sample page "study_checkin.html" from the app's resources.
QString wbSamplePage();

// Whether `path` lies inside `folder` once links are resolved on both
// sides (false when either does not exist).
bool wbInsideFolder(const QString &path, const QString &folder);

// The state of the assistant's desktop workbench ("/acheng"): the layout
// pass by width and its five modes, which columns stand in the row and which
// slide over the chat, the actions that show and hide them, the stored pane
// layout, the title-bar menus and key bindings, and what the chat column is
// handed. Lives while the workbench is on screen; its tear-down detaches the
// menus, drops the layout, stops the page preview and drops the store.
class AchengWorkbenchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The width given to the screen; every change runs the layout pass.
    // Within one mode a new width moves only the column widths and the
    // dividers (widthsChanged); a width that crosses a breakpoint changes
    // the mode and with it the rest (changed).
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthsChanged)
    // Raised by the shell at each of its navigations to "/acheng"; handed to
    // the chat as its select-latest token.
    Q_PROPERTY(int reentryCounter READ reentryCounter WRITE setReentryCounter NOTIFY changed)

    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
    Q_PROPERTY(double filesWidth READ filesWidth NOTIFY widthsChanged)
    Q_PROPERTY(double rightWidth READ rightWidth NOTIFY widthsChanged)
    Q_PROPERTY(double chatWidth READ chatWidth NOTIFY widthsChanged)
    Q_PROPERTY(bool filesInline READ filesInline NOTIFY changed)
    Q_PROPERTY(bool rightInline READ rightInline NOTIFY changed)
    Q_PROPERTY(bool filesInRow READ filesInRow NOTIFY changed)
    Q_PROPERTY(bool rightInRow READ rightInRow NOTIFY changed)
    Q_PROPERTY(bool filesVisible READ filesVisible NOTIFY changed)
    Q_PROPERTY(bool rightVisible READ rightVisible NOTIFY changed)
    Q_PROPERTY(bool filesSlideOver READ filesSlideOver NOTIFY changed)
    Q_PROPERTY(bool rightSlideOver READ rightSlideOver NOTIFY changed)
    Q_PROPERTY(bool rightDividerEnabled READ rightDividerEnabled NOTIFY changed)
    Q_PROPERTY(double filesDividerX READ filesDividerX NOTIFY widthsChanged)
    Q_PROPERTY(double rightDividerX READ rightDividerX NOTIFY widthsChanged)

    Q_PROPERTY(int activity READ activity NOTIFY changed)
    Q_PROPERTY(bool outputOpen READ outputOpen NOTIFY changed)
    Q_PROPERTY(bool rightOverlayOpen READ rightOverlayOpen NOTIFY changed)
    Q_PROPERTY(bool sessionView READ sessionView NOTIFY changed)
    Q_PROPERTY(bool filesOverlayOpen READ filesOverlayOpen NOTIFY changed)
    Q_PROPERTY(int singlePage READ singlePage NOTIFY changed)
    Q_PROPERTY(int singleSubPage READ singleSubPage NOTIFY changed)
    Q_PROPERTY(bool attachContext READ attachContext NOTIFY changed)
    Q_PROPERTY(QString prefillText READ prefillText NOTIFY changed)
    Q_PROPERTY(int prefillRevision READ prefillRevision NOTIFY changed)
    Q_PROPERTY(int previewRequest READ previewRequest NOTIFY changed)

    Q_PROPERTY(bool quotaWarning READ quotaWarning NOTIFY changed)
    Q_PROPERTY(int tabCount READ tabCount NOTIFY changed)
    Q_PROPERTY(bool hasActiveTab READ hasActiveTab NOTIFY changed)
    Q_PROPERTY(QString activeTabTitle READ activeTabTitle NOTIFY changed)
    Q_PROPERTY(bool editorDot READ editorDot NOTIFY changed)
    Q_PROPERTY(QString workspaceName READ workspaceName NOTIFY changed)
    Q_PROPERTY(QString workspacePath READ workspacePath NOTIFY changed)
    // The paths of the user's local workspace folders (the chat binds a
    // reply's code only to a root inside one of them).
    Q_PROPERTY(QStringList workspaceFolders READ workspaceFolders NOTIFY changed)
    Q_PROPERTY(bool hasWorkspaceContext READ hasWorkspaceContext NOTIFY changed)
    // Holds the active editor's text. Typing tells it only when the text
    // turns empty or not (the chip's label): each key would copy the whole
    // text into the chat. A request takes the text as it is then
    // (openEditorText).
    Q_PROPERTY(bm::WorkspaceFileContext workspaceContext READ workspaceContextValue NOTIFY workspaceContextChanged)
    Q_PROPERTY(bool menusAttached READ menusAttached NOTIFY changed)
    // True from the first idle moment after the workbench's first frame:
    // the parts that only the narrow modes show (the single mode's bar, the
    // slide-overs) are then made, hidden, so that the first crossing into a
    // narrow mode makes nothing.
    Q_PROPERTY(bool sparePartsWanted READ sparePartsWanted NOTIFY sparePartsWantedChanged)

    // The explorer: the tree's rows, the search's rows and text, the
    // skeleton while the first listing is on its way, the load error.
    Q_PROPERTY(bm::WorkspaceTreeModel *treeModel READ treeModel CONSTANT)
    Q_PROPERTY(bm::WorkspaceTreeModel *searchModel READ searchModel CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString searchEmptyText READ searchEmptyText NOTIFY changed)
    Q_PROPERTY(bool searchNoMatch READ searchNoMatch NOTIFY changed)
    Q_PROPERTY(bool treeSkeleton READ treeSkeleton NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)

    // The workspace picker, the switch question, the folder menu, the
    // new-folder and new-file dialogs and the command palette; each is
    // shown while its property says so.
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY changed)
    Q_PROPERTY(QVariantList pickerChoices READ pickerChoices NOTIFY pickerChoicesChanged)
    Q_PROPERTY(QString switchQuestion READ switchQuestion NOTIFY changed)
    Q_PROPERTY(bool folderMenuOpen READ folderMenuOpen NOTIFY changed)
    Q_PROPERTY(QPointF folderMenuAt READ folderMenuAt NOTIFY changed)
    Q_PROPERTY(bm::WbNewFolderDialog *newFolderDialog READ newFolderDialog NOTIFY changed)
    Q_PROPERTY(bm::WbNewFileDialog *newFileDialog READ newFileDialog NOTIFY changed)
    Q_PROPERTY(bool paletteOpen READ paletteOpen NOTIFY changed)

    // The editor tabs: each tab's facts, the active index, whether the
    // active item may be edited and has unsaved edits, and its editor text.
    // `editorRevision` rises whenever the workbench itself replaces an
    // editor's text (open, revert, apply, the chat's new version), so the
    // view copies the text into its field then and only then.
    Q_PROPERTY(QVariantList tabList READ tabList NOTIFY tabListChanged)
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY changed)
    Q_PROPERTY(bool editable READ activeEditable NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(QString activeText READ activeText NOTIFY textEdited)
    Q_PROPERTY(int editorRevision READ editorRevision NOTIFY changed)
    Q_PROPERTY(bm::WbTabFacts activeFacts READ activeFacts NOTIFY changed)
    // The workbench's open question (close, revert, run, apply, detail).
    Q_PROPERTY(bm::WbQuestion question READ question NOTIFY changed)
    // The rows of the apply question's diff.
    Q_PROPERTY(QObject *applyDiff READ applyDiff CONSTANT)

public:
    // Where the workspace store reads from; the app's sources over the
    // provider container's endpoints unless a test installs its own.
    using SourcesFactory = std::function<WorkspaceSources()>;
    static void setSourcesFactory(SourcesFactory factory);

    explicit AchengWorkbenchState(QObject *parent = nullptr);
    ~AchengWorkbenchState() override;

    double width() const { return m_pass.width; }
    void setWidth(double width);
    int reentryCounter() const { return m_reentryCounter; }
    void setReentryCounter(int counter);

    const WbLayoutPass &pass() const { return m_pass; }
    WbLayoutMode mode() const { return m_pass.mode; }
    QString modeName() const { return wbLayoutModeName(m_pass.mode); }
    double filesWidth() const { return m_pass.filesWidth; }
    double rightWidth() const { return m_pass.rightWidth; }
    double chatWidth() const { return m_pass.chatWidth; }
    bool filesInline() const { return m_pass.filesInline; }
    bool rightInline() const { return m_pass.rightInline; }
    bool filesInRow() const { return m_pass.filesInRow; }
    bool rightInRow() const { return m_pass.rightInRow; }
    bool filesVisible() const;
    bool rightVisible() const;
    bool filesSlideOver() const { return m_pass.mode == WbLayoutMode::dual || m_pass.mode == WbLayoutMode::overlay; }
    bool rightSlideOver() const { return m_pass.mode == WbLayoutMode::overlay || m_pass.mode == WbLayoutMode::single; }
    bool rightDividerEnabled() const { return m_pass.mode == WbLayoutMode::wide; }
    double filesDividerX() const { return WbLayoutPass::kActivityBar + m_pass.filesWidth - 3; }
    double rightDividerX() const { return m_pass.width - m_pass.rightWidth - 3; }

    int activity() const { return m_activity; }
    bool outputOpen() const { return m_outputOpen; }
    bool rightOverlayOpen() const { return m_rightOverlayOpen; }
    bool sessionView() const { return m_sessionView; }
    bool filesOverlayOpen() const { return m_filesOverlayOpen; }
    int singlePage() const { return m_singlePage; }
    int singleSubPage() const { return m_singleSubPage; }
    bool attachContext() const { return m_attachContext; }
    QString prefillText() const { return m_prefillText; }
    int prefillRevision() const { return m_prefillRevision; }
    int previewRequest() const { return m_previewRequest; }

    bool quotaWarning() const { return m_quotaWarning; }
    int tabCount() const { return int(m_tabs.size()); }
    std::optional<WorkspaceItem> activeTab() const;
    bool hasActiveTab() const { return activeTab().has_value(); }
    QString activeTabTitle() const;
    bool editorDot() const { return !m_tabs.isEmpty() && !rightVisible(); }
    QString workspaceName() const;
    QString workspacePath() const;
    QStringList workspaceFolders() const;
    // The file context handed to the chat with its requests (none while
    // the open file is detached or no workspace folder is open).
    std::optional<WorkspaceFileContext> workspaceContext() const;
    bool hasWorkspaceContext() const { return workspaceContext().has_value(); }
    WorkspaceFileContext workspaceContextValue() const { return workspaceContext().value_or(WorkspaceFileContext{}); }
    bool menusAttached() const { return m_menusAttached; }

    WorkbenchLayout *layout() const { return m_layout; }
    WorkspaceStore *store() const { return m_store; }

    // Opens an item as the active tab with its editor text (the editor
    // tabs' entry point); the file context follows it when it is editable.
    void adoptTab(const WorkspaceItem &item, const QString &editorText);
    static bool isEditable(const WorkspaceItem &item);

    // Opens an item in a tab (an open tab of the same id is made active),
    // reveals the right pane and, for a page with `requestPreview`, asks
    // for its preview.
    void openItem(const WorkspaceItem &item, bool requestPreview = true);
    // The editor's text of an open tab changed (typing).
    Q_INVOKABLE void setEditorText(const QString &id, const QString &text);
    // The editor's text of the active tab changed (typing).
    Q_INVOKABLE void setActiveText(const QString &text);
    // The same as edits of the text held for the active tab `id`, made in
    // place: a keystroke costs what it changed, not a copy of the file.
    // False, with nothing changed, when they cannot be applied that way
    // (another tab is active, the edits do not fit the text held or do not
    // end at `length` characters, the file keeps Windows line breaks): the
    // caller then passes the whole text.
    bool editActiveText(const QString &id, const QList<WbTextEdit> &edits, qsizetype length);
    // The id of the active tab, "" without one.
    QString activeTabId() const;
    QString editorText(const QString &id) const { return m_editorTexts.value(id); }
    bool isDirty(const WorkspaceItem &item) const;
    const QList<WorkspaceItem> &tabs() const { return m_tabs; }
    // Writes an open tab over the text last read or saved; true when written.
    QCoro::Task<bool> saveItem(WorkspaceItem item);
    QString savedText(const QString &id) const { return m_savedTexts.value(id); }
    int activeIndex() const { return m_activeTab; }
    // The active tab has an editor whose text differs from its saved text.
    bool dirty() const;
    bool activeEditable() const;
    QString activeText() const;
    int editorRevision() const { return m_editorRevision; }
    QVariantList tabList() const;
    WbTabFacts activeFacts() const;
    // Makes the tab at `index` active.
    Q_INVOKABLE void selectTab(int index);
    // A tab's close button: asks first when the tab has unsaved edits.
    Q_INVOKABLE void closeTabAt(int index);
    QCoro::Task<void> closeTab(int index);
    QCoro::Task<void> revertActiveTab();
    // Where an item comes from: the file in the system's file explorer, or
    // the page of its kind.
    void gotoItemSource(const WorkspaceItem &item);
    Q_INVOKABLE void gotoActiveSource();
    // Asks for the preview of `item` once the next frame is drawn, when its
    // tab is still the active one.
    void schedulePreviewRequest(const WorkspaceItem &item);

    // Run, preview, installs and delivery.
    // The standing consent to run code: asked when missing, granted when
    // approved; false when refused.
    QCoro::Task<bool> consentStep();
    // The page address of an open page, saved first when it has unsaved
    // edits; none (with its toast) when it cannot be served.
    QCoro::Task<std::optional<QUrl>> previewFile(WorkspaceItem item);

    QObject *applyDiff() const { return m_applyDiff; }
    const WbQuestion &question() const { return m_questions.current(); }
    // A button of the open question, or "" when it was dismissed.
    Q_INVOKABLE void answerQuestion(const QString &answer);

    // Explorer.
    WorkspaceTreeModel *treeModel() const { return m_treeModel; }
    WorkspaceTreeModel *searchModel() const { return m_searchModel; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString searchEmptyText() const;
    bool searchNoMatch() const;
    bool treeSkeleton() const;
    bool loadFailed() const;
    const QSet<QString> &expandedSections() const { return m_expandedSections; }
    // A click, Enter or Space on a row of the tree or of the search.
    Q_INVOKABLE void activateTreeRow(int index);
    Q_INVOKABLE void activateSearchRow(int index);
    // A secondary click on the root row at a window position.
    Q_INVOKABLE void rootSecondaryClick(double x, double y);
    Q_INVOKABLE void retryLoad();
    Q_INVOKABLE void clearSearch();
    QCoro::Task<void> openNode(WorkspaceNodePtr node);

    // Workspace picker, switching and folders.
    bool pickerOpen() const { return m_pickerOpen; }
    QVariantList pickerChoices() const;
    QString switchQuestion() const { return m_switchQuestion; }
    bool folderMenuOpen() const { return m_folderMenuOpen; }
    QPointF folderMenuAt() const { return m_folderMenuAt; }
    Q_INVOKABLE void showWorkspacePicker();
    // The picker's answer: a folder id, "choose", or "" when dismissed.
    Q_INVOKABLE void answerPicker(const QString &answer);
    QCoro::Task<void> selectWorkspace(QString id);
    Q_INVOKABLE void answerSwitch(bool saveAndSwitch);
    QCoro::Task<void> chooseWorkspace();
    Q_INVOKABLE void answerFolderMenu(bool remove);

    // The new-folder and new-file dialogs.
    WbNewFolderDialog *newFolderDialog() const { return m_newFolderDialog; }
    WbNewFileDialog *newFileDialog() const { return m_newFileDialog; }
    Q_INVOKABLE void createFolder();
    Q_INVOKABLE void createFile();

    // The command palette: opened by Ctrl+K, Ctrl+Shift+P and the view
    // menu; its answer runs the command ("" when dismissed).
    bool paletteOpen() const { return m_paletteOpen; }
    Q_INVOKABLE void showCommandPalette();
    Q_INVOKABLE void answerPalette(const QString &id);
    void runPaletteCommand(const QString &id);

    // Column actions.
    Q_INVOKABLE void toggleFiles();
    Q_INVOKABLE void revealFiles();
    Q_INVOKABLE void toggleEditor();
    Q_INVOKABLE void revealRightPane(bool session = false);
    Q_INVOKABLE void collapseRightPane();
    Q_INVOKABLE void closeOverlays();
    Q_INVOKABLE void selectExplorerActivity();
    Q_INVOKABLE void selectSearchActivity();
    // The activity bar's output button: flips the output panel, nothing else.
    Q_INVOKABLE void toggleOutput();
    // The view menu's output toggle: also brings the right pane into view.
    Q_INVOKABLE void toggleTerminalPanel();
    Q_INVOKABLE void setSessionView(bool session);
    Q_INVOKABLE void setSinglePage(int page);
    Q_INVOKABLE void setSingleSubPage(int view);
    Q_INVOKABLE void closeFilesOverlay();
    Q_INVOKABLE void closeRightOverlay();
    // The narrow top bar: opens the right slide-over (`artifact` also
    // switches it to the artifact pane).
    Q_INVOKABLE void openRightOverlay(bool artifact);
    Q_INVOKABLE void setAttachContext(bool attach);
    Q_INVOKABLE void toggleAttachContext();

    // Dividers: a drag update by `dx` pixels, its end, a double click.
    Q_INVOKABLE void dragFilesDivider(double dx);
    Q_INVOKABLE void dragRightDivider(double dx);
    Q_INVOKABLE void endDividerDrag();
    Q_INVOKABLE void resetFilesDivider();
    Q_INVOKABLE void resetRightDivider();

    // A key press inside the workbench; true when a binding took it.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

    // Commands of the menus whose work lives with the editor, the run flows
    // and the dialogs; with nothing to act on they do nothing.
    Q_INVOKABLE void saveActive();
    Q_INVOKABLE void revertActive();
    Q_INVOKABLE void runActive();

    // The embedded chat and its callbacks: after the chat saved code, the
    // delivered page with its preview, a code block applied to the open
    // file (after its diff), the newest preview; and whether an open tab
    // holds unsaved edits of a file (the chat then leaves the file alone).
    Q_INVOKABLE void hostChat(bm::AIChatScreenState *chat);
    // `shownRun`: the files are those of the run the chat shows, recorded
    // as its artifacts; code of an earlier reply is saved and shown without
    // becoming the shown run's files.
    QCoro::Task<void> refreshAfterCodeSaved(QList<LocalCodeFile> files, bool shownRun = true);
    QCoro::Task<void> showDeliveryPreview(QList<LocalCodeFile> files, bool shownRun = true);
    void applyCode(const ExtractedCode &code);
    QCoro::Task<void> applyCodeTask(ExtractedCode code);
    QCoro::Task<bool> openLatestPreview();
    bool hasUnsavedEdits(const QString &path) const;
    // The editor text of the open tab of the file at `path`; none when
    // the file is not open in an editor.
    std::optional<QString> openEditorText(const QString &path) const;
    // The delivered files that lie in the active folder, in delivery order.
    QCoro::Task<QList<WorkspaceItem>> deliveryCandidates(QList<LocalCodeFile> files);

    // Runs an item's script (asking first when its tab has unsaved edits).
    QCoro::Task<void> runCode(WorkspaceItem item);
    // The artifact pane's run actions: the active item, whatever its kind.
    Q_INVOKABLE void runActiveItem();
    // The File menu's and the palette's dependency install, asked for.
    Q_INVOKABLE void installDependencies();
    QCoro::Task<void> installDependenciesTask();
    QCoro::Task<void> autoInstallWorkspaceDependencies();
    // "载入示例工程": writes the sample page (never over a file) and opens it.
    Q_INVOKABLE void loadSampleProject();
    QCoro::Task<void> loadSampleProjectTask();
    // Puts a request about the open file ("explain", "fix", "test") or for
    // a new page into the chat's composer.
    Q_INVOKABLE void askAboutFile(const QString &action);
    Q_INVOKABLE void askGenerate();
    // The session pane's timeline: a written file, a waiting approval.
    Q_INVOKABLE void openArtifactFromSession(const QString &path);
    QCoro::Task<void> openArtifactFromSessionTask(QString path);
    Q_INVOKABLE void showApprovalDetail(const QString &stepId);

    // The consent request shown before code runs on this machine (the
    // status bar's consent item, runs, previews and installs); true only
    // when the user approved it. The caller grants the consent.
    QCoro::Task<bool> showConsentDialog();

    // After the first frame: attaches the title-bar menus (once).
    Q_INVOKABLE void firstFrameDrawn();
    // Once the window of `item` has drawn its next frame, and the event
    // loop has come round again, sparePartsWanted becomes true (once).
    Q_INVOKABLE void makeSparePartsAfterFrame(QQuickItem *item);
    bool sparePartsWanted() const { return m_sparePartsWanted; }
    void attachMenus();

Q_SIGNALS:
    void changed();
    void pickerChoicesChanged();
    void tabListChanged();
    // The width, the column widths and the divider positions: emitted with
    // every changed(), and alone for a new width within the same mode, so a
    // window dragged wider or narrower re-runs only what follows the widths.
    void widthsChanged();
    // The user typed in the active editor and its dirty state stayed as it
    // was (else changed() comes too): only the text and the chat's file
    // context changed. Also emitted with every changed().
    void textEdited();
    void workspaceContextChanged();
    // A command whose screen comes with a later part of the workbench: the
    // view shows its label.
    void commandChosen(const QString &label);
    void shortcutsRequested();
    // A message for the toast layer.
    void toastRequested(const QString &message, bool error);
    // The chat composer should take the keyboard focus.
    void composerFocusRequested();
    void aboutRequested();
    // The help menu's "模型路由" and "额度与用量": the view opens the dialog.
    void modelDialogRequested();
    void quotaDialogRequested();
    void sparePartsWantedChanged();

private:
    void relayout();
    void onStoreChanged();
    // After the text of tab `id` changed by typing: what to tell.
    void typed(const QString &id, bool wasDirty, bool wasEmpty);
    void refreshRows();
    void refreshSearch();
    QCoro::Task<void> switchTo(QString id);
    QCoro::Task<void> finishCreateFile(LocalCodeFile file, QString name);
    void closeNewFolderDialog();
    void closeNewFileDialog(std::optional<LocalCodeFile> created);
    bool hasServices() const { return bool(m_execConnection); }
    void onRunTimelineChanged();
    void readQuota();
    void laterCommand(const QString &label);
    void recordArtifacts(const QList<LocalCodeFile> &files);
    bool wideOrMid() const { return m_pass.mode == WbLayoutMode::wide || m_pass.mode == WbLayoutMode::mid; }
    bool rowModes() const { return wideOrMid() || m_pass.mode == WbLayoutMode::dual; }

    WbLayoutPass m_pass;
    int m_reentryCounter = 0;
    WorkbenchLayout *m_layout = nullptr;
    WorkspaceStore *m_store = nullptr;
    QList<WorkspaceItem> m_tabs;
    int m_editorRevision = 0;
    WbQuestionSlot m_questions;
    CodeDiffModel *m_applyDiff = nullptr;
    QHash<QString, QString> m_editorTexts;
    QHash<QString, QString> m_savedTexts;
    WorkspaceTreeModel *m_treeModel = nullptr;
    WorkspaceTreeModel *m_searchModel = nullptr;
    QString m_searchText;
    QSet<QString> m_expandedSections;
    bool m_pickerOpen = false;
    QString m_switchQuestion;
    QString m_pendingSwitch;
    bool m_folderMenuOpen = false;
    QPointF m_folderMenuAt;
    QString m_folderMenuFolder;
    WbNewFolderDialog *m_newFolderDialog = nullptr;
    WbNewFileDialog *m_newFileDialog = nullptr;
    bool m_paletteOpen = false;
    int m_activeTab = 0;
    int m_activity = 0;
    bool m_outputOpen = false;
    bool m_rightOverlayOpen = false;
    bool m_sessionView = false;
    bool m_filesOverlayOpen = false;
    int m_singlePage = 0;
    int m_singleSubPage = 0;
    bool m_attachContext = true;
    QString m_prefillText;
    int m_prefillRevision = 0;
    int m_previewRequest = 0;
    bool m_quotaWarning = false;
    bool m_menusAttached = false;
    bool m_sparePartsWanted = false;
    bool m_sparePartsWatched = false;
    RunTimelineState m_lastRun;
    std::unique_ptr<HolderWatch> m_quotaWatch;
    QMetaObject::Connection m_execConnection;
    QMetaObject::Connection m_runConnection;
};

} // namespace bm
