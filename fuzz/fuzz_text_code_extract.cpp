// libFuzzer target: code-block extraction and the delivery summary.
// Checks the one-pass fence scanner against the regular expression it
// stands for, and that every extracted block is consistent.

#include "fuzz_text_input.h"
#include "services/local_exec/code_extract.h"

#include <QRegularExpression>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzz::textFromBytes(data, size);
    const QList<detail::CodeFence> fences = detail::findCodeFences(text);

    // The pattern is only trusted on valid UTF-16 and short inputs.
    if (text.size() <= 4096 && QStringView(text).isValidUtf16()) {
        static const QRegularExpression pattern(QStringLiteral("```([A-Za-z0-9_+\\-]*)([^\\n]*)\\n([\\s\\S]*?)```"));
        auto it = pattern.globalMatch(text);
        qsizetype i = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (i >= fences.size())
                fuzz::fail("scanner found fewer fences");
            const detail::CodeFence &f = fences.at(i++);
            if (f.start != m.capturedStart(0) || f.end != m.capturedEnd(0) || f.langLength != m.capturedLength(1)
                || f.infoStart != m.capturedStart(2) || f.bodyStart != m.capturedStart(3)
                || f.bodyLength != m.capturedLength(3))
                fuzz::fail("fence differs from the pattern");
        }
        if (i != fences.size())
            fuzz::fail("scanner found more fences");
    }

    for (const ExtractedCode &block : extractCodeBlocksFromContent(text)) {
        if (!text.contains(block.code) || block.code.trimmed().isEmpty())
            fuzz::fail("block body is not from the text");
        if (block.path && normalizeCodeFilePath(block.path, block.ext) != block.path)
            fuzz::fail("normalised path is not stable");
    }
    const QString summary = workspaceDeliverySummary(text);
    if (!text.contains(QStringLiteral("```")) && summary != text)
        fuzz::fail("reply without fences was changed");
    return 0;
}
