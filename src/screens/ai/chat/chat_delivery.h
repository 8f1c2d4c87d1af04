#pragma once

#include "models/agent_models.h"
#include "services/local_exec/code_extract.h"
#include "services/local_exec/local_code_file.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class ChatCore;
class Timer;

// Hands the code of the assistant's finished replies to the workspace the
// request came from: saved once per reply, dependencies installed under the
// standing consent, the best page previewed by the workbench; and the two
// code buttons and the preview phrases of the embedded chat.
class ChatDelivery : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kSnackMs = 4000;
    static constexpr qsizetype kDeliveredLimit = 500;

    // What the workbench does around a hand-over. Every callback is
    // optional; the chat hands code over automatically only with
    // `onCodeSaved`.
    // `onCodeSaved` and `onDeliveryPreview` are told whether the files are
    // those of the run the chat shows (its status card under the last
    // reply): the code of an earlier reply, handed over by a history
    // install in a profile that had not received it, belongs to no run on
    // screen.
    struct Host {
        std::function<QCoro::Task<void>(QList<LocalCodeFile>, bool)> onCodeSaved;
        std::function<QCoro::Task<void>(QList<LocalCodeFile>, bool)> onDeliveryPreview;
        std::function<void(ExtractedCode)> onApplyCode;
        std::function<QCoro::Task<bool>()> onOpenPreview;
        // Whether an open tab holds unsaved edits of the file at `path`.
        std::function<bool(QString)> hasUnsavedEdits;
        // The text of the file at `path` as its open tab's editor holds it
        // now; none when it is not open. A request about the open file
        // sends this text (the file context is not told of every key).
        std::function<std::optional<QString>(QString)> editorText;
    };
    // Local execution (LocalExec's unless a test gives its own).
    struct Disk {
        std::function<QCoro::Task<LocalCodeFile>(ExtractedCode, std::optional<QString>, std::optional<QString>)>
            saveCode;
        std::function<QCoro::Task<QString>(QString)> autoInstallDependencies;
    };

    explicit ChatDelivery(ChatCore &core, QObject *parent = nullptr);

    void setHost(Host host) { m_host = std::move(host); }
    const Host &host() const { return m_host; }
    void setDisk(Disk disk);

    // After "agent.done" and a final snapshot.
    QCoro::Task<void> finalizeRun(std::optional<qint64> messageId, std::optional<qint64> runId);
    // After every history install: the newest finished reply with code.
    QCoro::Task<void> finalizeLatestWorkspaceDelivery();
    QCoro::Task<void> autoSaveGeneratedCode(ChatMessage message, std::optional<QString> editTarget,
                                            std::optional<QString> workspaceName, QString root);
    // "把回复里的代码存到本机工作区".
    QCoro::Task<void> extractCodeToLocal();
    // "预览差异并应用到当前文件".
    void applyLatestCode();
    // A preview phrase typed into the composer: true when it was taken
    // (nothing is then sent).
    bool takePreviewCommand();

    // The snack bar's message, "" when none is shown.
    QString snackText() const { return m_snack; }
    void showSnack(const QString &text);

    // Replies whose code was handed over, kept per account.
    bool delivered(qint64 messageId) const { return m_delivered.contains(messageId); }
    static QString deliveredKey(const QString &account);

Q_SIGNALS:
    void snackChanged();
    // The composer's field should give up the keyboard focus.
    void releaseFocusRequested();

private:
    bool gone() const;
    bool hasWorkspaceRoot() const;
    // Whether `message` is the reply of the run the chat shows: the last
    // message of the list and, when the run timeline holds a run, of that
    // run.
    bool ofShownRun(const ChatMessage &message) const;
    void loadDelivered();
    void markDelivered(qint64 messageId);
    void forgetDelivered(qint64 messageId);
    void storeDelivered();
    // The answer of the automatic install with its toast; "failed" when it fails.
    QCoro::Task<QString> installAndTell(QString root);
    QCoro::Task<void> openPreview();

    ChatCore &m_core;
    Host m_host;
    Disk m_disk;
    QSet<QString> m_saving;
    QSet<qint64> m_delivered;
    QList<qint64> m_deliveredOrder;
    std::optional<QString> m_deliveredAccount;
    QString m_snack;
    Timer *m_snackTimer;
};

} // namespace bm
