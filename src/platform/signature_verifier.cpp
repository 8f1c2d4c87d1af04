/*
 * Picks the verifier that judges a downloaded installer. The instance() call returns the installed
 * verifier or else a platform default: the Authenticode check on Windows, elsewhere one that
 * refuses every file. On Windows each outcome becomes a SignatureCheck, and only Trusted yields a
 * true result; the others carry a message in Chinese.
 */
#include "platform/signature_verifier.h"

#ifdef Q_OS_WIN
#include "platform/authenticode_win.h"
#endif

namespace bm {

namespace {

SignatureVerifier *g_verifier = nullptr;

#ifdef Q_OS_WIN
// The system's Authenticode check (WinVerifyTrust).
class WindowsSignatureVerifier final : public SignatureVerifier
{
public:
    bool isAvailable() const override { return true; }

    SignatureCheck verify(const QString &path, const QString &publisher) override
    {
        using Outcome = win::AuthenticodeResult::Outcome;
        const win::AuthenticodeResult r = win::verifyAuthenticode(path.toStdWString(), publisher.toStdWString());
        switch (r.outcome) {
        case Outcome::Trusted:
            return {true, {}};
        case Outcome::NoSignature:
            return {false, QStringLiteral("安装包没有数字签名")};
        case Outcome::OtherPublisher:
            return {
                false,
                QStringLiteral("安装包的签名者不是 %1（而是 %2）").arg(publisher, QString::fromStdWString(r.signer))};
        case Outcome::Unreadable:
            return {false, QStringLiteral("无法读取安装包")};
        case Outcome::Untrusted:
            break;
        }
        // Reached for Untrusted. The unsigned cast and zero padding always give eight hex digits:
        // -1 shows as FFFFFFFF, 5 as 00000005.
        return {
            false,
            QStringLiteral("安装包的数字签名无效（0x%1）").arg(quint32(r.status), 8, 16, QLatin1Char('0')).toUpper()};
    }
};
#endif

} // namespace

const QString UnavailableSignatureVerifier::kUnavailableText =
    QStringLiteral("此系统无法校验安装包的签名，请通过浏览器下载安装");

SignatureVerifier &SignatureVerifier::instance()
{
#ifdef Q_OS_WIN
    static WindowsSignatureVerifier system;
#else
    static UnavailableSignatureVerifier system;
#endif
    return g_verifier ? *g_verifier : system;
}

void SignatureVerifier::setInstance(SignatureVerifier *verifier)
{
    // Only the pointer is kept, so the caller must keep the verifier alive until another or null
    // is installed.
    g_verifier = verifier;
}

SignatureCheck UnavailableSignatureVerifier::verify(const QString &, const QString &)
{
    return {false, kUnavailableText};
}

SignatureCheck FakeSignatureVerifier::verify(const QString &path, const QString &publisher)
{
    checked.append({path, publisher});
    return result;
}

} // namespace bm
