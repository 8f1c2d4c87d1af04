/*
 * Drives two sheets: one finds a user by UID and asks to become buddies, the other edits a buddy's
 * remark, group and pin. The functions at the end present them and pass in the home state and, for
 * the settings, the values to start from. Each controller keeps the input and a message to show,
 * uses a busy flag to hold back repeated requests, and closes its sheet on success. The coroutines
 * hold the home state weakly across their waits, because it may go away before they ask it to
 * reload.
 */
#include "screens/partner/partner_sheets.h"

#include "platform/haptics.h"
#include "utils/api_error.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Callers catch by reference, which keeps the thrown type, so the cast can tell a server's refusal
// from other errors. Only a refusal has its message shown; the rest get the fallback.
QString refusalOr(const std::exception &e, const QString &fallback)
{
    if (const auto *api = dynamic_cast<const ApiError *>(&e); api && api->kind() == ApiError::Kind::Refused)
        return api->serverMessage();
    return fallback;
}

} // namespace

PartnerFoundUser PartnerFoundUser::of(const PartnerSearchResult &r)
{
    PartnerFoundUser u;
    u.name = r.nickname.value_or(u"未命名"_s);
    u.uidLine = u"UID: "_s + r.uid;
    // Without an address the variant stays invalid, which QML sees as undefined and not as an
    // empty address.
    u.avatarUrl = r.avatarUrl ? QVariant(*r.avatarUrl) : QVariant();
    return u;
}

// ---- the add-buddy sheet ----

AddPartnerController::AddPartnerController(QObject *parent)
    : QObject(parent)
{
}

void AddPartnerController::setSheet(SheetRequest *sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

void AddPartnerController::setHome(PartnerHomeState *home)
{
    if (m_home == home)
        return;
    m_home = home;
    Q_EMIT homeChanged();
}

PartnerFoundUser AddPartnerController::found() const
{
    return m_found ? PartnerFoundUser::of(*m_found) : PartnerFoundUser{};
}

void AddPartnerController::setUidText(const QString &text)
{
    if (text == m_uidText)
        return;
    m_uidText = text;
    // The result and the message belong to the old text. If the result stayed, act would go on to
    // add the user found for the previous UID.
    m_found.reset();
    m_message.clear();
    Q_EMIT changed();
}

bool AddPartnerController::isValidUid(const QString &trimmed)
{
    // Expects text that is already trimmed, as a leading space fails the match. "1234567" passes,
    // "123456" and "12345678" do not, and full-width digits fail because the class lists only the
    // ASCII ones.
    static const QRegularExpression sevenDigits(u"^[0-9]{7}$"_s);
    return sevenDigits.match(trimmed).hasMatch();
}

// One action with two steps: it searches until a user is found, and then it sends the request to
// that user.
void AddPartnerController::act()
{
    if (m_found)
        confirm();
    else
        search();
}

void AddPartnerController::search()
{
    if (m_searching)
        return;
    const QString uid = m_uidText.trimmed();
    if (!isValidUid(uid)) {
        m_message = u"UID必须是7位数字"_s;
        Q_EMIT changed();
        return;
    }
    runSearch(uid);
}

QCoro::Task<> AddPartnerController::runSearch(QString uid)
{
    auto alive = guard(this);
    m_searching = true;
    m_message.clear();
    Q_EMIT changed();
    // The outcome is gathered in locals and published with one signal at the end, so bindings see
    // the flag, the result and the message change together.
    std::optional<PartnerSearchResult> found;
    QString message;
    try {
        auto call = m_api.searchByUid(uid);
        const ApiResponse<PartnerSearchResult> answer = co_await std::move(call);
        // The sheet may have closed during the wait; the outcome is then dropped, as there is
        // nowhere to show it.
        if (!alive || !sheetOpen())
            co_return;
        // An answer without data is not an exception: its message is shown in place of a user.
        if (answer.data)
            found = answer.data;
        else
            message = answer.message;
    } catch (const std::exception &e) {
        if (!alive || !sheetOpen())
            co_return;
        message = refusalOr(e, u"搜索失败，请重试"_s);
    }
    m_searching = false;
    m_found = found;
    m_message = message;
    Q_EMIT changed();
}

void AddPartnerController::confirm()
{
    // One request at a time, so repeated presses send it once.
    if (!m_found || m_adding)
        return;
    runConfirm(m_found->uid);
}

// The uid is a copy, because setUidText can reset m_found, and the string in it, while the request
// runs.
QCoro::Task<> AddPartnerController::runConfirm(QString uid)
{
    auto alive = guard(this);
    // A handle of its own, since the home is still needed after the sheet has closed and the
    // controller may be gone with it.
    const QPointer<PartnerHomeState> home = m_home;
    m_adding = true;
    Q_EMIT changed();
    try {
        auto call = m_api.addPartner(uid);
        const ApiResponse<PartnerAddResult> answer = co_await std::move(call);
        if (!alive || !sheetOpen())
            co_return;
        // An answer without data counts as a plain request that waits for the other side.
        const bool autoAccepted = answer.data && answer.data->autoAccepted;
        Haptics::instance().lightImpact();
        m_adding = false;
        m_sheet->close(QVariant());
        if (!home)
            co_return;
        // Only an immediate acceptance reloads the home's lists. The loads are not awaited, so the
        // toast does not wait for them.
        if (autoAccepted) {
            home->loadConversations(false);
            home->loadPendingRequests(false);
        }
        // Shown on the home because the sheet is closing; checked again because the two loads were
        // started in between.
        if (home)
            IOSToast::show(home, autoAccepted ? u"对方也想加你，已成为搭子"_s : u"申请已发送，等待对方确认"_s);
        co_return;
    } catch (const std::exception &e) {
        if (!alive || !sheetOpen())
            co_return;
        m_message = refusalOr(e, u"添加失败，请重试"_s);
    }
    // Only a failure gets here: the sheet stays open with the message, and the request can be sent
    // again.
    m_adding = false;
    Q_EMIT changed();
}

void AddPartnerController::cancel()
{
    if (m_sheet)
        m_sheet->close(QVariant());
}

// ---- the settings sheet ----

PartnerMetaController::PartnerMetaController(QObject *parent)
    : QObject(parent)
{
    // Copies the starting values over the edited ones on each setup change. The setup therefore
    // has to be complete before the user types, as a later change, including one of the partner
    // id, discards the edits.
    connect(this, &PartnerMetaController::setupChanged, this, [this] {
        m_remark = m_initialRemark;
        m_groupName = m_initialGroup;
        m_pinned = m_initialPinned;
        Q_EMIT changed();
    });
}

void PartnerMetaController::setSheet(SheetRequest *sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

void PartnerMetaController::setHome(PartnerHomeState *home)
{
    if (m_home == home)
        return;
    m_home = home;
    Q_EMIT homeChanged();
}

void PartnerMetaController::setPartnerIdValue(double id)
{
    if (qint64(id) == m_partnerId)
        return;
    m_partnerId = qint64(id);
    Q_EMIT setupChanged();
}

void PartnerMetaController::setRemark(const QString &text)
{
    if (text == m_remark)
        return;
    m_remark = text;
    Q_EMIT changed();
}

void PartnerMetaController::setGroupName(const QString &text)
{
    if (text == m_groupName)
        return;
    m_groupName = text;
    Q_EMIT changed();
}

void PartnerMetaController::setPinned(bool pinned)
{
    if (pinned == m_pinned)
        return;
    m_pinned = pinned;
    Q_EMIT changed();
}

PartnerMeta PartnerMetaController::metaToSend() const
{
    PartnerMeta meta;
    const QString remark = m_remark.trimmed();
    const QString group = m_groupName.trimmed();
    if (m_prefilled) {
        // The fields started from the stored values, so all three can be sent whole. A text the
        // user emptied goes out as an empty string.
        meta.remark = remark;
        meta.groupName = group;
        meta.isPinned = m_pinned;
        return meta;
    }
    // The stored values are unknown: send only what the user changed, so
    // nothing stored is blanked.
    if (remark != m_initialRemark.trimmed())
        meta.remark = remark;
    // Both sides are trimmed, so added spaces alone are no change. With blank starting values and
    // " 同学 " typed as the group, only the group "同学" is sent; the remark and the pin stay unset.
    if (group != m_initialGroup.trimmed())
        meta.groupName = group;
    if (m_pinned != m_initialPinned)
        meta.isPinned = m_pinned;
    return meta;
}

void PartnerMetaController::save()
{
    if (m_saving)
        return;
    runSave(metaToSend());
}

QCoro::Task<> PartnerMetaController::runSave(PartnerMeta meta)
{
    auto alive = guard(this);
    const QPointer<PartnerHomeState> home = m_home;
    m_saving = true;
    m_message.clear();
    Q_EMIT changed();
    // Lets the reload run outside the try, so an error there is not reported as a failed save.
    bool saved = false;
    try {
        auto call = m_api.updatePartnerMeta(m_partnerId, meta);
        (void)co_await std::move(call);
        saved = true;
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        if (e.kind() == ApiError::Kind::Refused) {
            // A refusal without words gets the fixed text, so the user does not face an empty
            // message.
            m_message = e.serverMessage().isEmpty() ? u"保存失败"_s : e.serverMessage();
        } else {
            Haptics::instance().heavyImpact();
            m_message = u"保存失败"_s;
        }
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        Haptics::instance().heavyImpact();
        m_message = u"保存失败"_s;
    }
    if (saved) {
        // The change is stored even if the controller went away meanwhile, so only the closing
        // depends on it and the home reloads either way. m_saving stays up, which keeps another
        // save from starting while the sheet closes.
        if (alive && m_sheet)
            m_sheet->close(QVariant());
        if (home) {
            auto reload = home->loadConversations(false);
            co_await std::move(reload);
            Haptics::instance().lightImpact();
        }
        co_return;
    }
    m_saving = false;
    Q_EMIT changed();
}

void PartnerMetaController::cancel()
{
    if (m_sheet)
        m_sheet->close(QVariant());
}

// ---- opening ----

QCoro::Task<> showAddPartnerSheet(PartnerHomeState *home)
{
    QVariantMap props{{u"home"_s, QVariant::fromValue(home)}};
    auto presenting = SheetHost::present(u"AddPartnerSheet"_s, std::move(props));
    (void)co_await std::move(presenting);
}

// Looks the buddy up first to fill the sheet. When the lookup fails or does not find the buddy,
// the sheet still opens, with blank values and `prefilled` false, so that metaToSend leaves out
// what the user did not change.
QCoro::Task<> showPartnerMetaSheet(PartnerHomeState *home, qint64 partnerId, QString title)
{
    // The home comes in as a raw pointer and may be destroyed during the request; this handle
    // tells, before the pointer is used again.
    const QPointer<PartnerHomeState> alive = home;
    Haptics::instance().selectionClick();
    std::optional<PartnerListItem> stored;
    try {
        PartnerApi api;
        auto call = api.getPartners(100);
        const ApiResponse<QList<PartnerListItem>> answer = co_await std::move(call);
        // Missing data is read as an empty list and ends like a buddy that was not found.
        for (const PartnerListItem &item : answer.data.value_or(QList<PartnerListItem>{})) {
            if (item.partnerId == partnerId) {
                stored = item;
                break;
            }
        }
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    QVariantMap props{{u"home"_s, QVariant::fromValue(home)},
                      {u"partnerId"_s, double(partnerId)},
                      {u"title"_s, title},
                      {u"prefilled"_s, stored.has_value()},
                      {u"initialRemark"_s, stored ? stored->remark.value_or(QString()) : QString()},
                      {u"initialGroup"_s, stored ? stored->groupName.value_or(QString()) : QString()},
                      {u"initialPinned"_s, stored && stored->isPinned}};
    auto presenting = SheetHost::present(u"PartnerMetaSheet"_s, std::move(props));
    (void)co_await std::move(presenting);
}

} // namespace bm

#include "moc_partner_sheets.cpp"
