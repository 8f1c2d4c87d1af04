/*
 * Gives the bank screen tests a world with helpers to pick an entry in the topmost dialog and to
 * build JSON for banks and questions. The dialog helpers read the shared DialogStack, so they act
 * on whichever dialog is on top when called.
 */
#include "bank_world.h"

#include "widgets/ios_helpers.h"

#include <QTest>

namespace bm::test {

BankWorld::BankWorld(const QString &route)
    : ScreenWorld(route)
{
}

bool BankWorld::chooseAction(const QString &label)
{
    // Waits up to five seconds with events running, as the dialog may open only after pending
    // work.
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    const QStringList labels = actionLabels();
    // Choices are made by position, so the label is turned into an index; with equal labels the
    // first wins. An unknown label returns false and leaves the dialog open.
    const int at = int(labels.indexOf(label));
    if (at < 0)
        return false;
    request->choose(at);
    return true;
}

QStringList BankWorld::actionLabels()
{
    QStringList out;
    DialogRequest *request = DialogStack::instance()->top();
    // Without a dialog the list is empty, not an error.
    if (!request)
        return out;
    const QVariantList items = request->items();
    for (const QVariant &item : items)
        out << item.toMap().value(QStringLiteral("label")).toString();
    return out;
}

QJsonObject BankWorld::bank(qint64 id, const QString &name, const QString &status, const QString &source)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("questionCount"), 30},
                       {QStringLiteral("practiceCount"), 2}};
}

QJsonObject BankWorld::question(qint64 id, const QString &type, const QString &answer, const QStringList &options)
{
    // An empty list means the four default options, so a question without options cannot be built
    // here.
    const QStringList shown = options.isEmpty() ? QStringList{QStringLiteral("A. 甲"), QStringLiteral("B. 乙"),
                                                              QStringLiteral("C. 丙"), QStringLiteral("D. 丁")}
                                                : options;
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("questionType"), type},
                       {QStringLiteral("stem"), QStringLiteral("题目 %1").arg(id)},
                       {QStringLiteral("options"), QJsonArray::fromStringList(shown)},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("analysis"), QStringLiteral("解析 %1").arg(id)}};
}

} // namespace bm::test
