/*
 * Computes a line-by-line diff of two texts and serves it to a list view. The diff gives equal
 * lines equal numbers, fills a table of match lengths from the ends backwards, then walks it
 * forwards to emit the rows. The model keeps both texts and, when either changes, runs the whole
 * diff again inside a model reset and counts the added and removed rows.
 */
#include "screens/ai/workbench/code_diff.h"

#include <QHash>

#include <vector>

namespace bm {

namespace {

// Bounds the time and memory of the table: 2,000 by 2,000 lines is exactly at the limit and still
// matched, with 2,001 by 2,001 entries of 16 bits, about 8 MB.
constexpr qint64 kMaxLinePairs = 4'000'000;

CodeDiffLine same(const QString &text, int oldLine, int newLine)
{
    return {QStringLiteral("same"), text, oldLine, newLine};
}
CodeDiffLine added(const QString &text, int newLine)
{
    return {QStringLiteral("add"), text, std::nullopt, newLine};
}
CodeDiffLine removed(const QString &text, int oldLine)
{
    return {QStringLiteral("remove"), text, oldLine, std::nullopt};
}

} // namespace

QList<CodeDiffLine> buildLineDiff(const QString &before, const QString &after)
{
    // An empty text splits into one empty line, so both sides have at least one: "" against "a"
    // gives a removed empty line and an added "a". A carriage return stays part of its line and
    // counts in the comparison.
    const QStringList oldLines = before.split(u'\n');
    const QStringList newLines = after.split(u'\n');
    const qsizetype n = oldLines.size();
    const qsizetype m = newLines.size();
    QList<CodeDiffLine> rows;
    rows.reserve(n + m);

    if (qint64(n) * qint64(m) > kMaxLinePairs) {
        for (qsizetype i = 0; i < n; ++i)
            rows.append(removed(oldLines.at(i), int(i + 1)));
        for (qsizetype j = 0; j < m; ++j)
            rows.append(added(newLines.at(j), int(j + 1)));
        return rows;
    }

    // Lines as small ids so the table compares integers.
    QHash<QString, int> ids;
    // Both calls share `ids`, so a line has the same number on either side. The size is read
    // before the insertion, so "a", "b", "a" becomes 0, 1, 0.
    auto idsOf = [&ids](const QStringList &lines) {
        std::vector<int> out;
        out.reserve(lines.size());
        for (const QString &line : lines) {
            auto it = ids.constFind(line);
            if (it == ids.cend())
                it = ids.insert(line, int(ids.size()));
            out.push_back(it.value());
        }
        return out;
    };
    const std::vector<int> a = idsOf(oldLines);
    const std::vector<int> b = idsOf(newLines);

    // lcs[i][j]: longest common subsequence of a[i..] and b[j..]. With at
    // most 4,000,000 pairs the shorter side has at most 2,000 lines, so the
    // lengths fit 16 bits.
    const qsizetype width = m + 1;
    // The extra last row and column stay 0, so looking one step ahead from the last line needs no
    // bounds check.
    std::vector<quint16> lcs(size_t((n + 1) * width), 0);
    auto at = [&](qsizetype i, qsizetype j) -> quint16 & { return lcs[size_t(i * width + j)]; };
    // Runs backwards because each cell reads its neighbours below and to the right.
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) =
                a[size_t(i)] == b[size_t(j)] ? quint16(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
    }

    qsizetype i = 0;
    qsizetype j = 0;
    // Ties go to the removal: from "a", "b" to "a", "c" it emits same "a", removed "b", and the
    // rest loop below adds "c".
    while (i < n && j < m) {
        if (a[size_t(i)] == b[size_t(j)]) {
            rows.append(same(oldLines.at(i), int(i + 1), int(j + 1)));
            ++i;
            ++j;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            rows.append(added(newLines.at(j), int(j + 1)));
            ++j;
        } else {
            rows.append(removed(oldLines.at(i), int(i + 1)));
            ++i;
        }
    }
    for (; i < n; ++i)
        rows.append(removed(oldLines.at(i), int(i + 1)));
    for (; j < m; ++j)
        rows.append(added(newLines.at(j), int(j + 1)));
    return rows;
}

CodeDiffModel::CodeDiffModel(QObject *parent)
    : QAbstractListModel(parent)
{
    rebuild();
}

void CodeDiffModel::setBefore(const QString &before)
{
    if (before == m_before)
        return;
    m_before = before;
    // Sent before the diff runs: a listener here still reads the old rows and counts, and has to
    // wait for `diffChanged`.
    Q_EMIT beforeChanged();
    rebuild();
}

void CodeDiffModel::setAfter(const QString &after)
{
    if (after == m_after)
        return;
    m_after = after;
    Q_EMIT afterChanged();
    rebuild();
}

void CodeDiffModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void CodeDiffModel::rebuild()
{
    beginResetModel();
    m_lines = buildLineDiff(m_before, m_after);
    // Counted before the reset ends, so a view that reads again then finds rows and counts that
    // agree.
    m_added = 0;
    m_removed = 0;
    for (const CodeDiffLine &line : std::as_const(m_lines)) {
        m_added += line.kind == u"add" ? 1 : 0;
        m_removed += line.kind == u"remove" ? 1 : 0;
    }
    endResetModel();
    Q_EMIT diffChanged();
}

int CodeDiffModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant CodeDiffModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CodeDiffLine &line = m_lines.at(index.row());
    switch (role) {
    case KindRole:
        return line.kind;
    case Qt::DisplayRole:
    case TextRole:
        return line.text;
    case OldLineRole:
        // A side without a line number answers an invalid QVariant, not 0.
        return line.oldLine ? QVariant(*line.oldLine) : QVariant();
    case NewLineRole:
        return line.newLine ? QVariant(*line.newLine) : QVariant();
    case MarkerRole:
        return line.kind == u"add"   ? QStringLiteral("+")
            : line.kind == u"remove" ? QStringLiteral("\u2212")
                                     : QStringLiteral(" ");
    default:
        return {};
    }
}

QHash<int, QByteArray> CodeDiffModel::roleNames() const
{
    return {{KindRole, "kind"},
            {TextRole, "text"},
            {OldLineRole, "oldLine"},
            {NewLineRole, "newLine"},
            {MarkerRole, "marker"}};
}

} // namespace bm

#include "moc_code_diff.cpp"
