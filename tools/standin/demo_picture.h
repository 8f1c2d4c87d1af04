#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bm::standin {

// A small PNG picture made without a graphics library: a vertical blend
// from `top` to `bottom` (0xRRGGBB) with a lighter band across the middle,
// for the demo notes' images.
QByteArray demoPicture(int width, int height, quint32 top, quint32 bottom);

// `pixels` (rows top to bottom, RGB or RGBA bytes) as a PNG file, packed at
// zlib `level`.
QByteArray pngOf(int width, int height, const QByteArray &pixels, bool alpha, int level);

// A short silent demo clip made here: an AVI file whose frames are PNG
// pictures (a dot riding a wave over a blend, and a bar that fills as the
// clip plays), `seconds` long at `fps` frames a second.
QByteArray demoClip(int width, int height, int seconds, int fps);

// The first frame of that clip as a PNG, for its cover.
QByteArray demoClipCover(int width, int height, int seconds, int fps);

} // namespace bm::standin
