// The preview server's request reader: whatever bytes arrive, the head is
// read without failing, and a request that is let through to the disk names
// a plain relative file: no part that is empty, hidden (".", "..", ".env"),
// or holds a slash, a backslash or a NUL; and only for GET or HEAD to the
// server's own host.
#include "services/local_exec/preview_request.h"

#include <QStringList>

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

const QByteArray kHost = "127.0.0.1:8080";
const QByteArray kPrefix = "/p0123456789abcdef";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace bm::previewrequest;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Head head = readHead(bytes);
    check(head.contentLength >= 0, "negative body length");
    if (head.status != Head::Complete) {
        check(head.status == Head::TooLarge || bytes.size() <= kMaxHeadBytes, "a long head left waiting");
        return 0;
    }
    check(head.bodyStart >= 4 && head.bodyStart <= bytes.size(), "body outside the buffer");
    for (const bool serving : {true, false}) {
        const Target target = checkRequest(head, kHost, kPrefix, serving);
        if (target.status != 0) {
            check(target.status >= 400 && target.status < 500, "an unexpected refusal");
            continue;
        }
        check(serving, "a file looked up while nothing is served");
        check(head.requestLine.startsWith("GET ") || head.requestLine.startsWith("HEAD "), "another method");
        check(target.withBody == head.requestLine.startsWith("GET "), "a body for HEAD");
        check(!target.name.isEmpty(), "an empty name");
        for (const QString &part : target.name.split(u'/')) {
            check(!part.isEmpty(), "an empty part");
            check(!part.startsWith(u'.'), "a hidden or parent part");
            check(!part.contains(u'\\') && !part.contains(QChar(0)), "a backslash or NUL");
        }
        int hosts = 0;
        for (const auto &[name, value] : head.headers)
            if (name == "host") {
                ++hosts;
                check(value.toLower() == kHost, "another host");
            }
        check(hosts == 1, "not exactly one host");
    }
    return 0;
}
