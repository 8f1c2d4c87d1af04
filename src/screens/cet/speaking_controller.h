#pragma once

#include "api/ai_api.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// One fixed role-play scenario.
struct SpeakingScenario {
    Q_GADGET
    QML_VALUE_TYPE(speakingScenario)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QStringList starters MEMBER starters CONSTANT)

public:
    QString key;
    QString title;
    QString emoji;
    QString description;
    QStringList starters;

    // The six scenarios, in the order the page lists them.
    static const QList<SpeakingScenario> &all();
};

// One entry of the conversation: a line of the student, a reply of the AI
// or the failure line.
struct SpeakingEntry {
    Q_GADGET
    QML_VALUE_TYPE(speakingEntry)
    Q_PROPERTY(bool isUser READ isUser CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString reply MEMBER reply CONSTANT)
    Q_PROPERTY(QString translation MEMBER translation CONSTANT)
    Q_PROPERTY(QString correction MEMBER correction CONSTANT)
    Q_PROPERTY(QString followup MEMBER followup CONSTANT)
    Q_PROPERTY(bool showsCorrection READ showsCorrection CONSTANT)

public:
    QString role; // "user" or "assistant"
    QString text; // the student's line, or the failure line
    QString reply;
    QString translation;
    QString correction;
    QString followup;

    bool isUser() const { return role == QLatin1String("user"); }
    // A correction other than empty or "无".
    bool showsCorrection() const { return !correction.isEmpty() && correction != QStringLiteral("无"); }
};

// The state of the speaking role-play ("/cet/speaking"): the scenario list,
// the session id of a visit, one speaking request at a time, the send rule
// of the input bar and the conversation. Leaving the page ends it.
class SpeakingController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY changed)
    Q_PROPERTY(QVariantList scenarios READ scenarios CONSTANT)
    Q_PROPERTY(bool chosen READ chosen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString sessionId READ sessionId NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QVariantList messages READ messageList NOTIFY changed)
    Q_PROPERTY(QStringList starters READ starters NOTIFY startersChanged)
    Q_PROPERTY(bool showStarters READ showStarters NOTIFY changed)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)

public:
    static inline const QString kFailureLine = QStringLiteral("网络不太顺畅，再试一次吧");

    explicit SpeakingController(QObject *parent = nullptr);
    ~SpeakingController() override;

    QString level() const { return m_level; }
    void setLevel(const QString &level);
    QVariantList scenarios() const;
    bool chosen() const { return m_scenario >= 0; }
    QString title() const;
    QString sessionId() const { return m_sessionId; }
    bool sending() const { return m_sending; }
    const QList<SpeakingEntry> &messages() const { return m_messages; }
    QVariantList messageList() const;
    QStringList starters() const;
    // The starters show from entering a scenario until the student's first line.
    bool showStarters() const;
    QString input() const { return m_input; }
    void setInput(const QString &text);

    // A tap on the scenario card at `index`.
    Q_INVOKABLE void enterScenario(int index);
    // A starter or follow-up chip: sends its text as the student's line.
    Q_INVOKABLE void send(const QString &line);
    // The send button or the field's send key: the send rule over the
    // field's text (blank or while waiting: nothing, the text stays).
    Q_INVOKABLE void submitInput();
    // The back control.
    Q_INVOKABLE void back();

    QCoro::Task<void> runSend(QString line);

Q_SIGNALS:
    void changed();
    void startersChanged();
    void inputChanged();
    // The list should scroll to its end after the next layout.
    void scrollToBottomRequested();

private:
    AIApi m_aiApi;
    QString m_level = QStringLiteral("BASIC");
    int m_scenario = -1;
    QString m_sessionId;
    bool m_sending = false;
    QList<SpeakingEntry> m_messages;
    QString m_input;
};

} // namespace bm
