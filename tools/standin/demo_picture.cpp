/*
 * Builds PNG files in memory, from computed or given pixels. `demoPicture` works out the RGB bytes
 * row by row and hands them to `pngOf`, which puts a filter byte before each row, compresses the
 * rows and joins the signature and three chunks. `chunk` frames each part with its length and a
 * CRC-32, whose lookup table is filled on the first call and then reused.
 */
#include "demo_picture.h"

#include <QtEndian>

namespace bm::standin {

namespace {

quint32 crc32Of(const QByteArray &data)
{
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(quint32 v)
{
    QByteArray out(4, '\0');
    qToBigEndian(v, out.data());
    return out;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    // The checksum covers the type and the data, while the length counts the data alone, so `IEND`
    // has length 0 but still a CRC.
    const QByteArray typed = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + typed + be32(crc32Of(typed));
}

int channel(quint32 rgb, int shift)
{
    return int((rgb >> shift) & 0xFF);
}

} // namespace

QByteArray pngOf(int width, int height, const QByteArray &pixels, bool alpha, int level)
{
    const int channels = alpha ? 4 : 3;
    const qsizetype row = qsizetype(width) * channels;
    QByteArray raw;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        // Rows are copied by offset without a length check, so `pixels` must hold at least `width
        // * channels * height` bytes.
        raw.append(pixels.constData() + y * row, row);
    }
    // qCompress gives a 4-byte length and then a zlib stream, as PNG wants.
    const QByteArray zlib = qCompress(raw, level).mid(4);
    QByteArray header;
    header += be32(quint32(width));
    header += be32(quint32(height));
    header += char(8);             // bit depth
    header += char(alpha ? 6 : 2); // truecolour, with or without alpha
    header += char(0);
    header += char(0);
    header += char(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

QByteArray demoPicture(int width, int height, quint32 top, quint32 bottom)
{
    QByteArray pixels;
    pixels.reserve(qsizetype(width) * 3 * height);
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? double(y) / (height - 1) : 0;
        // With a height of 100 the band covers rows 41 to 59.
        const bool band = y > height * 2 / 5 && y < height * 3 / 5;
        for (int x = 0; x < width; ++x) {
            for (int shift : {16, 8, 0}) {
                int v = int(channel(top, shift) * (1 - t) + channel(bottom, shift) * t);
                // Stripes are 12 pixels wide, starting with a lightened one; 100 becomes 177
                // there.
                if (band && (x / 12) % 2 == 0)
                    v = v + (255 - v) / 2;
                pixels.append(char(v));
            }
        }
    }
    return pngOf(width, height, pixels, false, 9);
}

} // namespace bm::standin
