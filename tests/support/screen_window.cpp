#include "support/screen_window.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

namespace bm::test {

ScreenWindow::ScreenWindow(const QByteArray &body, QSize size)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings << e.toString();
    });
    window.resize(size);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenmoor\nItem { " + body + " }\n", QUrl());
    root.reset(component.create());
    if (!root)
        warnings << component.errorString();
    if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(size));
    }
    window.show();
    window.requestActivate();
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
    const QPointer<QQuickItem> target(item);
    settle();
    QVERIFY2(target, "the item went away before the click");
    if (at.x() < 0)
        at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
}

bool ScreenWindow::click(const QString &name)
{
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
