#include "platform/signature_verifier.h"

namespace bm {

namespace {
SignatureVerifier *g_verifier = nullptr;
} // namespace

const QString UnavailableSignatureVerifier::kUnavailableText =
    QStringLiteral("此系统无法校验安装包的签名，请通过浏览器下载安装");

SignatureVerifier &SignatureVerifier::instance()
{
    static UnavailableSignatureVerifier system;
    return g_verifier ? *g_verifier : system;
}

void SignatureVerifier::setInstance(SignatureVerifier *verifier)
{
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
