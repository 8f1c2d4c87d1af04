#include "bank_world.h"

#include "providers/app_providers.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace bm::test {

BankWorld::BankWorld(const QString &route)
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(route);
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
}

BankWorld::~BankWorld()
{
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

bool BankWorld::answerDialog(bool confirm)
{
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    if (confirm)
        request->confirm();
    else
        request->cancel();
    return true;
}

bool BankWorld::chooseAction(const QString &label)
{
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    const QStringList labels = actionLabels();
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
    if (!request)
        return out;
    const QVariantList items = request->items();
    for (const QVariant &item : items)
        out << item.toMap().value(QStringLiteral("label")).toString();
    return out;
}

QString BankWorld::openDialogText()
{
    DialogRequest *request = DialogStack::instance()->top();
    return request ? request->title() + QLatin1Char('|') + request->message() : QString();
}

void BankWorld::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList BankWorld::toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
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
    const QStringList shown = options.isEmpty()
        ? QStringList{QStringLiteral("A. 甲"), QStringLiteral("B. 乙"), QStringLiteral("C. 丙"), QStringLiteral("D. 丁")}
        : options;
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("questionType"), type},
                       {QStringLiteral("stem"), QStringLiteral("题目 %1").arg(id)},
                       {QStringLiteral("options"), QJsonArray::fromStringList(shown)},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("analysis"), QStringLiteral("解析 %1").arg(id)}};
}

QStringList BankWorld::paths(const QByteArray &method)
{
    QStringList out;
    const auto requests = api().requests();
    for (const FakeRequest &r : requests) {
        if (r.method == method)
            out << r.path;
    }
    return out;
}

} // namespace bm::test
