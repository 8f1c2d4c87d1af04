/*
 * Converts argv to strings one by one; an undecodable argument stays as an empty entry, so later
 * ones keep their positions.
 */
#include "command_line.h"

#include <QStringDecoder>

namespace bm {

QString TextFromUtf8(const char *text)
{
    if (!text)
        return {};
    // Stateless makes a sequence cut off at the end an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder(QByteArrayView(text));
    if (decoder.hasError())
        return {};
    return result;
}

QStringList CommandLineArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc && argv; ++i)
        arguments.append(TextFromUtf8(argv[i]));
    return arguments;
}

} // namespace bm
