#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bm::standin {

// A small PNG picture made without a graphics library: a vertical blend
// from `top` to `bottom` (0xRRGGBB) with a lighter band across the middle,
// for the demo notes' images.
QByteArray demoPicture(int width, int height, quint32 top, quint32 bottom);

} // namespace bm::standin
