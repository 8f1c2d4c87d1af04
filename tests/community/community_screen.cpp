#include "community_screen.h"

#include "support/quick_items.h"
#include "widgets/sheet_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlError>
#include <QtTest>

namespace bm::test {

CommunityWorld::CommunityWorld(const QString &start)
{
    env.signIn(10001, QStringLiteral("tok-1"), QStringLiteral("refresh-1"));
    AppRouter::setInstance(&router);
    router.go(start);
    Haptics::setInstance(&haptics);
}

CommunityWorld::~CommunityWorld()
{
    SheetHost::instance()->dismissAll();
    Haptics::setInstance(nullptr);
    AppRouter::setInstance(nullptr);
    settle();
}

void CommunityWorld::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CommunityWindow::CommunityWindow(const QString &body)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings << e.toString();
    });
    window.resize(1000, 800);
    QQmlComponent component(&engine);
    component.setData(("import QtQuick\nimport Brenmoor\nItem {\n" + body + "\nSheetLayer {}\nDialogLayer {}\nToastLayer {}\n}\n").toUtf8(),
                      QUrl());
    root.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!root)
        qFatal("%s", qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(window.width(), window.height()));
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
}

CommunityWindow::~CommunityWindow()
{
    root.reset();
    CommunityWorld::settle();
    if (!warnings.isEmpty())
        QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
}

QQuickItem *CommunityWindow::find(const std::function<bool(QQuickItem *)> &match) const
{
    return bm::test::findVisible(window.contentItem(), match);
}

QQuickItem *CommunityWindow::named(const QString &name) const
{
    return find([&](QQuickItem *i) { return i->objectName() == name; });
}

QQuickItem *CommunityWindow::withText(const QString &text) const
{
    return find([&](QQuickItem *i) { return i->property("text").toString() == text; });
}

void CommunityWindow::clickItem(QQuickItem *item)
{
    const QPointer<QQuickItem> target(item);
    settle();
    if (!target)
        return;
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

bool CommunityWindow::click(const QString &name)
{
    return QTest::qWaitFor(
        [&] {
            settle();
            QQuickItem *target = named(name);
            if (!target)
                return false;
            QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                              target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
            return true;
        },
        5000);
}

void CommunityWindow::settle()
{
    auto drawn = std::make_shared<bool>(false);
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
    window.update();
    (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
    QObject::disconnect(connection);
}

} // namespace bm::test
