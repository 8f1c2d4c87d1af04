// The toolkit's own file dialog where the platform has none (offscreen):
// it opens over the app's window without a single warning (it needs Qt
// Quick's folder-list module, whose absence made every picker fail) and
// Escape cancels it, which the picker reports as no file.

#include "platform/file_dialogs.h"
#include "support/qml_warnings.h"
#include "support/wait_for.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Whether the dialog's popup shows: one of its own items (its delegates,
// breadcrumb bar, …) is visible in the window's overlay.
bool dialogShown(QQuickItem *item)
{
    const QString className = QString::fromLatin1(item->metaObject()->className());
    if (!item->isVisible())
        return false;
    if (className.contains(QLatin1String("FileDialog")) || className.contains(QLatin1String("FolderBreadcrumb")))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](QQuickItem *child) { return dialogShown(child); });
}

} // namespace

class TestQuickFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInDialogOpensAndEscapeCancels()
    {
        QmlWarnings warnings;
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nWindow { width: 900; height: 700; visible: true }", QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();

        QuickFileDialogs dialogs;
        std::optional<std::optional<QString>> answer;
        auto opening = [&]() -> QCoro::Task<void> {
            auto asking = dialogs.openFile(FileFilter{QStringLiteral("Files (*.pdf)"), {QStringLiteral("pdf")}});
            answer = co_await std::move(asking);
        };
        auto running = opening();
        QTRY_VERIFY2(dialogShown(window->contentItem()), qPrintable(warnings.joined()));
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
        QVERIFY(!answer);

        QTRY_VERIFY(window->activeFocusItem());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->has_value());
        bm::test::waitFor(std::move(running));
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }
};

QTEST_MAIN(TestQuickFileDialog)
#include "tst_quick_file_dialog.moc"
