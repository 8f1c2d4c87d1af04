/*
 * Runs the catalogue search behind a sheet and hands the choice back through SheetRequest::close.
 * A keystroke goes through setQuery, which restarts the debounce timer; its timeout calls
 * search(), while start() searches at once. Answers fill the results, the message and the source
 * line, and a ticket from m_searches decides whether an answer still counts. Closing by choose()
 * or chooseTyped() stops the timer first, so no pending search starts afterwards.
 */
#include "widgets/goal_form_sheet/catalog_search_state.h"

#include "api/agent_api.h"
#include "api/request_owner.h"
#include "providers/app_providers.h"
#include "utils/clock.h"
#include "utils/guard.h"

using namespace Qt::StringLiterals;

namespace bm {

// An empty year drops out together with its unit: year "2027" gives the source, a space and "2027
// 年", while "" goes straight from the source to the closing words.
QString catalogSourceLine(const QString &source, const QString &catalogYear)
{
    QString line = u"数据来源："_s + source;
    if (!catalogYear.isEmpty())
        line += u" "_s + catalogYear + u" 年"_s;
    return line + u"，以院校最新招生简章为准。"_s;
}

CatalogSearchState::CatalogSearchState(QObject *parent)
    : QObject(parent)
    , m_debounce(Clock::instance().createTimer(this))
{
    m_debounce->setSingleShot(true);
    connect(m_debounce, &Timer::timeout, this, [this] { search(); });
}

CatalogSearchState::~CatalogSearchState() = default;

void CatalogSearchState::setSheet(SheetRequest *sheet)
{
    m_sheet = sheet;
    Q_EMIT changed();
}

void CatalogSearchState::setQuery(const QString &query)
{
    // Writing back the same text must not restart the timer, or an unchanged field would delay its
    // own search.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
    m_debounce->start(debounceMs);
}

QVariantList CatalogSearchState::results() const
{
    QVariantList out;
    out.reserve(m_results.size());
    for (const CatalogItem &item : m_results)
        out.append(QVariant::fromValue(item));
    return out;
}

void CatalogSearchState::setResults(const QList<CatalogItem> &results)
{
    // An equal answer emits nothing, so the list keeps its rows.
    if (results == m_results)
        return;
    m_results = results;
    Q_EMIT resultsChanged();
}

QString CatalogSearchState::sourceLine() const
{
    return catalogSourceLine(m_source, m_catalogYear);
}

QString CatalogSearchState::manualLabel() const
{
    const QString typed = m_query.trimmed();
    return typed.isEmpty() ? u"输入名称后可手动填写"_s : u"找不到？手动使用「"_s + typed + u"」"_s;
}

// Empty parts leave no stray separator: code "10001", region "北京" and two empty fields give "10001
// · 北京", and without the code just "北京".
QString CatalogSearchState::subtitle(const CatalogItem &item)
{
    QStringList details;
    for (const QString &part : {item.region, item.degreeType, item.field}) {
        if (!part.isEmpty())
            details.append(part);
    }
    QStringList parts;
    if (!item.code.isEmpty())
        parts.append(item.code);
    if (!details.isEmpty())
        parts.append(details.join(u" · "_s));
    return parts.join(u" · "_s);
}

bool CatalogSearchState::isSelected(const CatalogItem &item) const
{
    return item.code == m_selectedCode;
}

void CatalogSearchState::start(const QString &firstQuery)
{
    // Sets the member directly, because setQuery would start the timer and ignore an unchanged
    // text.
    m_query = firstQuery;
    Q_EMIT changed();
    search();
}

// Only the newest search may change the results, the message and the busy
// ring; the shown results stay until it answers.
QCoro::Task<void> CatalogSearchState::search()
{
    // start() also calls this directly; a timer still running would send a second search.
    m_debounce->stop();
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    AgentApi &api = container->agentApiProvider().read();
    auto alive = guard(this);
    const quint64 ticket = m_searches.next();
    m_searching = true;
    Q_EMIT changed();
    const QString query = m_query.trimmed();
    try {
        // The search belongs to the sheet: it is aborted when the sheet goes.
        // Its answer is read on a worker, so a long one (thousands of
        // schools) does not hold up the frames while the user types.
        auto call = [&] {
            // The scope ends with the lambda, before the co_await, so it covers the making of this
            // call and nothing that runs while the coroutine is suspended.
            RequestOwnerScope owner(this);
            return whateverCode(m_listKey == "majors"_L1 ? api.graduateMajors(m_schoolCode, query)
                                                         : api.graduateSchools(query));
        }();
        ApiResponse<CatalogSearchAnswer> received = co_await std::move(call);
        // This object may be gone or a newer search begun during the wait; the newer one then owns
        // the busy state, so even m_searching is left alone.
        if (!alive || !m_searches.isLatest(ticket))
            co_return;
        const CatalogSearchAnswer answer = std::move(received.data).value_or(CatalogSearchAnswer{});
        setResults(answer.items);
        m_catalogYear = answer.catalogYear;
        // An answer that names no source keeps the previous one, whereas the year is replaced even
        // by an empty one.
        if (answer.source)
            m_source = *answer.source;
        // Unavailability is tested first, since such an answer may also be empty and would
        // otherwise read as "no match".
        if (answer.unavailable)
            m_message = answer.message.value_or(u"研招网暂时不可用"_s) + u"，可用底部按钮手动输入"_s;
        else if (m_results.isEmpty())
            m_message = u"没有找到匹配项，可手动输入"_s;
        else
            m_message.reset();
    } catch (const std::exception &e) {
        // The failure of an overtaken search must not wipe the newer one's results.
        if (!alive || !m_searches.isLatest(ticket))
            co_return;
        setResults({});
        m_message = AgentApi::errorMessage(e, u"搜索失败"_s) + u"，可手动输入"_s;
    }
    m_searching = false;
    Q_EMIT changed();
}

void CatalogSearchState::choose(int index)
{
    if (index < 0 || index >= m_results.size() || !m_sheet)
        return;
    const CatalogItem &item = m_results.at(index);
    // The choice carries just code, name and discipline; the fields shown in the subtitle stay
    // behind.
    CatalogItem choice;
    choice.code = item.code;
    choice.name = item.name;
    choice.discipline = item.discipline;
    m_debounce->stop();
    m_sheet->close(QVariant::fromValue(choice));
}

void CatalogSearchState::chooseTyped()
{
    const QString typed = m_query.trimmed();
    if (typed.isEmpty() || !m_sheet)
        return;
    // The code stays empty, which tells the goal form that the name is not from the catalogue.
    CatalogItem choice;
    choice.name = typed;
    m_debounce->stop();
    m_sheet->close(QVariant::fromValue(choice));
}

} // namespace bm

#include "moc_catalog_search_state.cpp"
