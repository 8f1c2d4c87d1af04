#include "community_screen.h"

#include "widgets/sheet_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlError>
#include <QtTest>

#include <algorithm>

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
    : ScreenWindow(("\n" + body + "\nSheetLayer {}\nDialogLayer {}\nToastLayer {}\n").toUtf8(), QSize(1000, 800))
{
    mustLoad();
}

namespace {

// Whether a picture under `item` is still on its way.
bool pictureLoading(QQuickItem *item)
{
    constexpr int loading = 2; // QQuickImageBase::Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == loading)
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), pictureLoading);
}

} // namespace

CommunityWindow::~CommunityWindow()
{
    // Qt's image reader never frees a picture response still on its way when
    // the engine goes (the sanitizer reports it): let the pictures land first.
    const qsizetype reported = warnings.size();
    (void)picturesSettled();
    // What those pictures report while landing (one the fake host does not
    // serve fails) comes from the wait, not from what the test did.
    warnings.resize(reported);
    closeChecked(&CommunityWorld::settle);
}

bool CommunityWindow::picturesSettled()
{
    return QTest::qWaitFor(
        [this] {
            settle();
            return !pictureLoading(window.contentItem());
        },
        5000);
}

void CommunityWindow::clickItem(QQuickItem *item)
{
    const QPointer<QQuickItem> target(item);
    settle();
    if (target)
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(target).toPoint());
}

} // namespace bm::test
