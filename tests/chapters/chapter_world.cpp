/*
 * Builds the fake API's paths and JSON answers for course 7 and drives its traffic. A test
 * registers its answers first, then advances the fake clock with poll(), which ends in idle() so
 * that the answer has been handled before the test looks. Both return false when a real-time wait
 * of 5 s runs out.
 */
#include "chapter_world.h"

#include "api/transfer_count.h"

#include <QTest>

namespace bm::test {

ChapterWorld::ChapterWorld()
    : ScreenWorld(QStringLiteral("/courses/7"))
{
}

QString ChapterWorld::practicePath()
{
    return QStringLiteral("/api/courses/7/chapter-practice");
}

QString ChapterWorld::generatePath()
{
    return QStringLiteral("/api/courses/7/chapter-practice/generate");
}

QString ChapterWorld::notesPath()
{
    return QStringLiteral("/api/courses/7/materials");
}

QString ChapterWorld::questionsPath(int chapter)
{
    return QStringLiteral("/api/courses/7/chapter-practice/%1/questions").arg(chapter);
}

QString ChapterWorld::submitPath(int chapter)
{
    return QStringLiteral("/api/courses/7/chapter-practice/%1/submit").arg(chapter);
}

QJsonObject ChapterWorld::chapter(int index, const QString &status, const QString &title)
{
    QJsonObject o{{QStringLiteral("chapterIndex"), index},
                  {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("第%1章").arg(index) : title}};
    if (!status.isEmpty())
        o.insert(QStringLiteral("status"), status);
    return o;
}

QJsonObject ChapterWorld::overview(const QJsonArray &chapters, double percent, const QString &materialStatus)
{
    return QJsonObject{{QStringLiteral("chapters"), chapters},
                       {QStringLiteral("percent"), percent},
                       {QStringLiteral("materialStatus"), materialStatus}};
}

void ChapterWorld::serveOverview(std::function<QJsonValue(int)> next)
{
    // The handler outlives this call, so the counter is shared and captured by value; a reference
    // to a local would dangle.
    auto count = std::make_shared<int>(0);
    api().on("GET", practicePath(), [count, next](const FakeRequest &, FakeResponder responder) {
        const QJsonValue data = next(++*count);
        responder.sendEnvelope(data.isUndefined() ? QJsonValue() : data);
    });
}

bool ChapterWorld::idle()
{
    const bool done = QTest::qWaitFor([] { return transfersInFlight() == 0; }, 5000);
    settle();
    settle();
    return done;
}

bool ChapterWorld::poll(const QString &path)
{
    // Read before the clock moves: a request sent during advance() would otherwise already be in
    // the count, and the wait for a higher one would time out.
    const int before = api().countTo(path);
    clock.advance(5000);
    if (!QTest::qWaitFor([&] { return api().countTo(path) > before; }, 5000))
        return false;
    return idle();
}

} // namespace bm::test
