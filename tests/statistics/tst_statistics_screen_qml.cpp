// The statistics page as QML, driven through its items: the tab switch, the
// trend's day chips, the course view's chip, a tap on a bar of the week
// chart that stays chosen while the clock rebuilds the page, and the timeline's
// expand button.

#include "providers/app_providers.h"
#include "screens/statistics/statistics_screen_state.h"
#include "screens/statistics/usage_charts.h"
#include "statistics_world.h"
#include "support/quick_items.h"
#include "widgets/decorative_motion.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;

    Page()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1200, 900);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Statistics/StatisticsScreen.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    ~Page()
    {
        item.reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    StatisticsScreenState *state() const { return item->property("statsState").value<StatisticsScreenState *>(); }

    QList<QQuickItem *> drawn() const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            out << at;
            const auto children = at->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(item.get());
        return out;
    }
    QQuickItem *named(const QString &name) const
    {
        const auto all = drawn();
        for (QQuickItem *candidate : all)
            if (candidate->objectName() == name && candidate->isVisible())
                return candidate;
        return nullptr;
    }
    QQuickItem *withText(const QString &text) const
    {
        const auto all = drawn();
        for (QQuickItem *candidate : all)
            if (candidate->property("text").toString() == text && candidate->isVisible())
                return candidate;
        return nullptr;
    }
    // Whether `target` lies wholly inside the window (pages slide in).
    bool onScreen(QQuickItem *target) const
    {
        if (!target)
            return false;
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return QRectF(QPointF(0, 0), window.size()).contains(r.center()) && r.left() >= 0
            && r.right() <= window.width();
    }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QTRY_VERIFY(onScreen(target));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
};

UsageSegment seg(const char *id, const char *module, qint64 startMs, qint64 endMs)
{
    return StatisticsWorld::segment(QString::fromLatin1(id), QString::fromLatin1(module), startMs, endMs);
}

} // namespace

class TestStatisticsScreenQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsChipsAndBars()
    {
        StatisticsWorld w;
        w.serveOverview(1, 2);
        w.env.api.replyEnvelope("GET", QStringLiteral("/api/statistics/course-distribution"), QJsonArray{});
        const auto ago = &StatisticsWorld::minutesAgo;
        w.serveUsage({seg("mon", "notes", ago(2 * 24 * 60 + 60), ago(2 * 24 * 60 + 20)),
                      seg("tue", "courses", ago(24 * 60 + 60), ago(24 * 60 + 50)),
                      seg("now", "courses", ago(60), ago(30))});
        w.tracker.setRoute(QStringLiteral("/courses")); // today's bar grows from here on
        Page page;
        StatisticsScreenState *s = page.state();
        QVERIFY(s);
        QTRY_COMPARE(s->tasks().phase, 1);
        QVERIFY(page.withText(QStringLiteral("30 分钟"))); // the hero
        // The timeline's chart, three pages away, is not painted while the
        // clock runs here.
        auto *timelineChart =
            qobject_cast<UsageTimelineChart *>(findItem(page.item.get(), QStringLiteral("timelineChart")));
        QVERIFY(timelineChart);
        QVERIFY(!timelineChart->live());
        drawFrame(page.window);
        const int paintsAway = timelineChart->paints();

        // The week chart: today chosen; a tap on Monday chooses Monday, and it
        // stays chosen while the clock makes today's bar grow.
        QQuickItem *chart = page.named(QStringLiteral("weekChart"));
        QVERIFY(chart);
        auto *bars = chart->property("chartState").value<UsageBarChartState *>();
        QVERIFY(bars);
        // The columns change row by row while the clock runs and the days
        // change; the model stays consistent throughout.
        QAbstractItemModelTester barTester(bars->barModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(bars->selected(), 2);
        page.click(page.named(QStringLiteral("barColumn_0")));
        QTRY_COMPARE(bars->selected(), 0);
        QCOMPARE(bars->readoutValue(), QStringLiteral("40 分 0 秒"));
        const qint64 todayBefore = s->weekSeries().values.last();
        // Today's column stays the same item while its bar grows.
        QQuickItem *today = page.named(QStringLiteral("barColumn_2"));
        QVERIFY(today);
        QQuickItem *todayBar = findItem(today, QStringLiteral("bar"));
        QVERIFY(todayBar);
        const qreal barBefore = todayBar->height();
        w.clock.advance(3000);
        QCOMPARE(s->weekSeries().values.last(), todayBefore + 3000);
        QCOMPARE(bars->selected(), 0);
        QCOMPARE(bars->progress(), 1.0);
        QCOMPARE(page.named(QStringLiteral("barColumn_2")), today);
        QVERIFY(todayBar->height() > barBefore);
        drawFrame(page.window);
        QCOMPARE(timelineChart->paints(), paintsAway);

        // The tab switch moves the pages; the trend's chips change its days.
        page.click(page.withText(QStringLiteral("趋势")));
        QTRY_COMPARE(s->tab(), 1);
        QCOMPARE(page.named(QStringLiteral("statisticsPages"))->property("currentIndex").toInt(), 1);
        QVERIFY(page.named(QStringLiteral("comparisonPill")));
        page.click(page.named(QStringLiteral("trendChip_30")));
        QTRY_COMPARE(s->trend().days, 30);
        QTRY_VERIFY(!page.named(QStringLiteral("comparisonPill")));
        QCOMPARE(s->trendSeries().count(), 30);

        page.click(page.withText(QStringLiteral("分布")));
        QTRY_COMPARE(s->tab(), 2);
        page.click(page.named(QStringLiteral("coursesChip")));
        QTRY_VERIFY(s->showCourses());
        QTRY_VERIFY(page.withText(QStringLiteral("近 7 天没有课程记录")));

        page.click(page.withText(QStringLiteral("时间线")));
        QTRY_COMPARE(s->tab(), 3);
        QVERIFY(page.named(QStringLiteral("timelineChart")));
        QVERIFY(timelineChart->live());
        QTRY_VERIFY(timelineChart->paints() > paintsAway); // the bins it missed
        // The page rests at its top, its first card whole, also after a
        // refresh has grown and shrunk the header above it.
        QQuickItem *timelineList = page.named(QStringLiteral("timelinePage"));
        QVERIFY(timelineList);
        const auto restsAtTop = [timelineList] {
            return qAbs(timelineList->property("contentY").toReal() - timelineList->property("originY").toReal()) < 0.5;
        };
        QTRY_VERIFY(restsAtTop());
        s->refresh();
        QTRY_VERIFY(s->refreshing());
        QTRY_VERIFY(!s->refreshing());
        QTRY_VERIFY(restsAtTop());
        const int paintsHere = timelineChart->paints();
        // The newest slice's row stays the same item while its time grows.
        QQuickItem *newest = page.named(QStringLiteral("sliceRow_0"));
        QVERIFY(newest);
        QQuickItem *newestTime = findItem(newest, QStringLiteral("sliceDuration"));
        QVERIFY(newestTime);
        const QString timeBefore = newestTime->property("text").toString();
        w.clock.advance(2000);
        QCOMPARE(page.named(QStringLiteral("sliceRow_0")), newest);
        QVERIFY(newestTime->property("text").toString() != timeBefore);
        QTRY_VERIFY(timelineChart->paints() > paintsHere); // and each second's
        QCOMPARE(s->timeline().buttonText, QStringLiteral("展开全部记录"));
        page.click(page.named(QStringLiteral("expandButton")));
        QTRY_COMPARE(s->timeline().buttonText, QStringLiteral("收起较早记录"));
        QVERIFY(page.named(QStringLiteral("sliceRow_0")));

        // Back to the overview through the switch.
        page.click(page.withText(QStringLiteral("概览")));
        QTRY_COMPARE(s->tab(), 0);
    }

    // Each day label stands under its own bar, centred on its column (kept
    // inside the chart at its ends): the week of a Friday (five bars, labels
    // at 0, 2, 3 and 4) and the trend's seven days (labels at 0, 2, 5, 6).
    void dayLabelsStandUnderTheirBars_data()
    {
        QTest::addColumn<QString>("chartName");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("daysLater"); // after the world's Wednesday
        QTest::addColumn<QList<int>>("labelled");
        QTest::newRow("week of a Friday") << QStringLiteral("weekChart") << 0 << 2 << QList<int>{0, 2, 3, 4};
        QTest::newRow("trend") << QStringLiteral("trendChart") << 1 << 0 << QList<int>{0, 2, 5, 6};
    }
    void dayLabelsStandUnderTheirBars()
    {
        QFETCH(QString, chartName);
        QFETCH(int, tab);
        QFETCH(int, daysLater);
        QFETCH(QList<int>, labelled);
        StatisticsWorld w;
        w.serveOverview(1, 2);
        const auto ago = &StatisticsWorld::minutesAgo;
        w.serveUsage({seg("mon", "notes", ago(2 * 24 * 60 + 60), ago(2 * 24 * 60 + 20)),
                      seg("now", "courses", ago(60), ago(30))});
        w.clock.setNowMs(StatisticsWorld::start().addDays(daysLater).toMSecsSinceEpoch());
        Page page;
        StatisticsScreenState *s = page.state();
        QVERIFY(s);
        s->setTab(tab);
        QTRY_VERIFY(page.named(chartName));
        QQuickItem *chart = page.named(chartName);
        QTRY_VERIFY(findItem(chart, QStringLiteral("barColumn_%1").arg(labelled.last())));
        QTRY_VERIFY(!findItem(chart, QStringLiteral("barColumn_%1").arg(labelled.last() + 1)));
        drawFrame(page.window);
        for (const int i : labelled) {
            QQuickItem *label = findItem(chart, QStringLiteral("dayLabel_%1").arg(i));
            QQuickItem *column = findItem(chart, QStringLiteral("barColumn_%1").arg(i));
            QVERIFY2(label && column, qPrintable(QString::number(i)));
            const QRectF l = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            const QRectF c = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
            const QRectF row = label->parentItem()->mapRectToScene(QRectF(0, 0, label->parentItem()->width(), 1));
            const QString where = QStringLiteral("day %1: label %2..%3, its bar %4..%5")
                                      .arg(i)
                                      .arg(l.left())
                                      .arg(l.right())
                                      .arg(c.left())
                                      .arg(c.right());
            QVERIFY2(l.left() >= c.left() - 0.5 && l.right() <= c.right() + 0.5, qPrintable(where));
            const bool keptInside = l.left() <= row.left() + 0.5 || l.right() >= row.right() - 0.5;
            if (!keptInside)
                QVERIFY2(qAbs(l.center().x() - c.center().x()) < 1, qPrintable(where));
        }
    }

    // Left alone, the page stops changing: its clock rests with the app's
    // ambience a few seconds after the last input, and nothing the page
    // shows is rebuilt while this run's time goes on; the next key or
    // pointer movement brings the times up to date at once, and the clock
    // ticks again.
    void restsWhenLeftAlone_data()
    {
        QTest::addColumn<bool>("wakeByKey");
        QTest::newRow("pointer") << false;
        QTest::newRow("key") << true;
    }
    void restsWhenLeftAlone()
    {
        QFETCH(bool, wakeByKey);
        StatisticsWorld w;
        w.serveOverview(1, 2);
        w.serveUsage({seg("now", "courses", StatisticsWorld::minutesAgo(60), StatisticsWorld::minutesAgo(30))});
        Page page;
        StatisticsScreenState *s = page.state();
        QVERIFY(s);
        QTRY_COMPARE(s->tasks().phase, 1);
        QTest::keyClick(&page.window, Qt::Key_Shift);
        QTRY_VERIFY(!DecorativeClock::instance().isResting());
        QVERIFY(s->clockRunning());
        QVERIFY(!s->clockResting());
        // While the student is here, "本次" counts the seconds.
        const QString first = s->hero().runText;
        w.clock.advance(1000);
        QVERIFY(s->hero().runText != first);

        const auto advance = [&w](qint64 ms) {
            for (qint64 t = 0; t < ms; t += 100)
                w.clock.advance(100);
        };
        advance(DecorativeClock::kRestAfterMs + 1000);
        QVERIFY(s->clockRunning());
        QVERIFY(s->clockResting());
        QSignalSpy hero(s, &StatisticsScreenState::heroChanged);
        QSignalSpy bins(s, &StatisticsScreenState::binsChanged);
        QSignalSpy timeline(s, &StatisticsScreenState::timelineChanged);
        const int rebuilds = s->rebuilds();
        const QString resting = s->hero().runText;
        advance(30000);
        QCOMPARE(s->rebuilds(), rebuilds);
        QCOMPARE(hero.count(), 0);
        QCOMPARE(bins.count(), 0);
        QCOMPARE(timeline.count(), 0);
        QCOMPARE(s->hero().runText, resting);

        if (wakeByKey)
            QTest::keyClick(&page.window, Qt::Key_Shift);
        else
            QTest::mouseMove(&page.window, QPoint(500, 400));
        QTRY_VERIFY(!s->clockResting());
        QVERIFY(s->hero().runText != resting); // 30 s later, at once
        const QString woken = s->hero().runText;
        w.clock.advance(1000);
        QVERIFY(s->hero().runText != woken);
    }
};

QTEST_MAIN(TestStatisticsScreenQml)
#include "tst_statistics_screen_qml.moc"
