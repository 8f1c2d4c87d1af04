/*
 * Turns the shared mastery summary into the texts, groups and phase that the mastery view shows.
 * The state watches the provider; each update() copies the current summary, rebuilds the groups
 * from its points and emits changed(). The other getters derive their values from that copy, while
 * phase() also asks the provider about errors and loading. Without a provider container the view
 * stays in the empty phase.
 */
#include "screens/knowledge/mastery_view.h"

#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/ordered_grouping.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

// A due point is labelled due even when it is also mastered. With a course C, 3 right, 1 wrong and
// an accuracy of 75, the line reads "C · 对 3 · 错 1 · 正确率 75%".
MasteryRow MasteryRow::from(const MasteryPoint &p)
{
    MasteryRow row;
    row.title = p.title;
    QStringList parts;
    if (!p.courseName.isEmpty())
        parts << p.courseName;
    parts << u"对 %1 · 错 %2"_s.arg(p.correct).arg(p.wrong);
    parts << u"正确率 %1%"_s.arg(p.accuracy);
    row.line = parts.join(u" · "_s);
    if (p.due) {
        row.label = u"待复习"_s;
        row.state = u"due"_s;
    } else if (p.mastered) {
        row.label = u"已掌握"_s;
        row.state = u"mastered"_s;
    } else {
        row.label = u"学习中"_s;
        row.state = u"learning"_s;
    }
    return row;
}

// Points without a course name share one group. Mastered and due are counted separately, so a
// point that is both adds to both texts although its row shows only the due label. dueText stays
// empty when nothing is due.
QList<MasteryGroup> MasteryGroup::groupsOf(const QList<MasteryPoint> &points)
{
    const auto grouped = orderedGrouping(
        points, [](const MasteryPoint &p) { return p.courseName.isEmpty() ? u"未关联课程"_s : p.courseName; });
    QList<MasteryGroup> out;
    for (const OrderedGroup<MasteryPoint> &g : grouped) {
        MasteryGroup group;
        group.title = g.key;
        const auto mastered =
            std::count_if(g.items.cbegin(), g.items.cend(), [](const MasteryPoint &p) { return p.mastered; });
        const auto due = std::count_if(g.items.cbegin(), g.items.cend(), [](const MasteryPoint &p) { return p.due; });
        group.masteredText = u"掌握 %1/%2"_s.arg(mastered).arg(g.items.size());
        if (due > 0)
            group.dueText = u"待复习 %1"_s.arg(due);
        for (const MasteryPoint &p : g.items)
            group.rows.append(QVariant::fromValue(MasteryRow::from(p)));
        out.append(group);
    }
    return out;
}

MasteryViewState::MasteryViewState(QObject *parent)
    : QObject(parent)
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        return;
    m_holder = container->masteryProvider();
    m_watch = m_holder->watch(this, [this] { update(); });
    // Fills the first values from whatever the provider already holds.
    update();
}

MasteryViewState::~MasteryViewState() = default;

void MasteryViewState::update()
{
    std::optional<MasterySummary> summary = m_holder ? m_holder->current() : std::nullopt;
    m_summary = summary;
    m_groups.clear();
    // With a total of 0 the groups stay empty, matching the empty phase.
    if (summary && summary->total != 0) {
        const QList<MasteryGroup> groups = MasteryGroup::groupsOf(summary->points);
        for (const MasteryGroup &g : groups)
            m_groups.append(QVariant::fromValue(g));
    }
    Q_EMIT changed();
}

QString MasteryViewState::phase() const
{
    if (!m_holder)
        return u"empty"_s;
    // The previous outcome stays on screen while a reload runs.
    if (m_holder->hasError() && !m_holder->loading())
        return u"error"_s;
    // With no summary, a reload after a failure keeps showing the error; loading appears only
    // while no error is held.
    if (!m_summary)
        return m_holder->hasError() ? u"error"_s : u"loading"_s;
    return m_summary->total == 0 ? u"empty"_s : u"data"_s;
}

QString MasteryViewState::summaryLine() const
{
    return m_summary ? u"已掌握 %1 / %2"_s.arg(m_summary->mastered).arg(m_summary->total) : QString();
}

QString MasteryViewState::dueText() const
{
    return m_summary && m_summary->dueReview > 0 ? u"待复习 %1"_s.arg(m_summary->dueReview) : QString();
}

// The share of mastered points, kept within 0 to 1: 3 of 12 gives 0.25. A total of 0 returns
// early, which avoids dividing by zero.
double MasteryViewState::ratioOf(const MasterySummary &s)
{
    if (s.total == 0)
        return 0.0;
    return std::clamp(double(s.mastered) / double(s.total), 0.0, 1.0);
}

double MasteryViewState::ratio() const
{
    return m_summary ? ratioOf(*m_summary) : 0.0;
}

void MasteryViewState::refresh()
{
    if (m_holder)
        m_holder->invalidate();
}

// With no page to pop back to, it goes to the home route, so the button still leads somewhere.
void MasteryViewState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(u"/home"_s);
}

} // namespace bm

#include "moc_mastery_view.cpp"
