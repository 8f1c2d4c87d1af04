// The workbench's layout by width (modes, column widths, what the chat
// keeps), the stored pane layout entry (reading stops at the first fault,
// widths written as reals, keys in order) and the pure rules beside them:
// key bindings with exact modifiers, the run-start reveal and the quota
// warning.

#include "models/workbench_layout_entry.h"
#include "screens/ai/workbench/acheng_workbench.h"
#include "screens/ai/workbench/workbench_layout.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QtTest>

using namespace bm;

// Calls the layout and key rules with plain numbers and compares the answers, so a moved
// breakpoint, limit or reserve shows up as a named failing row. Where a slot ending in _data
// exists, it fills a table and the slot of the same name runs once for each row; the other slots
// walk through a short sequence. Only the two tests that load a stored entry touch preferences,
// and each builds its own TempPrefs, so neither depends on a test run before it. The declaration
// below lets std::optional<double> travel through the tables as a column type.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Gives the tables an empty value that already has the column's type; std::nullopt alone is a
// different type, and Qt Test checks each streamed value against its column.
std::optional<double> none()
{
    return std::nullopt;
}

// Sets only the two fields the run-start rows vary; the rest of the state keeps its defaults.
// Passing {} as the id gives a state without a run.
RunTimelineState run(const char *status, std::optional<qint64> id)
{
    RunTimelineState state;
    state.status = QString::fromLatin1(status);
    state.runId = id;
    return state;
}

} // namespace

// Qt Test finds its tests through the meta-object, so Q_OBJECT and the private slots section are
// what make these functions run. A table and its test are matched by name alone: renaming one
// without the other leaves QFETCH without its columns.
class TestWorkbenchLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The chat gets what is left after a fixed 48 and the columns standing in the row: 1600 - 48 -
    // 252 - 520 = 780. In dual mode the explorer has a width but is out of the row, so 1079 - 48 -
    // 400 = 631. In overlay and single modes neither column counts, so 959 leaves 911.
    void layoutByWidth_data()
    {
        // Values must match the column type exactly, hence 1600.0 and not 1600. A bare string
        // literal is accepted for a QString column because Qt Test converts it.
        QTest::addColumn<double>("width");
        QTest::addColumn<std::optional<double>>("storedFiles");
        QTest::addColumn<std::optional<double>>("storedRight");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("files");
        QTest::addColumn<double>("right");
        QTest::addColumn<bool>("filesInRow");
        QTest::addColumn<bool>("rightInRow");
        QTest::addColumn<double>("chat");

        QTest::newRow("1600: right 520, chat 780")
            << 1600.0 << none() << none() << "wide" << 252.0 << 520.0 << true << true << 780.0;
        // Wide mode keeps 480 for the chat before the right pane gets its 520: 1280 - 48 - 252 -
        // 480 leaves 500.
        QTest::newRow("1280: the reserve caps the right pane")
            << 1280.0 << none() << none() << "wide" << 252.0 << 500.0 << true << true << 480.0;
        // One unit below the wide limit both columns take their smaller mid widths, so the chat
        // grows from 480 to 1279 - 48 - 232 - 440 = 559.
        QTest::newRow("1279: mid") << 1279.0 << none() << none() << "mid" << 232.0 << 440.0 << true << true << 559.0;
        // The mid reserve for the chat is 420: 1080 - 48 - 232 - 420 = 380, which is less than the
        // usual 440.
        QTest::newRow("1080: right 380, chat 420")
            << 1080.0 << none() << none() << "mid" << 232.0 << 380.0 << true << true << 420.0;
        QTest::newRow("1079: dual") << 1079.0 << none() << none() << "dual" << 248.0 << 400.0 << false << true << 631.0;
        QTest::newRow("960: dual") << 960.0 << none() << none() << "dual" << 248.0 << 400.0 << false << true << 512.0;
        QTest::newRow("959: overlay") << 959.0 << none() << none() << "overlay" << 248.0 << 560.0 << false << false
                                      << 911.0;
        // 0.92 x 760 is 699.2, so the limit of 560 decides the slide-over's width.
        QTest::newRow("760: overlay, 0.92 x W is above 560")
            << 760.0 << none() << none() << "overlay" << 248.0 << 560.0 << false << false << 712.0;
        // Single mode drops the 0.92 rule and gives the pane everything beside the 48: 759 - 48 =
        // 711, where 0.92 x 759 would be about 698.
        QTest::newRow("759: single") << 759.0 << none() << none() << "single" << 248.0 << 711.0 << false << false
                                     << 711.0;
        // Here both formulas meet, since 600 - 48 and 0.92 x 600 are each 552; the 759 row is the
        // one that tells them apart.
        QTest::newRow("600: overlay width would be 552")
            << 600.0 << none() << none() << "single" << 248.0 << 552.0 << false << false << 552.0;
        QTest::newRow("stored right 640 at 1280")
            << 1280.0 << none() << std::optional<double>(640) << "wide" << 252.0 << 500.0 << true << true << 480.0;
        // A stored width is a wish that the chat's reserve may still cut: 1400 - 48 - 252 - 480 =
        // 620, not 640.
        QTest::newRow("stored right 640 at 1400")
            << 1400.0 << none() << std::optional<double>(640) << "wide" << 252.0 << 620.0 << true << true << 480.0;
        // The reserve would leave the pane 1080 - 48 - 300 - 420 = 312, below its floor of 360.
        // The floor wins, and the chat drops to 372, under its own reserve.
        QTest::newRow("mid 1080, explorer 300: the floor beats the reserve")
            << 1080.0 << std::optional<double>(300) << none() << "mid" << 300.0 << 360.0 << true << true << 372.0;
        // The default 440 stands although the reserve would allow 1200 - 48 - 232 - 420 = 500, so
        // the result comes from the mode and not from the stored 600.
        QTest::newRow("stored right ignored in mid")
            << 1200.0 << none() << std::optional<double>(600) << "mid" << 232.0 << 440.0 << true << true << 480.0;
        QTest::newRow("stored right ignored in dual")
            << 1000.0 << none() << std::optional<double>(600) << "dual" << 248.0 << 400.0 << false << true << 552.0;
        QTest::newRow("explorer 310 in wide")
            << 1600.0 << std::optional<double>(310) << none() << "wide" << 310.0 << 520.0 << true << true << 722.0;
        // The explorer's upper limit is 300 in mid mode, so 310 is cut here but kept in the wide
        // row above; the pane then gets 1200 - 48 - 300 - 420 = 432.
        QTest::newRow("explorer 310 in mid")
            << 1200.0 << std::optional<double>(310) << none() << "mid" << 300.0 << 432.0 << true << true << 420.0;
        QTest::newRow("stored 150 and 900 at 1600")
            << 1600.0 << std::optional<double>(150) << std::optional<double>(900) << "wide" << 200.0 << 640.0 << true
            << true << 712.0;
        // With both columns at their limits, the 600 added since the previous row all goes to the
        // chat: 712 + 600 = 1312.
        QTest::newRow("stored 150 and 900 at 2200")
            << 2200.0 << std::optional<double>(150) << std::optional<double>(900) << "wide" << 200.0 << 640.0 << true
            << true << 1312.0;
    }
    void layoutByWidth()
    {
        QFETCH(double, width);
        QFETCH(std::optional<double>, storedFiles);
        QFETCH(std::optional<double>, storedRight);
        QFETCH(QString, mode);
        QFETCH(double, files);
        QFETCH(double, right);
        QFETCH(bool, filesInRow);
        QFETCH(bool, rightInRow);
        QFETCH(double, chat);
        // Only the widths are set. The collapse flags stay false, so the two in-row results depend
        // on the mode alone.
        WorkbenchLayoutEntry entry;
        entry.filesWidth = storedFiles;
        entry.rightWidth = storedRight;
        const WbLayoutPass pass = WbLayoutPass::compute(width, entry);
        QCOMPARE(wbLayoutModeName(pass.mode), mode);
        // QCOMPARE compares doubles with a small relative tolerance, so a rounding error in the
        // last digits does not fail a row.
        QCOMPARE(pass.filesWidth, files);
        QCOMPARE(pass.rightWidth, right);
        QCOMPARE(pass.filesInRow, filesInRow);
        QCOMPARE(pass.rightInRow, rightInRow);
        QCOMPARE(pass.chatWidth, chat);
    }

    void collapsedColumnsLeaveTheRow()
    {
        WorkbenchLayoutEntry entry;
        entry.filesCollapsed = true;
        WbLayoutPass pass = WbLayoutPass::compute(1600, entry);
        QVERIFY(!pass.filesInRow);
        QVERIFY(pass.rightInRow);
        QCOMPARE(pass.filesWidth, 252.0); // still the explorer's width for its slide-back
        QCOMPARE(pass.chatWidth, 1600.0 - 48 - 520);
        entry.rightCollapsed = true;
        // 1000 is dual mode, where the right pane is the only column in the row; collapsing it
        // leaves the chat 952.
        pass = WbLayoutPass::compute(1000, entry);
        QVERIFY(!pass.rightInRow);
        QCOMPARE(pass.chatWidth, 1000.0 - 48);
    }

    // The clamps take the width a drag would lead to, not the distance moved: 252 + 100 = 352
    // comes back as 320, and 252 - 80 = 172 as 200. The right clamp knows neither mode nor window
    // width, so the chat's reserve is left to compute().
    void dragLimits()
    {
        QCOMPARE(wbClampFilesDrag(WbLayoutMode::wide, 252 + 100), 320.0);
        QCOMPARE(wbClampFilesDrag(WbLayoutMode::wide, 252 - 80), 200.0);
        QCOMPARE(wbClampFilesDrag(WbLayoutMode::mid, 232 + 100), 300.0);
        QCOMPARE(wbClampRightDrag(520 + 400), 640.0);
        QCOMPARE(wbClampRightDrag(100), 360.0);
    }

    // The entry is read key by key; the first fault ends the reading and
    // keeps what was read before it.
    void readEntry_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<std::optional<double>>("files");
        QTest::addColumn<std::optional<double>>("right");
        QTest::addColumn<bool>("filesCollapsed");
        QTest::addColumn<bool>("rightCollapsed");

        // Starting from files 260, right 500, both collapsed.
        QTest::newRow("read unchanged") << QByteArray(
            R"({"filesWidth":150,"rightWidth":900,"filesCollapsed":false,"rightCollapsed":false})")
                                        << true << std::optional<double>(150) << std::optional<double>(900) << false
                                        << false;
        // A key that is absent still counts as read: the widths 260 and 500 are replaced by none
        // instead of being left standing.
        QTest::newRow("no widths") << QByteArray(R"({"filesCollapsed":false,"rightCollapsed":true})") << true << none()
                                   << none() << false << true;
        // Null is treated like an absent key, so widths become none and flags become false.
        QTest::newRow("nulls") << QByteArray(R"({"filesWidth":null,"filesCollapsed":null})") << true << none() << none()
                               << false << false;
        QTest::newRow("a fraction") << QByteArray(R"({"filesWidth":252.5,"rightCollapsed":true})") << true
                                    << std::optional<double>(252.5) << none() << false << true;
        // filesWidth is read first, so its fault leaves all four starting values in place, and the
        // valid values behind it are not reached.
        QTest::newRow("width as text: nothing read")
            << QByteArray(R"({"filesWidth":"wide","rightWidth":500,"filesCollapsed":true,"rightCollapsed":false})")
            << false << std::optional<double>(260) << std::optional<double>(500) << true << true;
        // Both widths have been taken over by the time the first flag fails. The false after it is
        // not read, so rightCollapsed keeps its starting true.
        QTest::newRow("flag as text: widths kept")
            << QByteArray(R"({"filesWidth":210,"rightWidth":420,"filesCollapsed":"no","rightCollapsed":false})")
            << false << std::optional<double>(210) << std::optional<double>(420) << true << true;
        // The missing widths and the first flag are already replaced when the number 1 stops the
        // reading; only rightCollapsed keeps its old value.
        QTest::newRow("second flag a number") << QByteArray(R"({"filesCollapsed":false,"rightCollapsed":1})") << false
                                              << none() << none() << false << true;
        // Text that does not parse to a JSON object fails before the first key, so the entry stays
        // as it was. The same holds for the array and the empty text below.
        QTest::newRow("not JSON") << QByteArray("{filesWidth:") << false << std::optional<double>(260)
                                  << std::optional<double>(500) << true << true;
        QTest::newRow("an array") << QByteArray("[1,2]") << false << std::optional<double>(260)
                                  << std::optional<double>(500) << true << true;
        QTest::newRow("empty text") << QByteArray() << false << std::optional<double>(260) << std::optional<double>(500)
                                    << true << true;
    }
    void readEntry()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, whole);
        QFETCH(std::optional<double>, files);
        QFETCH(std::optional<double>, right);
        QFETCH(bool, filesCollapsed);
        QFETCH(bool, rightCollapsed);
        // These starting values all differ from what an absent key gives, so the rows can tell a
        // field left alone from one reset.
        WorkbenchLayoutEntry entry{260.0, 500.0, true, true};
        QCOMPARE(WorkbenchLayoutEntry::readInto(text, entry), whole);
        QCOMPARE(entry.filesWidth, files);
        QCOMPARE(entry.rightWidth, right);
        QCOMPARE(entry.filesCollapsed, filesCollapsed);
        QCOMPARE(entry.rightCollapsed, rightCollapsed);
    }

    // The expected text is compared byte for byte, so key order, the lack of spaces and the
    // trailing .0 are part of the stored format. Widths without a value are left out, not written
    // as null.
    void writeEntry_data()
    {
        QTest::addColumn<std::optional<double>>("files");
        QTest::addColumn<std::optional<double>>("right");
        QTest::addColumn<bool>("rightCollapsed");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("no widths") << none() << none() << true
                                   << QByteArray(R"({"filesCollapsed":false,"rightCollapsed":true})");
        QTest::newRow("whole widths keep their fraction")
            << std::optional<double>(252) << std::optional<double>(640) << false
            << QByteArray(R"({"filesWidth":252.0,"rightWidth":640.0,"filesCollapsed":false,"rightCollapsed":false})");
        QTest::newRow("a fraction") << std::optional<double>(231.25) << none() << false
                                    << QByteArray(
                                           R"({"filesWidth":231.25,"filesCollapsed":false,"rightCollapsed":false})");
    }
    void writeEntry()
    {
        QFETCH(std::optional<double>, files);
        QFETCH(std::optional<double>, right);
        QFETCH(bool, rightCollapsed);
        QFETCH(QByteArray, json);
        WorkbenchLayoutEntry entry;
        entry.filesWidth = files;
        entry.rightWidth = right;
        entry.rightCollapsed = rightCollapsed;
        QCOMPARE(entry.toJson(), json);
        // Reading back starts from values unlike the written ones, so a key left out of the JSON
        // must actively clear its field for the comparison to hold.
        WorkbenchLayoutEntry back{1.0, 2.0, true, true};
        QVERIFY(WorkbenchLayoutEntry::readInto(entry.toJson(), back));
        QCOMPARE(back, entry);
    }

    void loadAndSaveThroughThePreferenceFile()
    {
        test::TempPrefs prefs;
        {
            WorkbenchLayout layout;
            QSignalSpy changes(&layout, &WorkbenchLayout::changed);
            layout.load(); // no entry: nothing changes, no notice
            QCOMPARE(changes.count(), 0);
            layout.setFilesWidth(280);
            layout.setFilesWidth(280); // the same: no notice
            layout.setRightCollapsed(true);
            QCOMPARE(changes.count(), 2);
            QVERIFY(!prefs.store().contains(WorkbenchLayoutEntry::kPreferenceKey)); // setters never write
            layout.save();
            // The file is read directly below, so the store's pending write has to finish first.
            test::waitFor(prefs.store().flush());
        }
        QCOMPARE(prefs.fileContents().value(WorkbenchLayoutEntry::kPreferenceKey).toString(),
                 QStringLiteral(R"({"filesWidth":280.0,"filesCollapsed":false,"rightCollapsed":true})"));
        prefs.reopen();
        WorkbenchLayout again;
        QSignalSpy changes(&again, &WorkbenchLayout::changed);
        again.load();
        // One load gives one notice, although both the explorer width and the right pane's flag
        // changed.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(again.filesWidth(), std::optional<double>(280));
        QVERIFY(again.rightCollapsed());
        // The right width had no value before the reset, so the count rises even though the entry
        // stays the same.
        again.resetRightWidth(); // always notifies
        QCOMPARE(changes.count(), 2);
    }

    // The fault sits in the first key, so there is nothing before it to keep, and the valid 500
    // and true behind it must not get in. The entry therefore equals the default one, and load()
    // gives no notice.
    void faultyEntryLoadsSilently()
    {
        test::TempPrefs prefs;
        test::waitFor(prefs.store().setString(
            WorkbenchLayoutEntry::kPreferenceKey,
            QStringLiteral(R"({"filesWidth":"wide","rightWidth":500,"filesCollapsed":true,"rightCollapsed":false})")));
        WorkbenchLayout layout;
        QSignalSpy changes(&layout, &WorkbenchLayout::changed);
        layout.load();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(layout.entry(), WorkbenchLayoutEntry{});
    }

    void keyBindings_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        const int alt = Qt::AltModifier;
        const int meta = Qt::MetaModifier;
        const int keypad = Qt::KeypadModifier;
        using C = WbKeyCommand;
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << int(C::palette);
        // An extra modifier cancels a binding instead of being ignored. The palette has two
        // separate bindings, and moving Shift from one to the other gives no command.
        QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << (ctrl | shift) << int(C::none);
        QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << (ctrl | shift) << int(C::palette);
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << int(C::none);
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << int(C::save);
        QTest::newRow("Ctrl+Alt+S") << int(Qt::Key_S) << (ctrl | alt) << int(C::none);
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | shift) << int(C::none);
        QTest::newRow("Ctrl+Meta+S") << int(Qt::Key_S) << (ctrl | meta) << int(C::none);
        QTest::newRow("S") << int(Qt::Key_S) << 0 << int(C::none);
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << int(C::toggleFiles);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << int(C::closeOverlays);
        QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << shift << int(C::none);
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << int(C::runActive);
        // Qt reports the keypad's Enter as Key_Enter with KeypadModifier set, so the exact match
        // has to disregard that one modifier or the shortcut would work only on the main key.
        QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << (ctrl | keypad) << int(C::runActive);
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << int(C::none);
        QTest::newRow("Ctrl+`") << int(Qt::Key_QuoteLeft) << ctrl << int(C::toggleOutput);
    }
    void keyBindings()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        QCOMPARE(int(wbKeyCommand(key, Qt::KeyboardModifiers(modifiers))), command);
    }

    // A start is a step into QUEUED or RUNNING from a state where that run was not under way. The
    // id matters only between two active states: RUNNING 1 to RUNNING 2 is a start, RUNNING 1 to
    // RUNNING 1 is not.
    void runStart_data()
    {
        QTest::addColumn<RunTimelineState>("previous");
        QTest::addColumn<RunTimelineState>("next");
        QTest::addColumn<bool>("started");
        QTest::newRow("idle to queued") << run("IDLE", {}) << run("QUEUED", 1) << true;
        QTest::newRow("completed to running") << run("COMPLETED", 1) << run("RUNNING", 2) << true;
        // A retry may keep its id, so the finished status before it is enough to count as a start.
        QTest::newRow("failed to running, same id") << run("FAILED", 1) << run("RUNNING", 1) << true;
        QTest::newRow("running on") << run("RUNNING", 1) << run("RUNNING", 1) << false;
        // A paused run is still under way, so resuming it must not reveal the pane again.
        QTest::newRow("paused to running") << run("PAUSED", 1) << run("RUNNING", 1) << false;
        QTest::newRow("another run") << run("RUNNING", 1) << run("RUNNING", 2) << true;
        QTest::newRow("to completed") << run("RUNNING", 1) << run("COMPLETED", 1) << false;
        QTest::newRow("to paused") << run("IDLE", {}) << run("PAUSED", 1) << false;
    }
    void runStart()
    {
        QFETCH(RunTimelineState, previous);
        QFETCH(RunTimelineState, next);
        QFETCH(bool, started);
        QCOMPARE(wbRunStarted(previous, next), started);
    }

    // The warning needs a loaded quota, a user who is not an administrator, an allowance that is
    // not negative and nothing remaining. Each false row breaks one of these conditions.
    void quotaWarning_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<qint64>("allowance");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<bool>("warning");
        QTest::newRow("used up") << true << false << qint64(20) << qint64(0) << true;
        QTest::newRow("below zero") << true << false << qint64(0) << qint64(-3) << true;
        QTest::newRow("administrator") << true << true << qint64(20) << qint64(0) << false;
        // Before the quota is loaded both numbers are 0, which would look used up without the
        // known flag.
        QTest::newRow("still loading") << false << false << qint64(0) << qint64(0) << false;
        QTest::newRow("some left") << true << false << qint64(20) << qint64(1) << false;
        // An allowance of -1 means no limit, so a remaining 0 says nothing here.
        QTest::newRow("no limit") << true << false << qint64(-1) << qint64(0) << false;
    }
    void quotaWarning()
    {
        QFETCH(bool, known);
        QFETCH(bool, admin);
        QFETCH(qint64, allowance);
        QFETCH(qint64, remaining);
        QFETCH(bool, warning);
        QCOMPARE(wbQuotaExhausted(known, admin, allowance, remaining), warning);
    }
};

// The class is defined in this .cpp, so the moc output has to be included after it for the
// meta-object code to be built.
QTEST_MAIN(TestWorkbenchLayout)
#include "tst_workbench_layout.moc"
