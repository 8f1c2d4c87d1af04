/*
 * Loads one QML component into its own window and drives it with mouse clicks. Both public
 * constructors first run the private one, which sets up the engine, and then hand a component to
 * create(). Engine warnings and creation errors end in the same list, which mustLoad() and
 * closeChecked() turn into failures. The clicking methods draw a frame before they compute a
 * position.
 */
#include "support/screen_window.h"
#include "utils/qml_components.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

namespace bm::test {

ScreenWindow::ScreenWindow(QSize size)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Connected before any component is made, so that warnings raised during loading are collected
    // too.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings << e.toString();
    });
    window.resize(size);
}

ScreenWindow::ScreenWindow(const QByteArray &body, QSize size)
    : ScreenWindow(size)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenmoor\nItem { " + body + " }\n", QUrl());
    create(component, {}, size);
}

ScreenWindow::ScreenWindow(const QString &file, const QVariantMap &properties, QSize size)
    : ScreenWindow(size)
{
    QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
    create(component, properties, size);
}

void ScreenWindow::create(QQmlComponent &component, const QVariantMap &properties, QSize size)
{
    // A failed creation leaves root null and the window is still shown; the error text stays in
    // warnings until mustLoad() prints it.
    root.reset(component.createWithInitialProperties(properties));
    if (!root)
        warnings << component.errorString();
    if (auto *item = rootItem()) {
        // The parent item only places the root in the scene and makes it visible there; the root
        // pointer keeps ownership.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(size));
    }
    window.show();
    window.requestActivate();
}

QQuickItem *ScreenWindow::rootItem() const
{
    return qobject_cast<QQuickItem *>(root.get());
}

void ScreenWindow::mustLoad()
{
    if (!root)
        qFatal("%s", qPrintable(warnings.join(QLatin1Char('\n'))));
    (void)QTest::qWaitForWindowExposed(&window);
}

void ScreenWindow::closeChecked(const std::function<void()> &settle)
{
    // The root goes first, so that warnings raised by its teardown or during settle still count in
    // the check below.
    root.reset();
    if (settle)
        settle();
    if (!warnings.isEmpty())
        QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
}

QQuickItem *ScreenWindow::find(const std::function<bool(QQuickItem *)> &match) const
{
    return findVisible(window.contentItem(), match);
}

QQuickItem *ScreenWindow::named(const QString &name) const
{
    return find([&](QQuickItem *i) { return i->objectName() == name; });
}

QQuickItem *ScreenWindow::withText(const QString &text) const
{
    return find([&](QQuickItem *i) { return i->property("text").toString() == text; });
}

void ScreenWindow::clickAt(QQuickItem *item, QPointF at)
{
    // settle() runs the event loop, in which the item may be deleted; the guarded pointer then
    // turns null instead of dangling.
    const QPointer<QQuickItem> target(item);
    settle();
    QVERIFY2(target, "the item went away before the click");
    // A negative x alone selects the centre, whatever y is: an item of 40 by 20 is clicked at (20,
    // 10).
    if (at.x() < 0)
        at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
}

void ScreenWindow::shot(const QString &name)
{
    const QByteArray dir = qgetenv("BM_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(500);
    window.grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

bool ScreenWindow::click(const QString &name)
{
    // The condition itself does the click and then returns true, which ends the wait, so the item
    // is clicked at most once. A pass that finds nothing returns false and is repeated.
    return QTest::qWaitFor(
        [&] {
            settle();
            QQuickItem *target = named(name);
            if (!target)
                return false;
            QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(target).toPoint());
            return true;
        },
        5000);
}

} // namespace bm::test
