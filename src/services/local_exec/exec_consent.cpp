/*
 * Holds one account's consent flag and install signatures in memory and mirrors them to
 * PreferenceStore under keys that end in the account id. load() fills the memory, and
 * followAccount() drops it and loads again once the account source reports another id.
 * setSignature() changes memory only, so a caller that wants the change kept must await
 * saveSignatures() afterwards. The signature map and the order list must hold the same keys, since
 * the list decides both the written order and which entries are dropped first.
 */
#include "services/local_exec/exec_consent.h"

#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace bm {

namespace {

const QString kConsentPrefix = QStringLiteral("local_exec_consent_v1:");
const QString kSignaturesPrefix = QStringLiteral("local_exec_dependency_installs_v1:");

// The top-level member names of a JSON object text, in the order in which
// they are written (QJsonObject sorts them). `json` must be a valid object.
QStringList memberOrder(const QByteArray &json)
{
    // One pass over the text, tracking depth and whether the next string is a name. For
    // {"b":"x","a":{"c":1}} it returns b, a: "x" follows a name with no comma between, and "c"
    // sits at depth 2.
    QStringList keys;
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < json.size() && json.at(i) != '"'; ++i) {
                // Skips the escaped character, so an escaped quote does not end the string.
                if (json.at(i) == '\\')
                    ++i;
            }
            if (depth == 1 && expectKey) {
                // Wrapped in an array so that QJsonDocument parses the token and resolves its
                // escapes; the result then matches the keys of the QJsonObject.
                const QByteArray token = '[' + json.mid(start, i - start + 1) + ']';
                const QString key = QJsonDocument::fromJson(token).array().at(0).toString();
                if (!keys.contains(key))
                    keys << key;
            }
            expectKey = false;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

} // namespace

ExecConsent::ExecConsent(QObject *parent)
    : QObject(parent)
    , m_accountSource(&StorageUtil::authenticatedUserId)
{
}

void ExecConsent::setAccountSource(AccountSource source)
{
    m_accountSource = std::move(source);
}

QString ExecConsent::currentAccount() const
{
    const std::optional<QString> id = m_accountSource ? m_accountSource() : std::nullopt;
    return id ? *id : QStringLiteral("anon");
}

QString ExecConsent::consentKey() const
{
    return kConsentPrefix + currentAccount();
}

QString ExecConsent::signaturesKey() const
{
    return kSignaturesPrefix + currentAccount();
}

void ExecConsent::load()
{
    m_account = currentAccount();
    PreferenceStore &prefs = PreferenceStore::shared();
    m_consent = prefs.boolOr(consentKey(), false);
    const std::optional<QString> stored = prefs.getString(signaturesKey());
    if (!stored)
        return;
    const QByteArray json = stored->toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    m_signatures.clear();
    m_signatureOrder.clear();
    for (const QString &key : memberOrder(json)) {
        const QJsonValue value = object.value(key);
        // A value that is not a string keeps its key with a null signature, which matches no real
        // manifest signature.
        setSignature(key, value.isString() ? value.toString() : QString());
    }
}

bool ExecConsent::followAccount()
{
    if (currentAccount() == m_account)
        return false;
    m_consent = false;
    // Needed before load(), which returns early when the new account has nothing stored and would
    // leave the old account's signatures in place.
    m_signatures.clear();
    m_signatureOrder.clear();
    load();
    Q_EMIT changed();
    return true;
}

QCoro::Task<void> ExecConsent::store(bool value)
{
    // The object may be destroyed while the write is awaited, so it is checked before the signal.
    // A failed write is only logged: the new value stays in memory and changed() is still emitted.
    auto alive = QPointer<ExecConsent>(this);
    m_consent = value;
    try {
        co_await PreferenceStore::shared().setBool(consentKey(), value);
    } catch (const std::exception &e) {
        qDebug() << "LocalExec consent not stored:" << e.what();
    }
    if (alive)
        Q_EMIT changed();
}

QList<std::pair<QString, QString>> ExecConsent::signatures() const
{
    QList<std::pair<QString, QString>> list;
    for (const QString &key : m_signatureOrder)
        list.append({key, m_signatures.value(key)});
    return list;
}

std::optional<QString> ExecConsent::signature(const QString &key) const
{
    const auto it = m_signatures.constFind(key);
    if (it == m_signatures.constEnd())
        return std::nullopt;
    return *it;
}

void ExecConsent::setSignature(const QString &key, const QString &signature)
{
    // A known key keeps its place, so updating a signature does not make it newer for the trimming
    // in saveSignatures().
    if (!m_signatures.contains(key))
        m_signatureOrder.append(key);
    m_signatures.insert(key, signature);
}

QCoro::Task<void> ExecConsent::saveSignatures()
{
    // Drops the keys added earliest, from list and map together, until the limit is met.
    while (m_signatureOrder.size() > kMaxInstallSignatures)
        m_signatures.remove(m_signatureOrder.takeFirst());
    OrderedJsonWriter writer;
    for (const QString &key : std::as_const(m_signatureOrder))
        writer.add(key, m_signatures.value(key));
    try {
        co_await PreferenceStore::shared().setString(signaturesKey(), QString::fromUtf8(writer.toJson()));
    } catch (const std::exception &e) {
        qDebug() << "LocalExec install signatures not stored:" << e.what();
    }
}

} // namespace bm

#include "moc_exec_consent.cpp"
