#include "exam_world.h"

#include "providers/app_providers.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace bm::test {

ExamWorld::ExamWorld()
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/exams"));
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
}

ExamWorld::~ExamWorld()
{
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

bool ExamWorld::answerDialog(bool confirm)
{
    // Waits on the condition only; the limit guards against a hung test.
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    if (!request)
        return false;
    if (confirm)
        request->confirm();
    else
        request->cancel();
    return true;
}

QString ExamWorld::openDialogText()
{
    DialogRequest *request = DialogStack::instance()->top();
    return request ? request->title() + QLatin1Char('|') + request->message() : QString();
}

void ExamWorld::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList ExamWorld::toasts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString() + (args.at(1).toBool() ? QStringLiteral(" !") : QString());
    return out;
}

QJsonObject ExamWorld::exam(qint64 id, const QString &name, const QString &status, const QJsonValue &daysRemaining)
{
    QJsonObject o{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("examDate"), QStringLiteral("2026-06-20")},
                  {QStringLiteral("status"), status}};
    if (!daysRemaining.isNull() && !daysRemaining.isUndefined())
        o.insert(QStringLiteral("daysRemaining"), daysRemaining);
    return o;
}

void ExamWorld::serveExams(const QJsonArray &exams)
{
    api().replyEnvelope("GET", QStringLiteral("/api/exams"), exams);
}

QStringList ExamWorld::paths(const QByteArray &method)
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
