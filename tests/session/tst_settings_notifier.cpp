/*
 * Drives SettingsNotifier against a preference file of its own and checks three things together:
 * the value in memory, the text in the file and the number of changed signals. A test creates
 * TempPrefs first, then the notifier, and waits for init() before it calls a setter. The place of
 * the signal spy decides what is counted: made before init() it sees the load, made after it sees
 * the setters alone. FakeClock stands in for time where the dark-mode gap matters.
 */
#include "providers/settings_provider.h"
#include "support/fake_clock.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name and is not a test itself.
class TestSettingsNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initReadsValuesOrDefaults_data();
    void initReadsValuesOrDefaults();
    void settersWriteThenNotify();
    void failedWriteDoesNotNotify();
    void darkModeSwitchGap_data();
    void darkModeSwitchGap();
    void darkModeSequence();
    void backgroundUrl();
    void qmlWritesReachTheFile();
};

void TestSettingsNotifier::initReadsValuesOrDefaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<bool>("reminders");
    QTest::addColumn<QString>("background");
    QTest::newRow("empty file") << QByteArray("{}") << false << quint32(0xFF7C5CFC) << "medium" << true << "";
    // The colour is stored as a decimal ARGB number: 4282339765 is 0xFF3F51B5. It lies above
    // 2147483647, so reading it as a signed 32-bit integer would lose it.
    QTest::newRow("stored") << QByteArray(R"({"dark_mode":true,"theme_color":4282339765,"font_size":"large",
        "exam_reminder":false,"task_reminder":false,"daily_summary":false,"background_url":"/bg/1.png"})")
                            << true << quint32(0xFF3F51B5) << "large" << false << "/bg/1.png";
    QTest::newRow("empty background is none")
        << QByteArray(R"({"background_url":""})") << false << quint32(0xFF7C5CFC) << "medium" << true << "";
}

void TestSettingsNotifier::initReadsValuesOrDefaults()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, dark);
    QFETCH(quint32, color);
    QFETCH(QString, fontSize);
    QFETCH(bool, reminders);
    QFETCH(QString, background);
    TempPrefs prefs;
    // The file has to be in place before init(), which is where the notifier takes its values
    // from.
    prefs.reopenWith(file);
    SettingsNotifier settings;
    QSignalSpy changed(&settings, &SettingsNotifier::changed);
    bm::test::waitFor(settings.init());
    // Loading gives one signal for the whole set of values, not one for each setting.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(settings.darkMode(), dark);
    QCOMPARE(settings.themeColorArgb(), color);
    QCOMPARE(settings.themeColor(), QColor::fromRgba(color));
    QCOMPARE(settings.fontSize(), fontSize);
    QCOMPARE(settings.examReminder(), reminders);
    QCOMPARE(settings.taskReminder(), reminders);
    QCOMPARE(settings.dailySummary(), reminders);
    // The property read below gives an empty text for "no background" as well as for an empty one,
    // so the optional is checked separately.
    QCOMPARE(settings.backgroundUrl().has_value(), !background.isEmpty());
    QCOMPARE(settings.property("backgroundUrl").toString(), background);
}

void TestSettingsNotifier::settersWriteThenNotify()
{
    TempPrefs prefs;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    // Attached after init(), so the signal of the load is not among the five counted below.
    QSignalSpy changed(&settings, &SettingsNotifier::changed);

    bm::test::waitFor(settings.setThemeColor(0xFF00BCD4));
    bm::test::waitFor(settings.setFontSize(QStringLiteral("small")));
    bm::test::waitFor(settings.setExamReminder(false));
    bm::test::waitFor(settings.setTaskReminder(false));
    bm::test::waitFor(settings.setDailySummary(false));
    QCOMPARE(changed.size(), 5);
    // Unchanged values are written and notified all the same.
    bm::test::waitFor(settings.setFontSize(QStringLiteral("small")));
    QCOMPARE(changed.size(), 6);

    const QJsonObject file = prefs.fileContents();
    // 0xFF00BCD4 is 4278238420, too large for a signed int, hence toInteger() and a qint64 on the
    // other side.
    QCOMPARE(file.value(QStringLiteral("theme_color")).toInteger(), qint64(0xFF00BCD4)); // ARGB as an integer
    QCOMPARE(file.value(QStringLiteral("font_size")).toString(), QStringLiteral("small"));
    // The default of true makes a missing key fail: only a stored false passes.
    QCOMPARE(file.value(QStringLiteral("exam_reminder")).toBool(true), false);
    QCOMPARE(file.value(QStringLiteral("task_reminder")).toBool(true), false);
    QCOMPARE(file.value(QStringLiteral("daily_summary")).toBool(true), false);
}

void TestSettingsNotifier::failedWriteDoesNotNotify()
{
    TempPrefs prefs;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    // A folder where the file should be: every write fails.
    QFile::remove(prefs.filePath());
    // mkpath() cannot create a folder over an existing plain file, which is why the file is
    // removed first.
    QVERIFY(QDir().mkpath(prefs.filePath()));
    QSignalSpy changed(&settings, &SettingsNotifier::changed);
    // The write error travels through the awaited task to the caller. The signal comes after a
    // successful write, so a failure leaves it out although the field is already set.
    QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, bm::test::waitFor(settings.setFontSize(QStringLiteral("large"))));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(settings.fontSize(), QStringLiteral("large")); // the field holds the new value
}

void TestSettingsNotifier::darkModeSwitchGap_data()
{
    QTest::addColumn<qint64>("gapMs");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("300 ms") << qint64(300) << false;
    // 499 and 500 ms enclose the limit: a gap of exactly 500 ms is already accepted.
    QTest::newRow("499 ms") << qint64(499) << false;
    QTest::newRow("500 ms") << qint64(500) << true;
    QTest::newRow("2 s") << qint64(2000) << true;
}

void TestSettingsNotifier::darkModeSwitchGap()
{
    QFETCH(qint64, gapMs);
    QFETCH(bool, accepted);
    TempPrefs prefs;
    FakeClock clock;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    // The first switch goes through and starts the gap that the second one is measured against.
    bm::test::waitFor(settings.setDarkMode(true));
    clock.advance(gapMs);
    QSignalSpy changed(&settings, &SettingsNotifier::changed);
    bm::test::waitFor(settings.setDarkMode(false));
    // The spy was attached after the first switch, so this counts the second alone.
    QCOMPARE(changed.size(), accepted ? 1 : 0);
    // The second call asks for false. If it is refused, both the field and the file keep true from
    // the first call.
    QCOMPARE(settings.darkMode(), !accepted);
    QCOMPARE(prefs.fileContents().value(QStringLiteral("dark_mode")).toBool(), !accepted);
}

void TestSettingsNotifier::darkModeSequence()
{
    // On, off 300 ms later (ignored), off 600 ms after the first (accepted);
    // the same value again is ignored whatever the time.
    TempPrefs prefs;
    FakeClock clock;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    QSignalSpy changed(&settings, &SettingsNotifier::changed);
    bm::test::waitFor(settings.setDarkMode(true));
    clock.advance(300);
    bm::test::waitFor(settings.setDarkMode(false));
    clock.advance(300);
    bm::test::waitFor(settings.setDarkMode(false));
    // The gap runs from the last accepted switch: on at 0, refused at 300, accepted at 600. Had
    // the refused try restarted the gap, the last call would be 300 ms after it and the count
    // would stay at 1.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(settings.darkMode(), false);
    clock.advance(5000);
    bm::test::waitFor(settings.setDarkMode(false));
    QCOMPARE(changed.size(), 2);
}

void TestSettingsNotifier::backgroundUrl()
{
    TempPrefs prefs;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    QSignalSpy changed(&settings, &SettingsNotifier::changed);

    bm::test::waitFor(settings.setBackgroundUrl(QStringLiteral("/bg/a.png")));
    QCOMPARE(prefs.fileContents().value(QStringLiteral("background_url")).toString(), QStringLiteral("/bg/a.png"));
    QCOMPARE(changed.size(), 1);
    bm::test::waitFor(settings.setBackgroundUrl(QStringLiteral("/bg/a.png"))); // unchanged: nothing
    QCOMPARE(changed.size(), 1);

    // The server's value: the same one changes nothing.
    settings.syncBackgroundFromServer(QStringLiteral("/bg/a.png"));
    // The sync call gives the test nothing to wait for. Flushing the store lets a write it might
    // have started finish before the count is compared.
    bm::test::waitFor(prefs.store().flush());
    QCOMPARE(changed.size(), 1);
    settings.syncBackgroundFromServer(QStringLiteral("/bg/b.png"));
    // The signal may arrive after the call has returned, so the check polls.
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(settings.backgroundUrl(), std::optional<QString>(QStringLiteral("/bg/b.png")));

    // An empty text removes the key.
    bm::test::waitFor(settings.setBackgroundUrl(QString()));
    QCOMPARE(changed.size(), 3);
    QVERIFY(!settings.backgroundUrl());
    QVERIFY(!prefs.fileContents().contains(QStringLiteral("background_url")));
    settings.syncBackgroundFromServer(QString()); // empty counts as none: unchanged
    settings.syncBackgroundFromServer(std::nullopt);
    bm::test::waitFor(prefs.store().flush());
    QCOMPARE(changed.size(), 3);
}

void TestSettingsNotifier::qmlWritesReachTheFile()
{
    TempPrefs prefs;
    SettingsNotifier settings;
    bm::test::waitFor(settings.init());
    QSignalSpy changed(&settings, &SettingsNotifier::changed);
    // setProperty() goes through the property system, as an assignment in QML does. It hands back
    // no task, so the test polls for the two signals.
    QVERIFY(settings.setProperty("themeColor", QColor(QStringLiteral("#FF112233"))));
    QVERIFY(settings.setProperty("darkMode", true));
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(settings.themeColorArgb(), quint32(0xFF112233));
    // A signal follows its write, so the file can be read at once here.
    QCOMPARE(prefs.fileContents().value(QStringLiteral("dark_mode")).toBool(), true);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below.
QTEST_MAIN(TestSettingsNotifier)
#include "tst_settings_notifier.moc"
