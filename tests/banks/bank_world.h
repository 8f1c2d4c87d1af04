#pragma once

// One world for the question-bank tests: a fake API host with a signed-in
// student, the provider container and router, a fake clock, the dialog
// stack answered by the test, and recorded haptics.

#include "platform/haptics.h"
#include "shell/routes.h"
#include "support/fake_clock.h"
#include "support/session_env.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

class QSignalSpy;

namespace bm::test {

class BankWorld
{
public:
    explicit BankWorld(const QString &route = QStringLiteral("/question-banks"));
    ~BankWorld();

    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    AppRouter router{[] { return true; }};

    FakeServer &api() { return env.api; }
    // Waits for a dialog and answers it (true: confirm, false: cancel).
    static bool answerDialog(bool confirm);
    // Chooses the action-sheet entry labelled `label`; false when none.
    static bool chooseAction(const QString &label);
    // "title|message" of the newest open dialog, "" when none.
    static QString openDialogText();
    // The labels of the newest open action sheet.
    static QStringList actionLabels();
    static void settle();
    // The toasts a spy on toastShown(message, isError) saw; errors end in " !".
    static QStringList toasts(const QSignalSpy &spy);

    static QJsonObject bank(qint64 id, const QString &name, const QString &status = QStringLiteral("READY"),
                            const QString &source = QStringLiteral("COURSE"));
    // A question; `options` default to four labelled ones.
    static QJsonObject question(qint64 id, const QString &type, const QString &answer,
                                const QStringList &options = {});
    QStringList paths(const QByteArray &method);
};

} // namespace bm::test
