#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace bm {

// What the kit does to Qt Quick items that QML cannot set itself.
class KitItems : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // A text editor inside a clipping flickable makes scene nodes only for
    // the lines inside its view, not for the whole text: a keystroke in a
    // file of 50,000 lines otherwise rebuilt and drew all of them. Null is
    // ignored.
    Q_INVOKABLE static void drawOnlyLinesInView(QQuickItem *editor);
};

} // namespace bm
