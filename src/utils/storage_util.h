#pragma once

#include "utils/session_grant.h"
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

class PreferenceStore;

// The session store: who is signed in, that account's role, public id and
// tokens, and the exam-English stage. Everything but the tokens lives in the
// preference file; the tokens live in the protected token vault
// (TokenVault::instance()) and in memory, never in the file.
//
// All members are static; reads are synchronous after init().
class StorageUtil
{
public:
    StorageUtil() = delete;

    // Told of every change of account: the new account id, or none when
    // nobody is signed in. Installed once by the boot.
    static std::function<void(const std::optional<QString> &)> onAccountChanged;

    // Further listeners, told right after onAccountChanged with the same
    // account id. addAccountListener returns the id that removes it again.
    using AccountListener = std::function<void(const std::optional<QString> &)>;
    static int addAccountListener(AccountListener listener);
    static void removeAccountListener(int id);

    // Opens the preference store, loads the tokens from the vault (moving
    // tokens that an older version kept in the preference file into the
    // vault, once), becomes ready and tells onAccountChanged. Calling it
    // again reloads everything from the store and the vault.
    static QCoro::Task<void> init();
    static bool isReady();

    // The signed-in account's id as decimal text: ready, "is_logged_in",
    // a non-empty access token and "user_id" all present; otherwise none.
    // The owner of every per-account key and of every request.
    static std::optional<QString> authenticatedUserId();

    static bool isLoggedIn();
    static std::optional<qint64> userId();

    static QCoro::Task<std::optional<QString>> getToken();
    // Whether an access token is stored (what getToken would give).
    static bool hasAccessToken();
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<void> setToken(QString token);
    static QCoro::Task<void> setRefreshToken(QString token);
    // The access token when `accountId` is the signed-in account, else none.
    static std::optional<QString> tokenForAccount(const QString &accountId);

    static std::optional<QString> role();
    static bool isAdmin();
    static std::optional<QString> uid();
    static QString cetStage(); // "BASIC" when unset
    static QCoro::Task<void> setCetStage(QString stage);

    // Makes `grant` the session. The stored values change at once; the
    // listener is told before the writes complete. A failed write is
    // raised after every write was started.
    static QCoro::Task<void> acceptSession(SessionGrant grant);
    // Ends the session: removes every preference key except "background_url",
    // the "usage_v1:" ledgers and the per-account "chat_delivered_messages_v1:"
    // lists, and both tokens.
    static QCoro::Task<void> clear();

    // Vault entry names of the two tokens.
    static const QString kAccessTokenKey;
    static const QString kRefreshTokenKey;

private:
    static PreferenceStore &prefs();
    static void notifyAccount();
    static void tellAccount(const std::optional<QString> &account);
};

} // namespace bm
