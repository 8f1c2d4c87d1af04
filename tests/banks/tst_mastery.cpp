// The mastery page's view of the shared holder: what it shows while
// loading, on an error and for an empty summary, the summary card, and the
// points grouped by course with their labels; pulling down invalidates.

#include "bank_world.h"
#include "providers/app_providers.h"
#include "screens/knowledge/mastery_view.h"

#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The numbers agree with each other: 3 right and 1 wrong make 75%. With both flags left at their
// defaults the point counts as still being learned.
QJsonObject point(const QString &title, const QString &course, bool mastered = false, bool due = false)
{
    return QJsonObject{{"title", title}, {"courseName", course}, {"correct", 3}, {"wrong", 1},
                       {"accuracy", 75}, {"mastered", mastered}, {"due", due}};
}

} // namespace

class TestMastery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupsInOrderOfFirstPoint()
    {
        // The two points of course A are separated by one of B, so merging neighbours alone would
        // yield four groups instead of three. The last point has no course at all.
        QList<MasteryPoint> points;
        for (const QJsonObject &p :
             {point("导数", "A", true), point("力学", "B", false, true), point("积分", "A"), point("长难句", "")})
            points << MasteryPoint::fromJson(p);
        const QList<MasteryGroup> groups = MasteryGroup::groupsOf(points);
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.at(0).title, QStringLiteral("A"));
        QCOMPARE(groups.at(0).rows.size(), 2);
        // Of A's two points "导数" is mastered and "积分" is not, hence 1/2.
        QCOMPARE(groups.at(0).masteredText, QStringLiteral("掌握 1/2"));
        // With nothing due the text is empty rather than a "0", so the page has nothing to show
        // for it.
        QCOMPARE(groups.at(0).dueText, QString());
        QCOMPARE(groups.at(1).title, QStringLiteral("B"));
        QCOMPARE(groups.at(1).dueText, QStringLiteral("待复习 1"));
        QCOMPARE(groups.at(2).title, QStringLiteral("未关联课程"));
        // Rows are stored as variants, hence value<MasteryRow>(). Without a course name the line
        // starts at the counts, leaving out the name and its separator; compare the next check.
        QCOMPARE(groups.at(2).rows.at(0).value<MasteryRow>().line, QStringLiteral("对 3 · 错 1 · 正确率 75%"));
        QCOMPARE(groups.at(0).rows.at(0).value<MasteryRow>().line, QStringLiteral("A · 对 3 · 错 1 · 正确率 75%"));
    }

    void rowLabels_data()
    {
        QTest::addColumn<bool>("mastered");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("label");
        // Both flags are set here, so this row fixes the precedence: due is decided before
        // mastered.
        QTest::newRow("due wins") << true << true << "待复习";
        QTest::newRow("mastered") << true << false << "已掌握";
        QTest::newRow("learning") << false << false << "学习中";
    }
    void rowLabels()
    {
        QFETCH(bool, mastered);
        QFETCH(bool, due);
        QFETCH(QString, label);
        QCOMPARE(MasteryRow::from(MasteryPoint::fromJson(point("x", "A", mastered, due))).label, label);
    }

    void pageStatesAndRefresh()
    {
        BankWorld world(QStringLiteral("/mastery"));
        const QJsonObject summary{
            {"total", 3},
            {"mastered", 1},
            {"dueReview", 0},
            {"points", QJsonArray{point("导数", "A", true), point("力学", "B"), point("积分", "A")}}};
        // Stalled before the view exists, because creating the view is what starts the load. With
        // a ready reply the "loading" phase could pass unseen.
        world.api().stall("GET", "/api/statistics/mastery");
        MasteryViewState view;
        QCOMPARE(view.phase(), QStringLiteral("loading"));
        QTRY_COMPARE(world.api().held().size(), 1);
        world.api().held()[0].sendEnvelope(summary);
        QTRY_COMPARE(view.phase(), QStringLiteral("data"));
        QCOMPARE(view.summaryLine(), QStringLiteral("已掌握 1 / 3"));
        QCOMPARE(view.dueText(), QString());
        QCOMPARE(view.ratio(), 1.0 / 3.0);
        QCOMPARE(view.groups().size(), 2);

        // Pulling down reloads; what is shown stays meanwhile.
        QJsonObject empty{{"total", 0}, {"points", QJsonArray{point("x", "A")}}};
        // The total is 0 although one point is listed: the total decides that the page is empty,
        // and the groups must then be empty too.
        world.api().replyEnvelope("GET", "/api/statistics/mastery", empty);
        view.refresh();
        // Compared directly, without returning to the event loop, so the reload is still
        // unanswered and the old data must remain instead of a return to "loading".
        QCOMPARE(view.phase(), QStringLiteral("data"));
        QTRY_COMPARE(view.phase(), QStringLiteral("empty"));
        QVERIFY(view.groups().isEmpty());

        // A failed load reaches the page as the empty summary.
        world.api().replyEnvelope("GET", "/api/statistics/mastery", QJsonValue(), 500, "忙");
        view.refresh();
        // The phase was "empty" before this refresh, so waiting for it would succeed at once and
        // prove nothing. The shared provider's loading flag marks the real end of the request.
        QTRY_VERIFY(!ProviderContainer::instance()->masteryProvider()->loading());
        QCOMPARE(view.phase(), QStringLiteral("empty"));
    }
};

QTEST_MAIN(TestMastery)
#include "tst_mastery.moc"
