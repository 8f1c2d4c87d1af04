#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace bm {

// What LocalExec keeps per account: the standing consent to run code and the
// signatures of the dependency installs already made, both in the
// preference file under keys that end in the account id ("anon" when nobody
// is signed in). They are read for one account at a time; a change of
// account reads them again, so nothing granted by one account reaches
// another.
class ExecConsent : public QObject
{
    Q_OBJECT
public:
    using AccountSource = std::function<std::optional<QString>()>;
    static constexpr qsizetype kMaxInstallSignatures = 80;

    explicit ExecConsent(QObject *parent = nullptr);

    // Where the signed-in account comes from (the session store unless
    // replaced); an empty source means nobody is signed in.
    void setAccountSource(AccountSource source);
    // The account whose keys are used now: its id or "anon".
    QString currentAccount() const;

    // Reads consent and signatures for the current account.
    void load();
    // Reads them again when the account changed since the last read;
    // notifies and gives true then.
    bool followAccount();

    bool granted() const { return m_consent; }
    // Sets the consent of the current account and stores it (a failure to
    // store is ignored: the value in memory stands), then notifies.
    QCoro::Task<void> store(bool value);

    // Signatures by dependency output key, oldest first.
    QList<std::pair<QString, QString>> signatures() const;
    std::optional<QString> signature(const QString &key) const;
    void setSignature(const QString &key, const QString &signature);
    // Keeps the newest 80 and stores them in their order.
    QCoro::Task<void> saveSignatures();

Q_SIGNALS:
    void changed();

private:
    QString consentKey() const;
    QString signaturesKey() const;

    AccountSource m_accountSource;
    QString m_account;
    bool m_consent = false;
    QStringList m_signatureOrder;
    QHash<QString, QString> m_signatures;
};

} // namespace bm
