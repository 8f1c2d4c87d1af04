#include "utils/storage_util.h"

#include "platform/token_vault.h"
#include "utils/preference_store.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace bm {

namespace {

const QString kIsLoggedIn = QStringLiteral("is_logged_in");
const QString kUserId = QStringLiteral("user_id");
const QString kUserRole = QStringLiteral("user_role");
const QString kUserUid = QStringLiteral("user_uid");
const QString kCetStage = QStringLiteral("cet_stage");
const QString kBackgroundUrl = QStringLiteral("background_url");
const QString kUsagePrefix = QStringLiteral("usage_v1:");
// The chat's per-account list of replies whose code was already handed to
// the workspace. It holds message ids only, and wiping it would offer an old
// reply's code again after the next sign-in.
const QString kDeliveredPrefix = QStringLiteral("chat_delivered_messages_v1:");

bool g_ready = false;
std::optional<QString> g_accessToken;
std::optional<QString> g_refreshToken;
// False while the refresh token is still only in the vault: it is needed
// only when the server refuses the access token, so it is read then, not at
// start. Every change of the token in memory bumps the generation, so a read
// that comes back after one does not overwrite it.
bool g_refreshLoaded = true;
quint64 g_refreshGeneration = 0;

void holdRefreshToken(std::optional<QString> token)
{
    g_refreshToken = std::move(token);
    g_refreshLoaded = true;
    ++g_refreshGeneration;
}

struct Listener {
    int id;
    StorageUtil::AccountListener call;
};
std::vector<Listener> g_listeners;
int g_nextListenerId = 1;

// Awaits every task, then raises the first failure among them.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr first;
    for (auto &task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

// Reads a token from the vault; an unreadable vault counts as no token.
QCoro::Task<std::optional<QString>> readVault(QString key)
{
    try {
        co_return co_await TokenVault::instance().read(key);
    } catch (const std::exception &) {
        qWarning("Session token could not be read from the protected store");
        co_return std::nullopt;
    }
}

// Moves a token that an older version kept in the preference file into the
// vault and removes the key. The vault is written first, so the token is
// never lost between the two.
QCoro::Task<std::optional<QString>> migrateLegacy(QString key, std::optional<QString> current)
{
    PreferenceStore &store = PreferenceStore::shared();
    if (!store.contains(key))
        co_return current;
    const std::optional<QString> legacy = store.getString(key);
    if (legacy) {
        current = *legacy;
        try {
            co_await TokenVault::instance().write(key, *legacy);
        } catch (const std::exception &) {
            qWarning("Session token could not be moved to the protected store; kept for this run only");
        }
    }
    co_await store.remove(key);
    co_return current;
}

} // namespace

const QString StorageUtil::kAccessTokenKey = QStringLiteral("access_token");
const QString StorageUtil::kRefreshTokenKey = QStringLiteral("refresh_token");

std::function<void(const std::optional<QString> &)> StorageUtil::onAccountChanged;

PreferenceStore &StorageUtil::prefs()
{
    return PreferenceStore::shared();
}

int StorageUtil::addAccountListener(AccountListener listener)
{
    const int id = g_nextListenerId++;
    g_listeners.push_back({id, std::move(listener)});
    return id;
}

void StorageUtil::removeAccountListener(int id)
{
    std::erase_if(g_listeners, [id](const Listener &l) { return l.id == id; });
}

void StorageUtil::tellAccount(const std::optional<QString> &account)
{
    if (onAccountChanged)
        onAccountChanged(account);
    // A listener may add or remove listeners while it is told: walk a copy.
    const std::vector<Listener> listeners = g_listeners;
    for (const Listener &listener : listeners) {
        const bool stillThere =
            std::any_of(g_listeners.begin(), g_listeners.end(), [&](const Listener &l) { return l.id == listener.id; });
        if (stillThere)
            listener.call(account);
    }
}

void StorageUtil::notifyAccount()
{
    tellAccount(authenticatedUserId());
}

QCoro::Task<void> StorageUtil::init()
{
    g_ready = false;
    prefs(); // opens the store
    // Tokens count only for a signed-in account (authenticatedUserId), so a
    // signed-out start leaves the vault alone: opening it brings up the
    // keyring's D-Bus session, its threads and its crypto before the first
    // frame, for tokens no caller may use. Signing in writes new ones. A
    // signed-in start reads the access token; the refresh token waits for
    // its first use (getRefreshToken), one keyring round trip less.
    g_accessToken.reset();
    holdRefreshToken(std::nullopt);
    if (isLoggedIn()) {
        g_accessToken = co_await readVault(kAccessTokenKey);
        g_refreshLoaded = false;
    }
    g_accessToken = co_await migrateLegacy(kAccessTokenKey, g_accessToken);
    if (std::optional<QString> moved = co_await migrateLegacy(kRefreshTokenKey, std::nullopt))
        holdRefreshToken(std::move(moved));
    g_ready = true;
    notifyAccount();
}

bool StorageUtil::isReady()
{
    return g_ready;
}

std::optional<QString> StorageUtil::authenticatedUserId()
{
    if (!g_ready || !isLoggedIn() || !g_accessToken || g_accessToken->isEmpty())
        return std::nullopt;
    const auto id = userId();
    if (!id)
        return std::nullopt;
    return QString::number(*id);
}

bool StorageUtil::isLoggedIn()
{
    return prefs().boolOr(kIsLoggedIn, false);
}

std::optional<qint64> StorageUtil::userId()
{
    return prefs().getInt(kUserId);
}

// QCoro moves from an lvalue given to co_return: hand it a copy.
QCoro::Task<std::optional<QString>> StorageUtil::getToken()
{
    co_return std::optional<QString>(g_accessToken);
}

bool StorageUtil::hasAccessToken()
{
    return g_accessToken.has_value();
}

QCoro::Task<std::optional<QString>> StorageUtil::getRefreshToken()
{
    if (!g_refreshLoaded) {
        const quint64 asked = g_refreshGeneration;
        std::optional<QString> stored = co_await readVault(kRefreshTokenKey);
        if (!g_refreshLoaded && asked == g_refreshGeneration)
            holdRefreshToken(std::move(stored));
    }
    co_return std::optional<QString>(g_refreshToken);
}

QCoro::Task<void> StorageUtil::setToken(QString token)
{
    g_accessToken = token;
    return TokenVault::instance().write(kAccessTokenKey, token);
}

QCoro::Task<void> StorageUtil::setRefreshToken(QString token)
{
    holdRefreshToken(token);
    return TokenVault::instance().write(kRefreshTokenKey, token);
}

std::optional<QString> StorageUtil::tokenForAccount(const QString &accountId)
{
    if (authenticatedUserId() != accountId)
        return std::nullopt;
    return g_accessToken;
}

std::optional<QString> StorageUtil::role()
{
    return prefs().getString(kUserRole);
}

bool StorageUtil::isAdmin()
{
    return role() == QStringLiteral("ADMIN");
}

std::optional<QString> StorageUtil::uid()
{
    return prefs().getString(kUserUid);
}

QString StorageUtil::cetStage()
{
    return prefs().stringOr(kCetStage, QStringLiteral("BASIC"));
}

QCoro::Task<void> StorageUtil::setCetStage(QString stage)
{
    return prefs().setString(kCetStage, stage);
}

QCoro::Task<void> StorageUtil::acceptSession(SessionGrant grant)
{
    PreferenceStore &store = prefs();
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(store.setBool(kIsLoggedIn, false));
    writes.push_back(store.setInt(kUserId, grant.userId));
    writes.push_back(setToken(grant.token));
    writes.push_back(setRefreshToken(grant.refreshToken));
    writes.push_back(store.setString(kUserRole, grant.role.value_or(QStringLiteral("USER"))));
    if (grant.uid)
        writes.push_back(store.setString(kUserUid, *grant.uid));
    else
        writes.push_back(store.remove(kUserUid));
    writes.push_back(store.setBool(kIsLoggedIn, true));
    notifyAccount();
    return awaitAll(std::move(writes));
}

QCoro::Task<void> StorageUtil::clear()
{
    PreferenceStore &store = prefs();
    QStringList doomed;
    for (const QString &key : store.keys()) {
        if (key != kBackgroundUrl && !key.startsWith(kUsagePrefix) && !key.startsWith(kDeliveredPrefix))
            doomed << key;
    }
    std::vector<QCoro::Task<void>> removals;
    removals.push_back(store.removeKeys(doomed));
    g_accessToken.reset();
    holdRefreshToken(std::nullopt);
    removals.push_back(TokenVault::instance().remove(kAccessTokenKey));
    removals.push_back(TokenVault::instance().remove(kRefreshTokenKey));
    tellAccount(std::nullopt);
    return awaitAll(std::move(removals));
}

} // namespace bm
