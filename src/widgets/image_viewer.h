#pragma once

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The full-screen image viewer (ImageViewerPage.qml): opened over the
// window of `context`, it returns at once; the viewer fades in and out over
// 300 ms and closes itself.
class ImageViewerPage
{
public:
    static constexpr int fadeMs = 300;

    // The viewer shown, or null when `context` is not in a window of a QML
    // engine. `initialIndex` is kept within the list.
    static QQuickItem *show(QQuickItem *context, const QStringList &imageUrls, int initialIndex = 0,
                            double minZoom = 0.9);
};

// The opener for QML: ImageViewer.show(context, urls, initialIndex).
class ImageViewer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void show(QQuickItem *context, const QStringList &imageUrls, int initialIndex = 0,
                          double minZoom = 0.9) const
    {
        (void)ImageViewerPage::show(context, imageUrls, initialIndex, minZoom);
    }
};

} // namespace bm
