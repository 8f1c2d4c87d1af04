#include "quick_items.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace bm::test {

QQuickItem *findItem(QQuickItem *root, const QString &name, Visibility visibility)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && (visibility == Visibility::Any || root->isVisible()))
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name, visibility))
            return found;
    }
    return nullptr;
}

QQuickItem *findVisible(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (match(root))
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, match))
            return found;
    }
    return nullptr;
}

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

void drawFrame(QQuickWindow &window)
{
    auto drawn = std::make_shared<bool>(false);
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [drawn] { *drawn = true; });
    window.update();
    (void)QTest::qWaitFor([drawn] { return *drawn; }, 1000);
    QObject::disconnect(connection);
}

bool clickItem(QQuickWindow &window, QQuickItem *item)
{
    if (!item)
        return false;
    // Two frames drawn within one animation tick show an item that is still
    // sliding in at the same place, so "stopped" means the same centre over a
    // few frames some milliseconds apart. A sheet that never comes to rest
    // inside the window ends the wait after a while.
    const QRectF inside(QPointF(0, 0), window.size());
    // A list that reloads while we wait replaces its delegates: an item gone
    // meanwhile is no click.
    const QPointer<QQuickItem> alive(item);
    QPointF at;
    int still = 0;
    for (int i = 0; i < 200 && still < 3; ++i) {
        drawFrame(window);
        if (!alive)
            return false;
        const QPointF now = centreOf(item);
        still = (i > 0 && now == at) ? still + 1 : 0;
        at = now;
        if (still < 3)
            QTest::qWait(10);
    }
    if (!inside.contains(at))
        return false;
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    return true;
}

} // namespace bm::test
