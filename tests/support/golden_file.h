#pragma once

#include <QFileInfo>
#include <QString>
#include <QTest>

namespace bm::test {

// Compares `actual` with the UTF-8 golden file at `path`. Returns "" when
// they match; otherwise a message naming the first line that differs, and
// the actual text is written beside the golden file as <path>.actual. With
// BM_UPDATE_GOLDEN=1 in the environment the golden file is rewritten instead.
QString goldenMismatch(const QString &actual, const QString &path);

// `relativePath` inside the running test's source folder (tests/<area>),
// which the test runner passes as BM_TEST_AREA_DIR.
QString areaPath(const QString &relativePath);

} // namespace bm::test

// Checks `actual` against tests/<area>/<relativePath>.
#define BM_COMPARE_GOLDEN(actual, relativePath)                                                                        \
    do {                                                                                                               \
        const QString bmGoldenPath_ = bm::test::areaPath(QStringLiteral(relativePath));                                \
        const QString bmGoldenMessage_ = bm::test::goldenMismatch((actual), bmGoldenPath_);                            \
        if (!bmGoldenMessage_.isEmpty())                                                                               \
            QFAIL(qPrintable(bmGoldenMessage_));                                                                       \
    } while (false)
