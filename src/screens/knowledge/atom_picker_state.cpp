/*
 * Loads the subjects and their points for the knowledge-point picker and flattens the points into
 * one list of headings and rows. start() runs loadSubjects(), which selects the first subject and
 * goes on to loadLines(); selectSubject() enters at loadLines() directly. Each load suspends at
 * its co_await and then checks that the picker still exists before touching a member. A failed
 * request ends as an empty list, with no error signal. The choice leaves through answered().
 */
#include "screens/knowledge/atom_picker_state.h"

#include "api/agent_api.h"
#include "api/notebook_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "utils/guard.h"
#include "utils/ordered_grouping.h"

#include <stdexcept>

namespace bm {

int AtomRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant AtomRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IsHeadingRole:
        return row.heading;
    case TextRole:
        return row.text;
    case PointRole:
        return row.point;
    case CurrentRole:
        return row.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> AtomRowListModel::roleNames() const
{
    return {{IsHeadingRole, "isHeading"}, {TextRole, "text"}, {PointRole, "point"}, {CurrentRole, "current"}};
}

// Rebuilds all rows inside one model reset. Each row keeps its point's index in `points`, because
// grouping moves points away from list order: chapters A, B, A give heading A, points 0 and 2,
// heading B, point 1, so five rows.
void AtomRowListModel::setPoints(const QList<CurriculumPoint> &points, std::optional<qint64> currentId)
{
    QList<int> indices;
    for (int i = 0; i < points.size(); ++i)
        indices.append(i);
    const auto groups = orderedGrouping(indices, [&](int i) { return points.at(i).chapter; });
    const int before = count();
    beginResetModel();
    m_rows.clear();
    for (const auto &group : groups) {
        m_rows.append({true, group.key, -1, false});
        for (int i : group.items) {
            const CurriculumPoint &p = points.at(i);
            // Both ids must be present to match; otherwise a point without an id would count as
            // current whenever the editor has none.
            m_rows.append({false, p.title, i, currentId && p.id && *p.id == *currentId});
        }
    }
    endResetModel();
    // Sent after the reset has ended, so a listener reads the finished rows.
    if (before != count())
        Q_EMIT countChanged();
}

AtomPickerState::AtomPickerState(std::optional<qint64> currentAtomId, QObject *parent)
    : QObject(parent)
    , m_current(currentAtomId)
{
}

void AtomPickerState::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void AtomPickerState::start()
{
    if (m_started)
        return;
    m_started = true;
    loadSubjects();
}

// m_loading starts out true, so the paths that stop before loadLines() must clear it themselves.
QCoro::Task<void> AtomPickerState::loadSubjects()
{
    auto alive = guard(this);
    QStringList subjects;
    try {
        ProviderContainer *container = ProviderContainer::instance();
        if (!container)
            throw std::runtime_error("no endpoint");
        // The answer's code is not looked at.
        auto call = whateverCode(container->agentApiProvider().read().curriculumSubjects());
        const ApiResponse<QStringList> answer = co_await std::move(call);
        subjects = answer.data.value_or(QStringList());
    } catch (const std::exception &) {
        if (alive)
            setLoading(false);
        co_return;
    }
    if (!alive)
        co_return;
    m_subjects = subjects;
    if (m_subjects.isEmpty()) {
        Q_EMIT subjectsChanged();
        setLoading(false);
        co_return;
    }
    m_selected = m_subjects.first();
    Q_EMIT subjectsChanged();
    co_await loadLines();
}

// A failed request gives an empty point list, which replaces the previous subject's points.
QCoro::Task<void> AtomPickerState::loadLines()
{
    if (!m_selected)
        co_return;
    auto alive = guard(this);
    setLoading(true);
    QList<CurriculumPoint> points;
    try {
        if (!ProviderContainer::instance())
            throw std::runtime_error("no endpoint");
        auto call = whateverCode(NotebookApi().curriculumPoints(*m_selected));
        const ApiResponse<QList<CurriculumPoint>> answer = co_await std::move(call);
        points = answer.data.value_or(QList<CurriculumPoint>());
    } catch (const std::exception &) {
        points.clear();
    }
    if (!alive)
        co_return;
    // The rows hold indices into m_points, so both are replaced together, with no suspension in
    // between.
    m_points = points;
    m_rows.setPoints(m_points, m_current);
    Q_EMIT pointsChanged();
    setLoading(false);
}

void AtomPickerState::selectSubject(const QString &subject)
{
    Haptics::instance().selectionClick();
    m_selected = subject;
    Q_EMIT subjectsChanged();
    loadLines();
}

QString AtomPickerState::labelOf(const CurriculumPoint &point) const
{
    return point.subject.value_or(m_selected.value_or(QString())) + QStringLiteral("·") + point.title;
}

// `point` is the row's PointRole value, not its row number; a heading's -1 is turned away here. A
// point without an id answers with a null id but still with its label.
void AtomPickerState::choosePoint(int point)
{
    if (point < 0 || point >= m_points.size())
        return;
    Haptics::instance().lightImpact();
    const CurriculumPoint &p = m_points.at(point);
    Q_EMIT answered(p.id ? QVariant(*p.id) : QVariant(), labelOf(p));
}

void AtomPickerState::unlink()
{
    Q_EMIT answered(QVariant(), QVariant());
}

} // namespace bm

#include "moc_atom_picker_state.cpp"
