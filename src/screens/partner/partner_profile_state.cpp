/*
 * Loads one buddy's profile for a page and carries out its two changes, saving a remark and
 * deleting the buddy. The route's arguments are set first; completion of the component then starts
 * the first load. The getters work out their texts from the stored profile, or from the arguments
 * where it has nothing, and notify through one shared signal, so a step that alters state must
 * emit it. The requests are coroutines, and after a wait they check that the page still exists
 * before they touch it.
 */
#include "screens/partner/partner_profile_state.h"

#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "utils/iso_date_time.h"
#include "widgets/ios_helpers.h"

using namespace Qt::StringLiterals;

namespace bm {

namespace {

const QString kFallbackName = u"搭子"_s;

bool filled(const std::optional<QString> &v)
{
    return v && !v->isEmpty();
}

} // namespace

PartnerProfileScreenState::PartnerProfileScreenState(QObject *parent)
    : QObject(parent)
{
    // The name, avatar and UID getters fall back to the arguments but notify through `changed`.
    // Without this link their bindings would keep the old text when an argument arrives.
    connect(this, &PartnerProfileScreenState::argsChanged, this, &PartnerProfileScreenState::changed);
}

void PartnerProfileScreenState::setPartnerIdValue(double id)
{
    if (qint64(id) == m_partnerId)
        return;
    // Only stored here. load reads the id when it runs, so it has to be set before the component
    // completes.
    m_partnerId = qint64(id);
    Q_EMIT argsChanged();
}

std::optional<QString> PartnerProfileScreenState::textOf(const QVariant &v)
{
    // Both undefined and null from QML count as not given; an empty string counts as given.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Takes the remark, then the profile's nickname, then the route's nickname, then the fixed
// fallback. An empty remark counts as none: remark "" with nickname "小明" gives "小明".
QString PartnerProfileScreenState::displayName() const
{
    if (m_profile && filled(m_profile->remark))
        return *m_profile->remark;
    return realNickname();
}

QString PartnerProfileScreenState::realNickname() const
{
    if (m_profile && m_profile->nickname)
        return *m_profile->nickname;
    return textOf(m_nickname).value_or(kFallbackName);
}

QVariant PartnerProfileScreenState::avatar() const
{
    if (m_profile && m_profile->avatarUrl)
        return *m_profile->avatarUrl;
    if (const auto given = textOf(m_avatarUrl))
        return *given;
    return {};
}

QString PartnerProfileScreenState::uidLine() const
{
    if (m_profile && m_profile->uid)
        return u"UID: "_s + *m_profile->uid;
    return u"UID: "_s + textOf(m_uid).value_or(u"-"_s);
}

QString PartnerProfileScreenState::studyGoal() const
{
    return m_profile ? m_profile->studyGoal.value_or(QString()) : QString();
}

QString PartnerProfileScreenState::remarkPreview() const
{
    return m_profile && filled(m_profile->remark) ? *m_profile->remark : QString();
}

QString PartnerProfileScreenState::friendSinceText() const
{
    return m_profile ? friendSinceOf(m_profile->friendSince) : QString();
}

QString PartnerProfileScreenState::remarkDraft() const
{
    return m_profile ? m_profile->remark.value_or(QString()) : QString();
}

QString PartnerProfileScreenState::friendSinceOf(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    const std::optional<QDateTime> parsed = parseIsoDateTime(*text);
    if (!parsed)
        return {};
    const QDate day = utcOrWrittenDate(*parsed);
    return u"%1年%2月%3日"_s.arg(day.year()).arg(day.month()).arg(day.day());
}

void PartnerProfileScreenState::start()
{
    // Allows one automatic load; a later reload calls load directly.
    if (m_started)
        return;
    m_started = true;
    load();
}

// An answer replaces the profile even when it carries none, while a thrown error keeps the one
// already there. Both ends clear m_loading and nothing raises it again, so the reload after a
// saved remark does not put the page back into its loading state.
QCoro::Task<> PartnerProfileScreenState::load()
{
    auto alive = guard(this);
    try {
        // The code is not looked at: a refusal leaves no profile.
        auto call = whateverCode(m_api.getProfile(m_partnerId));
        const ApiResponse<PartnerProfile> answer = co_await std::move(call);
        if (!alive)
            co_return;
        m_profile = answer.data;
    } catch (const std::exception &) {
        if (!alive)
            co_return;
    }
    m_loading = false;
    Q_EMIT changed();
}

void PartnerProfileScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->pop();
}

void PartnerProfileScreenState::showManageSheet()
{
    Haptics::instance().mediumImpact();
    // The sheet's callbacks may run after the page is gone; the pointer is null by then and the
    // choice does nothing.
    const QPointer<PartnerProfileScreenState> self(this);
    QList<ActionSheetItem> items{
        ActionSheetItem{u"修改备注"_s,
                        [self] {
                            if (self)
                                self->editRemark();
                        },
                        false},
        ActionSheetItem{u"删除好友"_s,
                        [self] {
                            if (self)
                                self->confirmDelete();
                        },
                        true},
    };
    IOSDialog::actionSheet(std::move(items));
}

void PartnerProfileScreenState::editRemark()
{
    if (m_remarkDialogOpen)
        return;
    m_remarkDialogOpen = true;
    Q_EMIT changed();
}

void PartnerProfileScreenState::cancelRemark()
{
    if (!m_remarkDialogOpen)
        return;
    m_remarkDialogOpen = false;
    Q_EMIT changed();
}

void PartnerProfileScreenState::saveRemark(const QString &text)
{
    if (!m_remarkDialogOpen)
        return;
    // Lowered before the request starts, so a second press returns at the check above.
    m_remarkDialogOpen = false;
    Q_EMIT changed();
    // Cut first and trimmed after, so leading spaces count toward the 20: three spaces and 20
    // letters are cut to three spaces and 17 letters, and 17 letters are sent.
    runSaveRemark(text.left(remarkMaxLength).trimmed());
}

// Takes the remark by value, since the coroutine goes on after saveRemark has returned.
QCoro::Task<> PartnerProfileScreenState::runSaveRemark(QString remark)
{
    auto alive = guard(this);
    try {
        PartnerMeta meta;
        // An emptied remark is still set, as an empty string, which differs from leaving the field
        // out.
        meta.remark = remark;
        auto call = m_api.updatePartnerMeta(m_partnerId, meta);
        (void)co_await std::move(call);
        if (!alive)
            co_return;
    } catch (const ApiError &e) {
        // A refusal shows the server's own words; other failures get the fixed text.
        if (alive)
            IOSToast::show(this, e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"保存失败"_s);
        co_return;
    } catch (const std::exception &) {
        if (alive)
            IOSToast::show(this, u"保存失败"_s);
        co_return;
    }
    Haptics::instance().lightImpact();
    // The save leaves m_profile as it was, so the new remark appears on the page only through this
    // reload.
    auto reload = load();
    co_await std::move(reload);
}

void PartnerProfileScreenState::confirmDelete()
{
    runDelete();
}

QCoro::Task<> PartnerProfileScreenState::runDelete()
{
    auto alive = guard(this);
    const QString message = u"删除后聊天记录与搭子关系将被移除，确定删除 "_s + displayName() + u" 吗？"_s;
    auto asking = IOSDialog::confirm(u"删除好友"_s, message, u"确定"_s);
    const std::optional<bool> answer = co_await std::move(asking);
    // An empty answer counts as a no. m_deleting is checked after the wait, because another dialog
    // may have been confirmed in the meantime.
    if (!alive || answer != std::optional<bool>(true) || m_deleting)
        co_return;
    m_deleting = true;
    Q_EMIT changed();
    try {
        auto call = m_api.removePartner(m_partnerId);
        (void)co_await std::move(call);
        if (!alive)
            co_return;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        // Lowered on failure so the user can try again; after a success it stays up while the page
        // closes.
        m_deleting = false;
        Q_EMIT changed();
        IOSToast::show(this, e.kind() == ApiError::Kind::Refused ? e.serverMessage() : u"删除失败"_s);
        co_return;
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        m_deleting = false;
        Q_EMIT changed();
        IOSToast::show(this, u"删除失败"_s);
        co_return;
    }
    Haptics::instance().lightImpact();
    AppRouter *router = AppRouter::instance();
    if (!router || !router->canPop())
        co_return;
    // This page closes; so does the removed buddy's chat when it is the
    // page below, so the user lands where that chat was opened from.
    const QString chat = u"/partner-chat/"_s + QString::number(m_partnerId);
    const QList<RouteEntry> &stack = router->stack();
    // Decided before the pop, while this page is still on top and the chat would be second from
    // the end. The query is cut off before comparing: for buddy 42, "/partner-chat/42?a=1" matches
    // "/partner-chat/42".
    const bool chatBelow = stack.size() >= 2 && stack.at(stack.size() - 2).location.section(u'?', 0, 0) == chat;
    // From here on only local values are used, as the page may go away with the pop.
    router->pop();
    if (chatBelow && router->canPop())
        router->pop();
}

} // namespace bm

#include "moc_partner_profile_state.cpp"
