/*
 * Builds one-colour PNG pictures in memory and delivers mouse events straight to a window, stamped
 * with the caller's times.
 */
#include "kit_support.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QQuickWindow>

namespace bm::test {

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void sendMouse(QQuickWindow &window, QEvent::Type type, QPointF pos, ulong timestampMs)
{
    // In a move no button changes, so `button` is empty while `buttons` still holds the left one;
    // at release it is the other way round.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, pos, window.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestampMs);
    QGuiApplication::sendEvent(&window, &event);
}

} // namespace bm::test
