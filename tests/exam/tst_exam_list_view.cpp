// The exam list page itself, driven with mouse events: the status chips,
// select mode through the app bar, the exam form opened with "+", its date
// picker and its save, and the reload when the form closes.

#include "exam_world.h"
#include "screens/exam/exam_form_state.h"
#include "screens/exam/exam_list_screen_state.h"
#include "widgets/sheet_host.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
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
        QTRY_VERIFY(findItem(content, QStringLiteral("examCard_3")));

        // The chips filter: CANCELLED only under "全部". A card that stays
        // keeps its delegate.
        const QPointer<QQuickItem> firstRow = findItem(content, QStringLiteral("examRow_1"));
        QVERIFY(firstRow);
        QVERIFY(click(window, findItem(content, QStringLiteral("examFilter_UPCOMING"))));
        QTRY_COMPARE(state->statusFilter(), QStringLiteral("UPCOMING"));
        QTRY_VERIFY(!findItem(content, QStringLiteral("examCard_3")));
        QVERIFY(findItem(content, QStringLiteral("examCard_1")));
        QCOMPARE(findItem(content, QStringLiteral("examRow_1")), firstRow.data());

        // Select mode: a card tapped, then "全选".
        QVERIFY(click(window, findItem(content, QStringLiteral("selectButton"))));
        QTRY_VERIFY(state->selectMode());
        QVERIFY(click(window, findItem(content, QStringLiteral("examSelectCard_1"))));
        QTRY_COMPARE(state->selectedCount(), 1);
        QVERIFY(click(window, findItem(content, QStringLiteral("exitSelectButton"))));
        QTRY_VERIFY(!state->selectMode());

        // "+" opens the form; a name typed, a day picked, saved.
        const int getsBefore = world.paths("GET").size();
        QVERIFY(click(window, findItem(content, QStringLiteral("addExamButton"))));
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = findItem(content, QStringLiteral("examFormSheet"))) != nullptr);
        auto *form = sheet->property("formState").value<ExamFormState *>();
        QVERIFY(form);
        QQuickItem *nameInput = findItem(sheet, QStringLiteral("examNameFieldInput"));
        QTRY_VERIFY(nameInput && nameInput->y() + nameInput->mapToScene({0, 0}).y() > 0);
        QVERIFY(click(window, nameInput));
        QTRY_VERIFY(nameInput->hasActiveFocus());
        for (const char c : QByteArray("Midterm"))
            QTest::keyClick(&window, c);
        QTRY_COMPARE(form->name(), QStringLiteral("Midterm"));

        QVERIFY(click(window, findItem(sheet, QStringLiteral("examDateField"))));
        QQuickItem *day = nullptr;
        QTRY_VERIFY((day = findItem(window.contentItem(), QStringLiteral("datePickerDay_20"))) != nullptr);
        QTRY_VERIFY(day->y() > 0 && day->width() > 0); // the grid is laid out
        QVERIFY(click(window, day));
        QTRY_COMPARE(form->date(), QStringLiteral("2026-03-20"));

        QVERIFY(click(window, findItem(sheet, QStringLiteral("examTypeChip_FINAL"))));
        QTRY_COMPARE(form->examType(), QStringLiteral("FINAL"));

        QVERIFY(click(window, findItem(sheet, QStringLiteral("examSaveButton"))));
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
};

QTEST_MAIN(TestExamListView)
#include "tst_exam_list_view.moc"
