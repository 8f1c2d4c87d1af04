// libFuzzer target: the file-name check for code saved into the workspace.
// Whatever it accepts must be a plain relative path inside the workspace.

#include "fuzz_text_input.h"
#include "services/local_exec/code_extract.h"

using namespace bm;

// Feeds arbitrary names to normalizeCodeFilePath and tests the form of each one it accepts; a
// refusal ends the run. The first byte picks the extension and the rest goes to textFromBytes,
// whose own first byte picks the encoding, so a name's text starts at the third byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString exts[] = {QStringLiteral(".py"), QStringLiteral(".html"), QStringLiteral(".txt"),
                                   QStringLiteral(".js"), QStringLiteral("")};
    if (size == 0)
        return 0;
    // The divisor must match the length of exts; a byte of 7 gives index 2, ".txt".
    const QString &ext = exts[data[0] % 5];
    const QString raw = fuzz::textFromBytes(data + 1, size - 1);
    const std::optional<QString> path = normalizeCodeFilePath(raw, ext);
    if (!path)
        return 0;

    if (path->isEmpty() || path->size() > 240)
        fuzz::fail("length out of range");
    if (path->startsWith(u'/') || path->contains(u'\\'))
        fuzz::fail("absolute or backslash path");
    // Only an ASCII letter before the colon counts as a drive: "C:x" fails here, "1:x" does not.
    if (path->size() >= 2 && path->at(1) == u':' && path->at(0).unicode() < 128 && path->at(0).isLetter())
        fuzz::fail("drive path");
    for (const QChar c : *path) {
        if (c.unicode() < 32 || QStringView(u"<>\"|?*").contains(c))
            fuzz::fail("forbidden character");
    }
    // split keeps empty parts, so "a//b" and "a/" are both caught.
    for (const QString &part : path->split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            fuzz::fail("empty, current or parent part");
        // Extension, colon suffix, case and trailing spaces are dropped before comparing: "nul
        // .txt" becomes "nul ", then "NUL ", then "NUL".
        QString base = part.section(u'.', 0, 0).section(u':', 0, 0).toUpper();
        while (base.endsWith(u' '))
            base.chop(1);
        if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL")
            fuzz::fail("device name");
    }
    if (!path->toLower().endsWith(ext.toLower()))
        fuzz::fail("wrong extension");
    // Names without blanks (all that a fence can carry) normalise once for all.
    const bool blankFree = std::none_of(path->cbegin(), path->cend(), [](QChar c) { return c.isSpace(); });
    if (blankFree && normalizeCodeFilePath(*path, ext) != path)
        fuzz::fail("not stable");
    return 0;
}
