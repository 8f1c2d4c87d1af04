// The demo clip: a few seconds of frames painted here and wrapped as
// PNG pictures in an AVI file, which the player's FFmpeg decodes.

#include "demo_picture.h"

#include <QtEndian>

#include <algorithm>

#include <cmath>
#include <numbers>

namespace bm::standin {

namespace {

void le32(QByteArray &out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void le16(QByteArray &out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

// A RIFF chunk: its four-letter id, its size and its data, padded to even.
QByteArray riffChunk(const char *id, const QByteArray &data)
{
    QByteArray out(id, 4);
    le32(out, quint32(data.size()));
    out += data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

QByteArray riffList(const char *type, const QByteArray &data)
{
    return riffChunk("LIST", QByteArray(type, 4) + data);
}

// Frame `index` of `count` as RGBA rows.
QByteArray paintFrame(int width, int height, int index, int count)
{
    const double t = count > 1 ? double(index) / (count - 1) : 0;
    QByteArray pixels(qsizetype(width) * height * 4, Qt::Uninitialized);
    auto *p = reinterpret_cast<uchar *>(pixels.data());
    const auto put = [&](int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uchar *px = p + (qsizetype(y) * width + x) * 4;
        px[0] = uchar(r);
        px[1] = uchar(g);
        px[2] = uchar(b);
        px[3] = 255;
    };
    // A diagonal blend that drifts as the clip plays.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = std::fabs(std::fmod(double(x + y) / (width + height) + t, 2.0) - 1.0);
            put(x, y, int(62 + 40 * u), int(79 + 60 * u), int(168 - 50 * u));
        }
    }
    const double amplitude = height * 0.22;
    const double phase = t * 2 * std::numbers::pi;
    const auto waveY = [&](double x) {
        return height * 0.45 + amplitude * std::sin(x / width * 3 * std::numbers::pi + phase);
    };
    for (int x = 0; x < width; ++x) {
        const int y = int(std::lround(waveY(x)));
        for (int d = -1; d <= 1; ++d)
            put(x, y + d, 200, 220, 255);
    }
    // The dot rides the wave from left to right.
    const double dotX = width * (0.08 + 0.84 * t);
    const double dotY = waveY(dotX);
    const int radius = std::max(4, height / 16);
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            if (x * x + y * y <= radius * radius)
                put(int(dotX) + x, int(dotY) + y, 255, 209, 102);
        }
    }
    // The bar fills as the clip plays.
    const int barHeight = std::max(3, height / 30);
    const int filled = int(width * (index + 1) / double(count));
    for (int y = height - barHeight; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x < filled)
                put(x, y, 255, 255, 255);
            else
                put(x, y, 40, 48, 90);
        }
    }
    return pixels;
}

} // namespace

QByteArray demoClipCover(int width, int height, int seconds, int fps)
{
    return pngOf(width, height, paintFrame(width, height, 0, std::max(1, seconds * fps)), true, 9);
}

QByteArray demoClip(int width, int height, int seconds, int fps)
{
    const int count = std::max(1, seconds * fps);
    QByteArray movi;
    QByteArray index;
    quint32 largest = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray frame = pngOf(width, height, paintFrame(width, height, i, count), true, 6);
        // Offsets count from the "movi" tag.
        index += QByteArray("00dc", 4);
        le32(index, 0x10); // a key frame
        le32(index, quint32(4 + movi.size()));
        le32(index, quint32(frame.size()));
        movi += riffChunk("00dc", frame);
        largest = std::max(largest, quint32(frame.size()));
    }

    QByteArray avih;
    le32(avih, quint32(1000000 / fps)); // microseconds a frame
    le32(avih, largest * quint32(fps)); // bytes a second at most
    le32(avih, 0);                      // padding granularity
    le32(avih, 0x10);                   // has an index
    le32(avih, quint32(count));
    le32(avih, 0);           // initial frames
    le32(avih, 1);           // streams
    le32(avih, largest + 8); // suggested buffer
    le32(avih, quint32(width));
    le32(avih, quint32(height));
    for (int i = 0; i < 4; ++i)
        le32(avih, 0);

    QByteArray strh("vidsMPNG", 8);
    le32(strh, 0); // flags
    le16(strh, 0); // priority
    le16(strh, 0); // language
    le32(strh, 0); // initial frames
    le32(strh, 1); // scale
    le32(strh, quint32(fps));
    le32(strh, 0); // start
    le32(strh, quint32(count));
    le32(strh, largest + 8);
    le32(strh, 0xFFFFFFFFu); // default quality
    le32(strh, 0);           // sample size: frames vary
    le16(strh, 0);
    le16(strh, 0);
    le16(strh, quint16(width));
    le16(strh, quint16(height));

    QByteArray strf;
    le32(strf, 40);
    le32(strf, quint32(width));
    le32(strf, quint32(height));
    le16(strf, 1);  // planes
    le16(strf, 32); // bits a pixel
    strf += QByteArray("MPNG", 4);
    le32(strf, quint32(width * height * 4));
    for (int i = 0; i < 4; ++i)
        le32(strf, 0);

    const QByteArray header =
        riffList("hdrl", riffChunk("avih", avih) + riffList("strl", riffChunk("strh", strh) + riffChunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + header + riffList("movi", movi) + riffChunk("idx1", index);
    return riffChunk("RIFF", body);
}

} // namespace bm::standin
