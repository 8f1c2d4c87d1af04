#pragma once

#include <QList>
#include <QString>

namespace bm {

// The outcome of a code-signature check; `error` says why it failed.
struct SignatureCheck {
    bool trusted = false;
    QString error;
};

// Checks that a downloaded program carries a valid code signature that
// chains to a trusted root and names the expected publisher. A program is
// run only after it passed.
class SignatureVerifier
{
public:
    virtual ~SignatureVerifier() = default;

    // False where the platform has no way to check signatures: nothing
    // downloaded is ever run there.
    virtual bool isAvailable() const = 0;
    virtual SignatureCheck verify(const QString &path, const QString &publisher) = 0;

    static SignatureVerifier &instance();
    // Installs `verifier`; null restores the system's.
    static void setInstance(SignatureVerifier *verifier);
};

// Where the system has no code-signature check for downloaded installers
// (Linux): every check fails. Windows uses its Authenticode check.
class UnavailableSignatureVerifier final : public SignatureVerifier
{
public:
    static const QString kUnavailableText;

    bool isAvailable() const override { return false; }
    SignatureCheck verify(const QString &path, const QString &publisher) override;
};

// Answers with `result` and records each path and publisher asked about.
class FakeSignatureVerifier final : public SignatureVerifier
{
public:
    bool isAvailable() const override { return available; }
    SignatureCheck verify(const QString &path, const QString &publisher) override;

    bool available = true;
    SignatureCheck result{true, {}};
    QList<std::pair<QString, QString>> checked;
};

} // namespace bm
