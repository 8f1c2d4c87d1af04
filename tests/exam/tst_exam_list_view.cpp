// The exam list page itself, driven with mouse events: the status chips,
// select mode through the app bar, the exam form opened with "+", its date
// picker and its save, and the reload when the form closes.

#include "exam_world.h"
#include "screens/exam/exam_cards.h"
#include "screens/exam/exam_form_state.h"
#include "screens/exam/exam_list_screen_state.h"
#include "support/list_rows.h"
#include "support/quick_items.h"
#include "widgets/sheet_host.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The first shown item named `name` at or under `root`.
QQuickItem *shownItem(QQuickItem *root, const QString &name)
{
    return findItem(root, name, Visibility::VisibleOnly);
}

// The row the exam list holds for exam `id`, or null.
QQuickItem *heldRow(QQuickItem *root, qint64 id)
{
    QQuickItem *list = shownItem(root, QStringLiteral("examList"));
    const int count = list ? list->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = listRowAt(list, i);
        if (row && row->objectName() == QStringLiteral("examRow_%1").arg(id))
            return row;
    }
    return nullptr;
}

bool click(QQuickWindow &window, QQuickItem *item)
{
    if (!item)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// Whether `item` or a part of it, shown, has a text for which `match` holds.
bool showsText(QQuickItem *item, const std::function<bool(const QString &)> &match)
{
    return findVisible(item,
                       [&](QQuickItem *part) {
                           const QVariant text = part->property("text");
                           return text.isValid() && match(text.toString());
                       })
        != nullptr;
}

bool showsText(QQuickItem *item, const QString &text)
{
    return showsText(item, [&](const QString &shown) { return shown == text; });
}

// Every row the list holds draws the card of the model's row it stands for:
// its name, id and texts. Fails the test otherwise; the rows checked.
int checkHeldRows(QQuickItem *root, const ExamCardListModel &model)
{
    QQuickItem *list = shownItem(root, QStringLiteral("examList"));
    [&] { QVERIFY(list); }();
    if (!list)
        return 0;
    int checked = 0;
    for (int i = 0; i < model.count(); ++i) {
        QQuickItem *row = listRowAt(list, i);
        if (!row)
            continue;
        const QModelIndex at = model.index(i, 0);
        const qint64 id = qint64(model.data(at, ExamCardListModel::ExamIdRole).toDouble());
        const QString name = model.data(at, ExamCardListModel::NameRole).toString();
        const QString status = model.data(at, ExamCardListModel::StatusLabelRole).toString();
        const QString date = model.data(at, ExamCardListModel::DateTextRole).toString();
        const QString location = model.data(at, ExamCardListModel::LocationRole).toString();
        const auto check = [&] {
            QCOMPARE(qint64(row->property("examId").toDouble()), id);
            QCOMPARE(row->objectName(), QStringLiteral("examRow_%1").arg(id));
            QQuickItem *face = shownItem(row, QStringLiteral("examCard_%1").arg(id));
            QVERIFY(face);
            QVERIFY2(showsText(face, name), qPrintable(name));
            QVERIFY2(showsText(face, status), qPrintable(status));
            QVERIFY2(showsText(face, date), qPrintable(date));
            // Places read "教学楼 …": a row shows its own or none.
            QVERIFY(showsText(face, [&](const QString &t) { return t.startsWith(QStringLiteral("教学楼")); })
                    == !location.isEmpty());
            if (!location.isEmpty())
                QVERIFY2(showsText(face, location), qPrintable(location));
        };
        check();
        if (QTest::currentTestFailed())
            return checked;
        ++checked;
    }
    return checked;
}

} // namespace

class TestExamListView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageDrivenByTheMouse()
    {
        ExamWorld world;
        world.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch());
        world.serveExams({ExamWorld::exam(1, QStringLiteral("高数期中"), QStringLiteral("UPCOMING"), 3),
                          ExamWorld::exam(2, QStringLiteral("物理期末"), QStringLiteral("COMPLETED")),
                          ExamWorld::exam(3, QStringLiteral("取消的测验"), QStringLiteral("CANCELLED"))});
        world.api().replyEnvelope("POST", QStringLiteral("/api/exams"), ExamWorld::exam(4, "英语六级"));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        QQuickWindow window;
        window.resize(1000, 1000);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\n"
                          "Item { property alias page: page\n"
                          "  ExamListScreen { id: page; anchors.fill: parent }\n"
                          "  SheetLayer {}\n ToastLayer {}\n}\n",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rootItem = qobject_cast<QQuickItem *>(root.get());
        rootItem->setParentItem(window.contentItem());
        rootItem->setSize(QSizeF(1000, 1000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = root->property("page").value<QObject *>();
        auto *state = page->property("listState").value<ExamListScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QQuickItem *content = window.contentItem();
        QTRY_VERIFY(heldRow(content, 3));
        QVERIFY(shownItem(heldRow(content, 3), QStringLiteral("examCard_3")));

        // The chips filter: CANCELLED only under "全部". A card that stays
        // keeps its delegate.
        const QPointer<QQuickItem> firstRow = heldRow(content, 1);
        QVERIFY(firstRow);
        QVERIFY(click(window, shownItem(content, QStringLiteral("examFilter_UPCOMING"))));
        QTRY_COMPARE(state->statusFilter(), QStringLiteral("UPCOMING"));
        QTRY_VERIFY(!heldRow(content, 3));
        QVERIFY(shownItem(heldRow(content, 1), QStringLiteral("examCard_1")));
        QCOMPARE(heldRow(content, 1), firstRow.data());

        // Select mode: a card tapped, then "全选".
        QVERIFY(click(window, shownItem(content, QStringLiteral("selectButton"))));
        QTRY_VERIFY(state->selectMode());
        QTRY_VERIFY(shownItem(heldRow(content, 1), QStringLiteral("examSelectCard_1")));
        QVERIFY(click(window, shownItem(heldRow(content, 1), QStringLiteral("examSelectCard_1"))));
        QTRY_COMPARE(state->selectedCount(), 1);
        QVERIFY(click(window, shownItem(content, QStringLiteral("exitSelectButton"))));
        QTRY_VERIFY(!state->selectMode());

        // "+" opens the form; a name typed, a day picked, saved.
        const int getsBefore = world.paths("GET").size();
        QVERIFY(click(window, shownItem(content, QStringLiteral("addExamButton"))));
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = shownItem(content, QStringLiteral("examFormSheet"))) != nullptr);
        auto *form = sheet->property("formState").value<ExamFormState *>();
        QVERIFY(form);
        QQuickItem *nameInput = shownItem(sheet, QStringLiteral("examNameFieldInput"));
        QTRY_VERIFY(nameInput && nameInput->y() + nameInput->mapToScene({0, 0}).y() > 0);
        QVERIFY(click(window, nameInput));
        QTRY_VERIFY(nameInput->hasActiveFocus());
        for (const char c : QByteArray("Midterm"))
            QTest::keyClick(&window, c);
        QTRY_COMPARE(form->name(), QStringLiteral("Midterm"));

        QVERIFY(click(window, shownItem(sheet, QStringLiteral("examDateField"))));
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = shownItem(window.contentItem(), QStringLiteral("datePickerDay_20"))) != nullptr);
        QTRY_VERIFY(day->y() > 0 && day->width() > 0); // the grid is laid out
        QVERIFY(click(window, day));
        QTRY_COMPARE(form->date(), QStringLiteral("2026-03-20"));

        QVERIFY(click(window, shownItem(sheet, QStringLiteral("examTypeChip_FINAL"))));
        QTRY_COMPARE(form->examType(), QStringLiteral("FINAL"));

        QVERIFY(click(window, shownItem(sheet, QStringLiteral("examSaveButton"))));
        // Generous limits: a busy machine slows the sheet and the requests.
        QTRY_COMPARE_WITH_TIMEOUT(SheetHost::instance()->count(), 0, 20000);
        QCOMPARE(world.paths("POST"), QStringList{"/api/exams"});
        // The list reloads when the form closes.
        QTRY_COMPARE_WITH_TIMEOUT(world.paths("GET").size(), getsBefore + 1, 20000);
        QTRY_VERIFY(!state->loading());

        root.reset();
        ExamWorld::settle();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // More exams than the view holds, of three statuses, some with a place:
    // the rows a chip takes away go back to the list's pool and come out
    // again for other exams. Every row the list holds draws its own exam
    // after each chip.
    void reusedRowsDrawTheirOwnExam()
    {
        ExamWorld world;
        world.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch());
        const QStringList statuses{QStringLiteral("UPCOMING"), QStringLiteral("ONGOING"), QStringLiteral("COMPLETED")};
        QJsonArray exams;
        for (int i = 1; i <= 40; ++i) {
            QJsonObject exam = ExamWorld::exam(i, QStringLiteral("考试 %1").arg(i), statuses.at(i % 3));
            if (i % 2 == 0)
                exam.insert(QStringLiteral("location"), QStringLiteral("教学楼 %1").arg(i));
            exams.append(exam);
        }
        world.serveExams(exams);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(900, 800);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brenmoor\nExamListScreen {}\n", QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(root.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(900, 800));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = page->property("listState").value<ExamListScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading() && heldRow(page, 1));
        const ExamCardListModel &model = *state->exams();
        QVERIFY(checkHeldRows(page, model) >= 4);
        if (QTest::currentTestFailed())
            return;

        // Which exam each row drew first.
        QList<std::pair<QPointer<QQuickItem>, qint64>> firstDrawn;
        for (int i = 0; i < model.count(); ++i) {
            if (QQuickItem *row = heldRow(page, model.ids().at(i)))
                firstDrawn.append({row, model.ids().at(i)});
        }

        bool reused = false;
        for (const QString &key : {QStringLiteral("ONGOING"), QStringLiteral("COMPLETED"), QStringLiteral("all"),
                                   QStringLiteral("UPCOMING")}) {
            QVERIFY(click(window, shownItem(page, QStringLiteral("examFilter_") + key)));
            QTRY_COMPARE(state->statusFilter(), key);
            QTRY_VERIFY(model.count() > 0 && heldRow(page, model.ids().first()));
            QVERIFY(checkHeldRows(page, model) >= 4);
            if (QTest::currentTestFailed())
                return;
            for (const auto &[row, id] : std::as_const(firstDrawn)) {
                if (row && qint64(row->property("examId").toDouble()) != id
                    && heldRow(page, qint64(row->property("examId").toDouble())) == row)
                    reused = true;
            }
        }
        // The list did take rows back from its pool for other exams: what
        // was checked above is the reuse.
        QVERIFY(reused);
        root.reset();
        ExamWorld::settle();
    }
};

QTEST_MAIN(TestExamListView)
#include "tst_exam_list_view.moc"
