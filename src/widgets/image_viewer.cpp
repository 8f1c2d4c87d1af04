/*
 * Creates the viewer page from its QML component, hands it its start values and lays it over the
 * content of the caller's window with keyboard focus. Nothing is kept here afterwards.
 */
#include "widgets/image_viewer.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>

namespace bm {

QQuickItem *ImageViewerPage::show(QQuickItem *context, const QStringList &imageUrls, int initialIndex, double minZoom)
{
    if (!context || !context->window())
        return nullptr;
    QQmlEngine *engine = qmlEngine(context);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Brenmoor/Kit/ImageViewerPage.qml")));
    // An empty list gives 0, because std::clamp needs an upper bound no lower than its lower one.
    // With three images, index 7 becomes 2 and -1 becomes 0.
    const int last = std::max(0, int(imageUrls.size()) - 1);
    const QVariantMap initial{{QStringLiteral("imageUrls"), imageUrls},
                              {QStringLiteral("initialIndex"), std::clamp(initialIndex, 0, last)},
                              {QStringLiteral("minZoom"), minZoom}};
    QObject *object = component.createWithInitialProperties(initial, qmlContext(context));
    auto *page = qobject_cast<QQuickItem *>(object);
    if (!page) {
        qWarning() << "Image viewer:" << component.errorString();
        // Covers a root object that is not an item; when creation failed the pointer is null and
        // delete does nothing.
        delete object;
        return nullptr;
    }
    // The page closes itself (it calls destroy() after its fade-out); the
    // parent keeps the collector away until then.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::JavaScriptOwnership);
    page->setParent(context->window()->contentItem());
    // The QObject parent set above governs lifetime, while this visual parent is what gets the
    // page drawn.
    page->setParentItem(context->window()->contentItem());
    page->setZ(1e6);
    page->forceActiveFocus();
    return page;
}

} // namespace bm

#include "moc_image_viewer.cpp"
