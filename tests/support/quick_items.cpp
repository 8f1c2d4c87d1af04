#include "quick_items.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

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

namespace {

// The item's centre once a drawn frame shows it at rest inside the window:
// two frames drawn within one animation tick show an item that is still
// sliding in at the same place, so "at rest" means the same centre over a few
// frames some milliseconds apart. A sheet that never comes to rest inside the
// window ends the wait after a while; so does an item that goes meanwhile (a
// list that reloads replaces its delegates).
std::optional<QPoint> restingCentre(QQuickWindow &window, QQuickItem *item)
{
    if (!item)
        return std::nullopt;
    const QRectF inside(QPointF(0, 0), window.size());
    const QPointer<QQuickItem> alive(item);
    QPointF at;
    int still = 0;
    for (int i = 0; i < 200 && still < 3; ++i) {
        drawFrame(window);
        if (!alive)
            return std::nullopt;
        const QPointF now = centreOf(item);
        still = (i > 0 && now == at) ? still + 1 : 0;
        at = now;
        if (still < 3)
            QTest::qWait(10);
    }
    if (!inside.contains(at))
        return std::nullopt;
    return at.toPoint();
}

} // namespace

bool clickItem(QQuickWindow &window, QQuickItem *item)
{
    const std::optional<QPoint> at = restingCentre(window, item);
    if (!at)
        return false;
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, *at);
    return true;
}

QString hoverTip(QQuickWindow &window, QQuickItem *item)
{
    const std::optional<QPoint> over = restingCentre(window, item);
    if (!over)
        return {};
    QTest::mouseMove(&window, *over - QPoint(12, 12));
    QTest::mouseMove(&window, *over);
    // The tip's loader is made on the first hover and sits under the item.
    QObject *tip = nullptr;
    const auto shown = [&] {
        tip = item->findChild<QObject *>(QStringLiteral("appTooltip"));
        return tip && tip->property("visible").toBool();
    };
    return QTest::qWaitFor(shown, 3000) ? tip->property("text").toString() : QString();
}

} // namespace bm::test
