// The workbench's stored pane layout entry: any text reads without a crash,
// either whole or up to its first fault; a whole entry written again reads
// back to the same values, and the text written is always a whole entry.
#include "models/workbench_layout_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool finite(const std::optional<double> &v)
{
    return !v || std::isfinite(*v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    bm::WorkbenchLayoutEntry entry;
    const bool whole = bm::WorkbenchLayoutEntry::readInto(text, entry);
    check(finite(entry.filesWidth) && finite(entry.rightWidth), "a width read is not finite");
    const QByteArray written = entry.toJson();
    bm::WorkbenchLayoutEntry back{1.0, 2.0, true, true};
    check(bm::WorkbenchLayoutEntry::readInto(written, back), "the written entry does not read whole");
    check(back == entry, "the written entry reads back differently");
    if (whole) {
        // Reading the same text again over other values gives the same.
        bm::WorkbenchLayoutEntry again{3.0, 4.0, true, false};
        check(bm::WorkbenchLayoutEntry::readInto(text, again) && again == entry, "a whole read is not stable");
    }
    return 0;
}
