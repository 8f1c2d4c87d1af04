/*
 * Builds golden file paths from the environment and compares text with those files, rewriting them
 * in update mode. BM_COMPARE_GOLDEN passes the result of areaPath to goldenMismatch and fails the
 * test on any non-empty message.
 */
#include "support/golden_file.h"

#include <QFile>
#include <QSaveFile>

namespace bm::test {

QString areaPath(const QString &relativePath)
{
    const QString dir = qEnvironmentVariable("BM_TEST_AREA_DIR");
    if (dir.isEmpty())
        qFatal("BM_TEST_AREA_DIR is not set: run the test through ctest");
    return dir + u'/' + relativePath;
}

QString goldenMismatch(const QString &actual, const QString &path)
{
    if (qEnvironmentVariableIntValue("BM_UPDATE_GOLDEN") == 1) {
        // QSaveFile replaces the target only in commit(), so a failed write leaves the old golden
        // file as it was.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual.toUtf8()) < 0 || !out.commit())
            return QStringLiteral("cannot write golden file %1").arg(path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("golden file missing: %1 (run with BM_UPDATE_GOLDEN=1 to create it)").arg(path);
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return {};

    QFile actualFile(path + QStringLiteral(".actual"));
    if (actualFile.open(QIODevice::WriteOnly))
        actualFile.write(actual.toUtf8());
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want.at(line) == got.at(line))
        ++line;
    return QStringLiteral("differs from %1 at line %2:\n  expected: %3\n  actual:   %4")
        .arg(path)
        .arg(line + 1)
        .arg(line < want.size() ? want.at(line) : QStringLiteral("<end>"),
             line < got.size() ? got.at(line) : QStringLiteral("<end>"));
}

} // namespace bm::test
