/*
 * Scans once for forbidden control bytes, then moves two indices inwards past whitespace to
 * compare the outer braces.
 */
#include "preference_judge.h"

namespace bm {

namespace {
bool isTrimmed(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool isForbiddenControl(unsigned char byte)
{
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}
} // namespace

bool PreferenceBytesSound(std::string_view bytes)
{
    for (const char c : bytes) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20 without the cast.
        if (isForbiddenControl(static_cast<unsigned char>(c)))
            return false;
    }
    std::size_t begin = 0;
    std::size_t end = bytes.size();
    while (begin < end && isTrimmed(static_cast<unsigned char>(bytes[begin])))
        ++begin;
    while (end > begin && isTrimmed(static_cast<unsigned char>(bytes[end - 1])))
        --end;
    // For " {} " begin is 1 and end is 3, which passes; a lone "{" fails as its own last byte.
    return begin < end && bytes[begin] == '{' && bytes[end - 1] == '}';
}

} // namespace bm
