#pragma once

// Turns fuzzer bytes into text: UTF-8 when the first byte is even, raw UTF-16
// (lone surrogates included) when it is odd.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace bm::fuzz {

inline QString textFromBytes(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const bool utf16 = data[0] & 1;
    ++data;
    --size;
    if (utf16)
        return QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char *what)
{
    qFatal("fuzz invariant broken: %s", what);
}

} // namespace bm::fuzz
