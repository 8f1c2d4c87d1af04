#pragma once

#include <QByteArray>
#include <QEvent>
#include <QPointF>

class QQuickWindow;

namespace bm::test {

// A PNG of `w` × `h` pixels in one colour.
QByteArray pngBytes(int w, int h);

// Sends a left-button mouse event to `window` with its own time stamp in
// milliseconds (press, move with the button held, or release).
void sendMouse(QQuickWindow &window, QEvent::Type type, QPointF pos, ulong timestampMs);

} // namespace bm::test
