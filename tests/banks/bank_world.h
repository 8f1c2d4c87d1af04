#pragma once

// The world of the question-bank tests: the shared screen world (started on
// the bank centre unless told otherwise) with action-sheet helpers and the
// banks' answers.

#include "support/screen_world.h"

#include <QJsonObject>
#include <QStringList>

namespace bm::test {

class BankWorld : public ScreenWorld
{
public:
    explicit BankWorld(const QString &route = QStringLiteral("/question-banks"));

    // Chooses the action-sheet entry labelled `label`; false when none.
    static bool chooseAction(const QString &label);
    // The labels of the newest open action sheet.
    static QStringList actionLabels();

    static QJsonObject bank(qint64 id, const QString &name, const QString &status = QStringLiteral("READY"),
                            const QString &source = QStringLiteral("COURSE"));
    // A question; `options` default to four labelled ones.
    static QJsonObject question(qint64 id, const QString &type, const QString &answer, const QStringList &options = {});
};

} // namespace bm::test
