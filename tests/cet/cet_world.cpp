/*
 * Sets up and tears down the surroundings the course tests share, and supplies the fake host's
 * answers. The constructor signs in, creates the provider container and registers this object's
 * own router and haptics as the process-wide instances; the destructor withdraws them again. The
 * static builders make JSON objects that the serve functions hand to the fake host, so a test
 * calls those before the code under test sends its requests. Afterwards it can read which levels
 * were asked for, and answer an open sheet through the shared dialog stack.
 */
#include "cet_world.h"

#include "providers/app_providers.h"
#include "widgets/ios_helpers.h"

#include <QCoreApplication>
#include <QTest>

namespace bm::test {

CetWorld::CetWorld(qint64 startMs)
    : clock(startMs)
{
    env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
    ProviderContainer::create();
    AppRouter::setInstance(&router);
    router.go(QStringLiteral("/cet"));
    Haptics::setInstance(&haptics);
    DialogStack::instance()->attachPresenter();
    // Shared holders the course invalidates.
    api().replyEnvelope(
        "GET", QStringLiteral("/api/words/stages"),
        QJsonArray{QJsonObject{{QStringLiteral("level"), QStringLiteral("CET4")}, {QStringLiteral("learnedCount"), 12}},
                   QJsonObject{{QStringLiteral("learnedCount"), 3}}});
    api().replyEnvelope("GET", QStringLiteral("/api/statistics/overview"),
                        QJsonObject{{QStringLiteral("todayStudyMinutes"), 0},
                                    {QStringLiteral("weeklyStudyMinutes"), 0},
                                    {QStringLiteral("todayCompletedTasks"), 0},
                                    {QStringLiteral("todayTotalTasks"), 0},
                                    {QStringLiteral("streakDays"), 0}});
}

CetWorld::~CetWorld()
{
    // Open dialogs are closed while the presenter is still attached. The instance pointers are
    // cleared next because they point at members that die after this body, and settle() comes last
    // so that pending deletions run while the clock and the environment still exist.
    DialogStack::instance()->dismissAll();
    DialogStack::instance()->detachPresenter();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

QJsonObject CetWorld::word(qint64 id, const QString &text)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("word"), text},
            {QStringLiteral("meaning"), QStringLiteral("词义") + text}};
}

QJsonObject CetWorld::chapter(const QString &key, int items, int done, const QString &unit)
{
    QJsonObject o{{QStringLiteral("key"), key},
                  {QStringLiteral("name"), key},
                  {QStringLiteral("itemCount"), items},
                  {QStringLiteral("doneCount"), done}};
    // The key is left out altogether when there is no unit, so the client sees a missing field and
    // not an empty string.
    if (!unit.isEmpty())
        o.insert(QStringLiteral("unitLabel"), unit);
    return o;
}

QJsonObject CetWorld::lesson(qint64 id, int sortOrder, const QString &title, bool done)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sortOrder"), sortOrder},
            {QStringLiteral("title"), title},
            {QStringLiteral("done"), done}};
}

void CetWorld::serveToday(const QJsonArray &newWords, const QJsonArray &reviewWords)
{
    // Both counts are taken from the arrays, so they cannot disagree with the words sent.
    api().replyEnvelope("GET", QStringLiteral("/api/words/today"),
                        QJsonObject{{QStringLiteral("newCount"), newWords.size()},
                                    {QStringLiteral("reviewCount"), reviewWords.size()},
                                    {QStringLiteral("newWords"), newWords},
                                    {QStringLiteral("reviewWords"), reviewWords}});
}

void CetWorld::serveChapters()
{
    api().on("GET", QStringLiteral("/api/study/main-chapters"), [](const FakeRequest &request, FakeResponder r) {
        QJsonObject first = chapter(QStringLiteral("WORDS"), 100, 0, QStringLiteral("词"));
        // insert() replaces the name set by chapter(). The handler reads the query of each
        // request, so asking for CET6 names the first chapter "CET6" and shows a test which
        // level's list it got.
        first.insert(QStringLiteral("name"), request.query.queryItemValue(QStringLiteral("level")));
        r.sendEnvelope(
            QJsonArray{first, chapter(QStringLiteral("GRAMMAR"), 5, 2), chapter(QStringLiteral("TENSE"), 4, 4)});
    });
}

void CetWorld::serveLessons()
{
    api().replyEnvelope(
        "GET", QStringLiteral("/api/study/sub-chapters"),
        QJsonArray{lesson(101, 1, QStringLiteral("主谓一致"), true), lesson(102, 2, QStringLiteral("定语从句"))});
}

void CetWorld::serveCourse()
{
    serveToday({word(1, QStringLiteral("abandon")), word(2, QStringLiteral("ability"))},
               {word(9, QStringLiteral("absorb"))});
    serveChapters();
    serveLessons();
}

QStringList CetWorld::levelsSentTo(const QString &path) const
{
    QStringList out;
    // Adds one entry per request, so a request without a level appears as an empty string and
    // positions still match the requests.
    for (const FakeRequest &r : env.api.requestsTo(path))
        out << r.query.queryItemValue(QStringLiteral("level"));
    return out;
}

bool CetWorld::answerSheet(int index)
{
    // Waits up to 5 s for a dialog, processing events meanwhile. Any negative index cancels.
    if (!QTest::qWaitFor([] { return DialogStack::instance()->top() != nullptr; }, 5000))
        return false;
    DialogRequest *request = DialogStack::instance()->top();
    if (index < 0)
        request->cancel();
    else
        request->choose(index);
    return true;
}

void CetWorld::settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not reliably deliver deleteLater() requests when it is called outside a
    // running event loop, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace bm::test
