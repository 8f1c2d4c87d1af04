/*
 * Turns the shared shell sources into the texts, badge and avatar of the desktop sidebar. The
 * getters compute their values afresh from the sources at each call, and one changed signal, fed
 * by three source signals, makes QML read them again. The static helpers do the formatting, so
 * they work on plain values without a sidebar object.
 */
#include "shell/desktop_sidebar.h"

#include "api/api_client.h"
#include "design/design_system.h"
#include "utils/variant_number.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace bm {

DesktopSidebarState::DesktopSidebarState(QObject *parent)
    : DesktopSidebarState(&ShellSources::instance(), parent)
{
}

DesktopSidebarState::DesktopSidebarState(ShellSources *sources, QObject *parent)
    : QObject(parent)
    , m_sources(sources)
{
    connect(sources, &ShellSources::badgesChanged, this, &DesktopSidebarState::changed);
    connect(sources, &ShellSources::userChanged, this, &DesktopSidebarState::changed);
    connect(sources, &ShellSources::weeklyTrendChanged, this, &DesktopSidebarState::changed);
    // Paired with endWatch() in the destructor, which is skipped if the sources were destroyed
    // first.
    sources->beginWatch();
}

DesktopSidebarState::~DesktopSidebarState()
{
    if (m_sources)
        m_sources->endWatch();
}

int DesktopSidebarState::communityBadge() const
{
    const qint64 total = m_sources ? m_sources->unreadTotal() : 0;
    // Clamped before narrowing: a total of 3,000,000,000 shows as 2,147,483,647 instead of
    // wrapping, and a negative one as 0.
    return int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max()));
}

QString DesktopSidebarState::weeklyHours() const
{
    return weeklyHoursText(m_sources ? m_sources->weeklyTrend() : QList<TrendDay>());
}

QString DesktopSidebarState::nameLine() const
{
    return nameLineFor(m_sources ? m_sources->user() : ShellSources::User());
}

QString DesktopSidebarState::uidLine() const
{
    return uidLineFor(m_sources ? m_sources->user() : ShellSources::User());
}

QString DesktopSidebarState::avatarInitial() const
{
    return initialFor(m_sources ? m_sources->user().nickname : std::nullopt);
}

QString DesktopSidebarState::avatarSource() const
{
    if (!m_sources)
        return {};
    // An empty address must stay empty, since that is what selects the letter avatar; it is
    // therefore never passed to resolveUrl().
    const QString url = m_sources->user().avatarUrl.value_or(QString());
    return url.isEmpty() ? QString() : ApiClient::resolveUrl(url);
}

QVariantList DesktopSidebarState::composeShadows() const
{
    QColor colour = QColor::fromRgba(0xFF6B7FD7);
    colour.setAlpha(qRound(255 * 0.35));
    return {QVariant::fromValue(BoxShadow{colour, 0, 4, 12, 0})};
}

QString DesktopSidebarState::weeklyHoursText(const QList<TrendDay> &days)
{
    double minutes = 0;
    for (const TrendDay &day : days)
        minutes += day.studyMinutes.value_or(0);
    // Minutes are summed first and rounded once: 50 and 45 give 95 / 60 = 1.58, shown as "1.6 小时".
    // No days give "0.0 小时".
    return QString::number(minutes / 60.0, 'f', 1) + QStringLiteral(" 小时");
}

QString DesktopSidebarState::nameLineFor(const ShellSources::User &user)
{
    if (!user.present || !user.nickname)
        return QString::fromUtf8(kFallbackName);
    return *user.nickname;
}

QString DesktopSidebarState::uidLineFor(const ShellSources::User &user)
{
    if (!user.present || !user.uid)
        return QString::fromUtf8(kFallbackName);
    return QStringLiteral("UID ") + *user.uid;
}

QString DesktopSidebarState::initialFor(const std::optional<QString> &nickname)
{
    if (!nickname || nickname->isEmpty())
        return QStringLiteral("B");
    // One visible character can span several UTF-16 units, such as an emoji or a letter with a
    // combining accent; cutting at the grapheme boundary keeps it whole.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, *nickname);
    const qsizetype end = graphemes.toNextBoundary();
    return nickname->left(end > 0 ? end : 1);
}

} // namespace bm

#include "moc_desktop_sidebar.cpp"
