/*
 * Keeps accounts, sessions, reset codes and text-message times in memory. openSession() issues an
 * access token with a refresh token and records which belongs to which; refresh() swaps the pair
 * and remembers the replacement, so that a client repeating the request shortly afterwards gets
 * the current pair. There is no timer: dropExpired() clears old entries when a session is opened
 * or a code is asked for, and the lookups compare the expiry themselves. m_refresh is the
 * reference for the linked tables, so it has to be cleaned before m_rotated and m_issuedWith are
 * pruned against it.
 */
#include "store.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace bm::standin {

namespace {

// Neither number is stored with an account, so changing one makes hashes computed earlier stop
// matching.
constexpr int kHashRounds = 4096;
constexpr int kHashBytes = 32;

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all positions; once a bit is set it stays set, so the time
    // taken does not tell where the first difference is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool Notification::isCommunity() const
{
    static const QStringList kinds{QStringLiteral("FOLLOW"),       QStringLiteral("COMMENT"),
                                   QStringLiteral("REPLY"),        QStringLiteral("POST_LIKE"),
                                   QStringLiteral("COMMENT_LIKE"), QStringLiteral("MENTION")};
    return kinds.contains(notificationType);
}

Store::Store(qint64 accessTtlMs)
    : m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_accessTtlMs(accessTtlMs)
{
}

// --- Accounts ----------------------------------------------------------------

Account *Store::account(qint64 id)
{
    const auto it = m_accounts.find(id);
    return it == m_accounts.end() ? nullptr : &it->second;
}

Account *Store::accountByPhone(const QString &phone)
{
    // Goes through the accounts one by one and returns the first with this phone; adding an
    // account does not check that the phone is unique.
    for (auto &[id, account] : m_accounts)
        if (account.phone == phone)
            return &account;
    return nullptr;
}

Account &Store::addAccount(Account account, const QString &password)
{
    // An id of 0 asks for a fresh one; another value is kept, as fixed demo data needs.
    if (account.id == 0)
        account.id = nextId();
    // Keeps m_lastId at or above the ids handed in, so one large explicit id moves the counter up.
    m_lastId = std::max(m_lastId, account.id);
    setPassword(account, password);
    const qint64 id = account.id;
    // An account that already has this id is replaced.
    return m_accounts.insert_or_assign(id, std::move(account)).first->second;
}

// Like addAccount() but without setting a password. An account that comes with an empty hash
// cannot sign in by password, as checkPassword() refuses it.
Account &Store::addMember(Account account)
{
    if (account.id == 0)
        account.id = nextId();
    m_lastId = std::max(m_lastId, account.id);
    const qint64 id = account.id;
    return m_accounts.insert_or_assign(id, std::move(account)).first->second;
}

QList<Account *> Store::accounts()
{
    QList<Account *> out;
    for (auto &[id, account] : m_accounts)
        out.append(&account);
    return out;
}

QByteArray Store::hashPassword(const QString &password, const QByteArray &salt) const
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kHashRounds,
                                              kHashBytes);
}

bool Store::checkPassword(const Account &account, const QString &password) const
{
    return !account.passwordHash.isEmpty() && sameBytes(hashPassword(password, account.salt), account.passwordHash);
}

void Store::setPassword(Account &account, const QString &password)
{
    // A new salt for each change, so the same password gives another hash. It must be stored
    // together with the hash, since checkPassword() computes with the stored salt.
    account.salt = randomBytes(16);
    account.passwordHash = hashPassword(password, account.salt);
}

QString Store::maskedPhone(const QString &phone)
{
    // With fewer than 7 characters the first 3 and the last 4 would overlap. A longer one such as
    // 12345678901 becomes 123****8901.
    if (phone.size() < 7)
        return phone;
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

// --- Sessions ----------------------------------------------------------------

QString Store::randomToken(const char *prefix)
{
    // 32 random bytes make 43 characters without padding. The URL alphabet lets a token stand in a
    // query unescaped.
    return QString::fromLatin1(prefix)
        + QString::fromLatin1(randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void Store::dropExpired()
{
    const qint64 now = nowMs();
    // An expired access token stays known for a while, so that a late
    // request with it is told "expired" rather than "unknown".
    m_access.removeIf([now](const auto &it) { return it.value().expiresAtMs + kRefreshTtlMs <= now; });
    m_refresh.removeIf([now](const auto &it) { return it.value().expiresAtMs <= now; });
    m_rotated.removeIf([now](const auto &it) { return it.value().untilMs <= now; });
    // Has to follow the cleaning of m_refresh, because it drops the links whose refresh token has
    // just gone.
    m_issuedWith.removeIf([this](const auto &it) { return !m_refresh.contains(it.key()); });
    m_resetCodes.removeIf([now](const auto &it) { return it.value().expiresAtMs <= now; });
    m_smsSentAt.removeIf([now](const auto &it) { return now - it.value() >= kSmsIntervalMs; });
}

Tokens Store::openSession(const Account &account)
{
    dropExpired();
    const qint64 now = nowMs();
    Tokens tokens;
    tokens.token = randomToken("at_");
    tokens.refreshToken = randomToken("rt_");
    tokens.expiresIn = m_accessTtlMs / 1000;
    // With a lifetime of 0 the expiry equals now, and accountForToken() demands a later time, so
    // the token is known but already expired.
    m_access.insert(tokens.token, Session{account.id, now + m_accessTtlMs});
    m_refresh.insert(tokens.refreshToken, Session{account.id, now + kRefreshTtlMs});
    m_issuedWith.insert(tokens.refreshToken, tokens.token);
    return tokens;
}

Account *Store::accountForToken(const QString &accessToken, TokenState *state)
{
    TokenState result = TokenState::Unknown;
    Account *found = nullptr;
    const auto it = m_access.constFind(accessToken);
    if (it != m_access.constEnd()) {
        if (it->expiresAtMs > nowMs()) {
            // The account may be gone while its token is still listed; the token then counts as
            // unknown.
            found = account(it->accountId);
            result = found ? TokenState::Valid : TokenState::Unknown;
        } else {
            result = TokenState::Expired;
        }
    }
    if (state)
        *state = result;
    return found;
}

std::optional<Tokens> Store::refresh(const QString &refreshToken)
{
    const qint64 now = nowMs();
    const auto live = m_refresh.constFind(refreshToken);
    if (live != m_refresh.constEnd() && live->expiresAtMs > now) {
        const Account *owner = account(live->accountId);
        if (!owner)
            return std::nullopt;
        // Adds to m_refresh and may remove from it, so the iterator live must not be used after
        // this call. The owner was looked up before for that reason.
        Tokens fresh = openSession(*owner);
        m_refresh.remove(refreshToken);
        m_issuedWith.remove(refreshToken);
        // Points from the old token to the new one for the grace period, which the loop below
        // follows.
        m_rotated.insert(refreshToken, Rotated{fresh.refreshToken, now + kRefreshGraceMs});
        return fresh;
    }
    // Replaced a moment ago: the pair that replaced it, following later
    // replacements within their own grace.
    QString current = refreshToken;
    // If A was replaced by B and B by C, the first hop from A finds B, no longer live, and the
    // second finds C. Each link must still be within its grace, and after 8 hops the search gives
    // up.
    for (int hops = 0; hops < 8; ++hops) {
        const auto rotated = m_rotated.constFind(current);
        if (rotated == m_rotated.constEnd() || rotated->untilMs <= now)
            return std::nullopt;
        current = rotated->refreshToken;
        const auto successor = m_refresh.constFind(current);
        if (successor != m_refresh.constEnd() && successor->expiresAtMs > now) {
            // The pair is handed out again and not renewed, so the lifetime reported is what
            // remains of the access token, at least 0.
            const auto access = m_access.constFind(m_issuedWith.value(current));
            Tokens tokens;
            tokens.token = m_issuedWith.value(current);
            tokens.refreshToken = current;
            if (access != m_access.constEnd())
                tokens.expiresIn = std::max<qint64>(0, (access->expiresAtMs - now) / 1000);
            return tokens;
        }
    }
    return std::nullopt;
}

void Store::endSessions(qint64 accountId)
{
    auto ofAccount = [accountId](const auto &it) { return it.value().accountId == accountId; };
    m_access.removeIf(ofAccount);
    m_refresh.removeIf(ofAccount);
    // Runs after m_refresh is cleaned: a replacement that leads to a removed token must not
    // linger.
    m_rotated.removeIf([this](const auto &it) { return !m_refresh.contains(it.value().refreshToken); });
    m_issuedWith.removeIf([this](const auto &it) { return !m_refresh.contains(it.key()); });
}

void Store::endOtherSessions(qint64 accountId, const QString &accessToken)
{
    // Searches by value for the refresh token issued with this access token. If there is none, the
    // refresh tokens of the account all go and just the access token is kept.
    const QString keep = m_issuedWith.key(accessToken);
    auto otherOfAccount = [&](const auto &it) {
        return it.value().accountId == accountId && it.key() != accessToken && it.key() != keep;
    };
    m_access.removeIf(otherOfAccount);
    m_refresh.removeIf(otherOfAccount);
    m_rotated.removeIf([this](const auto &it) { return !m_refresh.contains(it.value().refreshToken); });
    m_issuedWith.removeIf([this](const auto &it) { return !m_refresh.contains(it.key()); });
}

// --- Reset and text-message codes ---------------------------------------------

Store::ResetCode Store::issueResetCode(const Account &account)
{
    dropExpired();
    QString code;
    do {
        // The upper bound is exclusive, so a code has exactly 8 digits and no leading zero. The
        // loop draws again while the code is still pending for someone.
        code = QString::number(QRandomGenerator::system()->bounded(10000000, 100000000));
    } while (m_resetCodes.contains(code));
    const qint64 expires = nowMs() + kResetCodeTtlMs;
    m_resetCodes.insert(code, PendingReset{account.id, expires});
    return ResetCode{code, QDateTime::fromMSecsSinceEpoch(expires)};
}

Account *Store::takeResetCode(const QString &code)
{
    const auto it = m_resetCodes.constFind(code);
    if (it == m_resetCodes.constEnd())
        return nullptr;
    // Copied before the erase, which invalidates the iterator. The code is used up even when it
    // turns out to be expired.
    const PendingReset pending = *it;
    m_resetCodes.erase(it);
    return pending.expiresAtMs > nowMs() ? account(pending.accountId) : nullptr;
}

bool Store::allowSmsCode(const QString &phone)
{
    dropExpired();
    // Presence is enough, as dropExpired() has just removed the entries older than the interval. A
    // refused request does not restart the wait.
    if (m_smsSentAt.contains(phone))
        return false;
    m_smsSentAt.insert(phone, nowMs());
    return true;
}

int checkInStreak(const Account &a, const QDate &today)
{
    // A day not yet checked in does not break the streak. With Monday to Wednesday checked,
    // Thursday shows 3 before the check-in and 4 after it; if Thursday is missed, Friday starts at
    // 0.
    QDate day = a.checkIn.checked.contains(today) ? today : today.addDays(-1);
    int streak = 0;
    while (a.checkIn.checked.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

} // namespace bm::standin
