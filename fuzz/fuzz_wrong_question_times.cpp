// The wrong-answer book's created-time reader and the imported bank's name:
// any text from the server or a picked file's name.
#include "screens/course/bank_import_name.h"
#include "screens/knowledge/wrong_question_texts.h"

#include <QRegularExpression>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto created = bm::WrongQuestionTexts::createdText(text)) {
        // Static, so the pattern is compiled once and reused over the many inputs of one process.
        // Anchored, so text before or after the shape fails too: "收录 03-07 09:05 周六" matches, the
        // same with a trailing space does not.
        static const QRegularExpression shape(
            QRegularExpression::anchoredPattern(QStringLiteral("收录 \\d{2}-\\d{2} \\d{2}:\\d{2} 周[一二三四五六日]")));
        check(shape.match(*created).hasMatch(), "created text has its fixed shape");
    }
    bm::WrongQuestionModel entry;
    // One text serves as both time and source, so the meta line is also built from times that
    // cannot be read.
    entry.createdAt = text;
    entry.source = text;
    const QString meta = bm::WrongQuestionTexts::metaLine(entry);
    check(text.isEmpty() || meta.endsWith(text), "the source ends the meta line");

    const QString name = bm::BankImportName::of(text);
    check(text.startsWith(name), "the name is the front of the file name");
    // As the name is a prefix, this difference is exactly the length of the tail removed: six
    // characters reduced to one give 5, which passes, while a cut of 1 or 2 aborts.
    const qsizetype cut = text.size() - name.size();
    check(cut == 0 || cut == 3 || cut == 4 || cut == 5, "only an extension is cut");
    return 0;
}
