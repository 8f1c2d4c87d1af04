/*
 * Turns the router's flat stack of pages into list rows that can outlive their router entry while
 * a transition runs. Each change of the router goes through sync, which groups the entries into
 * layers, keeps the layers that still match from the bottom up, starts the others leaving and
 * appends what is new. Timers then settle or remove a layer, and they find it by key because rows
 * shift in the meantime. A shell layer owns a second model of the same class, fed through the same
 * sync. After each step the covered flags are worked out again from the phases.
 */
#include "shell/page_stack.h"

#include "services/route_table.h"

#include "utils/clock.h"
#include "utils/qml_components.h"

#include <QDebug>
#include <QFile>

namespace bm {

PageStackModel::PageStackModel(bool groupShell, QObject *parent)
    : QAbstractListModel(parent)
    , m_groupShell(groupShell)
{
}

PageStackModel::~PageStackModel() = default;

int PageStackModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_layers.size());
}

QVariant PageStackModel::data(const QModelIndex &index, int role) const
{
    // Refuses an index that is out of range or has a parent, so the row lookup below can't go past
    // the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Layer &layer = m_layers.at(index.row());
    // A shell layer has no single page; its pages are read through the nested model, so this map,
    // the source and the properties stay empty for it.
    const QVariantMap page = layer.shell || layer.entries.isEmpty() ? QVariantMap() : layer.entries.last().toVariant();
    switch (role) {
    case KeyRole:
        return layer.key;
    case ShellRole:
        return layer.shell;
    case PageRole:
        return page;
    case PagesRole:
        return QVariant::fromValue<QObject *>(layer.nested.data());
    case PhaseRole:
        return int(layer.phase);
    case CoveredRole:
        return layer.covered;
    case TransitionRole:
        return layer.transitionMs;
    case SourceRole:
        return layer.shell ? QString() : sourceFor(page.value(QStringLiteral("component")).toString());
    case PropertiesRole:
        return layer.shell ? QVariantMap() : propertiesFor(page);
    case PoppedRole:
        return layer.popped;
    default:
        return {};
    }
}

QHash<int, QByteArray> PageStackModel::roleNames() const
{
    return {{KeyRole, "layerKey"},
            {ShellRole, "shell"},
            {PageRole, "page"},
            {PagesRole, "pages"},
            {PhaseRole, "phase"},
            {CoveredRole, "covered"},
            {TransitionRole, "transitionMs"},
            {SourceRole, "source"},
            {PropertiesRole, "properties"},
            {PoppedRole, "popped"}};
}

QString PageStackModel::sourceFor(const QString &component)
{
    // An empty name and a screen listed as not built go to the placeholder without a warning; only
    // a name that resolves to no file is logged.
    if (!component.isEmpty() && !isScreenNotBuilt(component)) {
        const QString url = qmlComponentUrl(component);
        if (!url.isEmpty())
            return url;
        // The route table test catches this; a user still gets a page.
        qWarning().noquote() << QStringLiteral("No screen named %1").arg(component);
    }
    return qmlComponentUrl(QStringLiteral("PlaceholderScreen"));
}

QVariantMap PageStackModel::propertiesFor(const QVariantMap &page)
{
    const QString component = page.value(QStringLiteral("component")).toString();
    const QVariantMap args = page.value(QStringLiteral("args")).toMap();
    // Tests the resolved file rather than the name, so each case in which sourceFor falls back
    // gets the placeholder's two properties instead of the page's bare arguments.
    if (sourceFor(component).endsWith(QLatin1String("/PlaceholderScreen.qml")))
        return {{QStringLiteral("screenName"), component}, {QStringLiteral("args"), args}};
    return args;
}

void PageStackModel::follow(AppRouter *router)
{
    // The signal reports later changes only, hence the direct sync after it for the stack as it
    // stands now.
    connect(router, &AppRouter::changed, this, [this, router] { sync(router->stack()); });
    sync(router->stack());
}

// Merges only neighbours: shell A, shell B, page C gives two layers, {A, B} and {C}, while shell
// A, page C, shell B gives three. Each group starts with one entry, so its entries.last() is
// valid.
QList<PageStackModel::Wanted> PageStackModel::group(const QList<RouteEntry> &stack) const
{
    QList<Wanted> out;
    for (const RouteEntry &entry : stack) {
        const bool shell = m_groupShell && entry.shell;
        if (shell && !out.isEmpty() && out.last().shell)
            out.last().entries.append(entry);
        else
            out.append({shell, {entry}});
    }
    return out;
}

bool PageStackModel::sameLayer(const Layer &have, const Wanted &want)
{
    if (have.shell != want.shell)
        return false;
    // The scaffold stays while its inner pages change; any other page is
    // the same layer only for the same router entry.
    return have.shell || have.entries.last().id == want.entries.last().id;
}

// Returns -1 once the layer is gone, which callers must allow for, since a key can outlast its
// row.
int PageStackModel::rowOf(quint64 key) const
{
    for (int i = 0; i < m_layers.size(); ++i) {
        if (m_layers.at(i).key == key)
            return i;
    }
    return -1;
}

void PageStackModel::sync(const QList<RouteEntry> &stack)
{
    const QList<Wanted> wanted = group(stack);

    // Live layers (not on their way out), by row.
    QList<int> live;
    // Leaving layers take no part in the matching, so a page on its way out is never revived; a
    // matching entry gets a new layer with a new key. The list holds row numbers, which stay valid
    // only while no row is removed.
    for (int i = 0; i < m_layers.size(); ++i) {
        if (m_layers.at(i).phase != Leaving)
            live.append(i);
    }

    // Layers kept: the common beginning of what is shown and what is wanted.
    qsizetype kept = 0;
    // With the shell and page X shown, wanting the shell and page Y keeps one layer: X is replaced
    // and Y arrives. Wanting the shell alone also keeps one, but nothing arrives, so X is popped.
    while (kept < live.size() && kept < wanted.size() && sameLayer(m_layers.at(live.at(kept)), wanted.at(kept)))
        ++kept;

    for (qsizetype i = 0; i < kept; ++i) {
        Layer &layer = m_layers[live.at(i)];
        layer.entries = wanted.at(i).entries;
        // The scaffold's layer stays as it is; the change of its inner page happens in the nested
        // model, with transitions of its own.
        if (layer.nested)
            layer.nested->sync(layer.entries);
    }

    const bool arriving = kept < wanted.size();
    // The navigator's first page shows without a transition.
    const bool first = m_layers.isEmpty();
    const qint64 enterMs = !arriving || first ? 0 : (wanted.last().shell ? kShellEnterMs : kPageTransitionMs);
    // Keys are collected and removed after the loops, because taking a row out here would shift
    // the row numbers held in live.
    QList<quint64> removeNow;
    for (qsizetype i = kept; i < live.size(); ++i) {
        Layer &layer = m_layers[live.at(i)];
        // Replaced: it stays beneath the arriving page until that has
        // entered. Popped: it leaves with its own reverse transition.
        const qint64 ms = arriving ? enterMs : (layer.shell ? kShellLeaveMs : kPageTransitionMs);
        layer.popped = !arriving;
        // Reached with 0 only when a shell layer is popped: an arriving page above existing layers
        // has 300 or 680 ms, and a popped page has 300.
        if (ms <= 0)
            removeNow.append(layer.key);
        else
            startPhase(layer, Leaving, ms);
    }

    if (arriving) {
        // New rows go above everything, leaving layers included, so a replaced page stays beneath
        // the one that covers it.
        const int row = int(m_layers.size());
        beginInsertRows({}, row, row + int(wanted.size() - kept) - 1);
        for (qsizetype i = kept; i < wanted.size(); ++i) {
            Layer layer;
            layer.key = m_nextKey++;
            layer.shell = wanted.at(i).shell;
            layer.entries = wanted.at(i).entries;
            if (layer.shell) {
                // Made with grouping off, so the shell's pages become one layer each. It starts
                // empty, so its first pages appear without a transition.
                layer.nested = new PageStackModel(false, this);
                layer.nested->sync(layer.entries);
            }
            m_layers.append(layer);
            // Only the topmost new layer enters; those below it start as Shown. The phase is
            // started on the copy in the list, since a timer set on the local one before the
            // append would be easy to lose track of.
            if (i == wanted.size() - 1)
                startPhase(m_layers.last(), Entering, enterMs);
        }
        endInsertRows();
        Q_EMIT countChanged();
    }

    for (quint64 key : std::as_const(removeNow))
        removeKey(key);
    if (!m_layers.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_layers.size()) - 1), {PhaseRole, TransitionRole, PoppedRole});
    refreshCovered();
    emitTopPath();
}

void PageStackModel::startPhase(Layer &layer, Phase phase, qint64 ms)
{
    // Drops the timer of the phase before, so a page popped halfway through its entrance isn't set
    // to Shown later by the old timeout.
    delete layer.timer;
    layer.timer = nullptr;
    layer.phase = phase;
    layer.transitionMs = ms;
    if (phase == Shown)
        return;
    // An entrance of no length settles at once without a timer. A leaving layer of no length is
    // removed by sync and doesn't come here.
    if (ms <= 0 && phase == Entering) {
        layer.phase = Shown;
        return;
    }
    layer.timer = Clock::instance().createTimer(this);
    layer.timer->setSingleShot(true);
    // Captures the key, not the layer or its row: the list may move or drop the layer before the
    // timeout.
    const quint64 key = layer.key;
    connect(layer.timer, &Timer::timeout, this, [this, key] { phaseEnded(key); });
    layer.timer->start(ms);
}

void PageStackModel::phaseEnded(quint64 key)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    Layer &layer = m_layers[row];
    if (layer.timer) {
        // This runs inside the timer's own timeout signal, so the timer is deleted later rather
        // than here. Clearing the pointer also keeps removeKey from deleting it directly.
        layer.timer->deleteLater();
        layer.timer = nullptr;
    }
    if (layer.phase == Leaving) {
        removeKey(key);
    } else {
        layer.phase = Shown;
        layer.transitionMs = 0;
        Q_EMIT dataChanged(index(row), index(row), {PhaseRole, TransitionRole});
    }
    refreshCovered();
}

void PageStackModel::removeKey(quint64 key)
{
    const int row = rowOf(key);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    Layer layer = m_layers.takeAt(row);
    endRemoveRows();
    delete layer.timer;
    // The nested model is a child of this one and would otherwise live as long as it does. It is
    // released later, after views have handled the removed row.
    if (layer.nested)
        layer.nested->deleteLater();
    Q_EMIT countChanged();
}

// Walks from the top down; only a Shown layer hides what is beneath it. While C enters above a
// leaving B and a shown A, none is covered; once C settles, A is. When a page is popped, the layer
// below is uncovered at once, so it can be seen during the reverse transition.
void PageStackModel::refreshCovered()
{
    bool hidden = false;
    for (int i = int(m_layers.size()) - 1; i >= 0; --i) {
        Layer &layer = m_layers[i];
        if (layer.covered != hidden) {
            layer.covered = hidden;
            Q_EMIT dataChanged(index(i), index(i), {CoveredRole});
        }
        if (layer.phase == Shown)
            hidden = true;
    }
}

QString PageStackModel::topPath() const
{
    return m_topPath;
}

void PageStackModel::emitTopPath()
{
    QString path;
    bool shell = false;
    for (auto it = m_layers.crbegin(); it != m_layers.crend(); ++it) {
        // Skips leaving layers, so the path changes when a pop begins and not when its transition
        // ends.
        if (it->phase != Leaving && !it->entries.isEmpty()) {
            path = it->entries.last().state.matchedLocation;
            shell = it->entries.last().shell;
            break;
        }
    }
    if (path == m_topPath && shell == m_topIsShell)
        return;
    m_topPath = path;
    m_topIsShell = shell;
    Q_EMIT topPathChanged();
}

bool PageStackModel::isDarkPage(const QString &path)
{
    return path == QLatin1String("/courses/video-player");
}

QStringList PageStackModel::describe() const
{
    // Indexed by the phase's value, so the order must match the Phase enum.
    static const char *phases[] = {"entering", "shown", "leaving"};
    QStringList out;
    for (const Layer &layer : m_layers) {
        const QString what = layer.shell
            ? QStringLiteral("shell")
            : layer.entries.last().toVariant().value(QStringLiteral("component")).toString();
        out.append(QStringLiteral("%1:%2").arg(what, QLatin1String(phases[layer.phase])));
    }
    return out;
}

// Gives null for a row out of range and for a layer that is not the shell.
PageStackModel *PageStackModel::nestedAt(int row) const
{
    return row >= 0 && row < m_layers.size() ? m_layers.at(row).nested.data() : nullptr;
}

} // namespace bm

#include "moc_page_stack.cpp"
