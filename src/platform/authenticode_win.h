#pragma once

// The Windows code-signature check of a downloaded program, without Qt so
// that it builds with the Windows tool chain on its own.

#ifdef _WIN32

#include <string>

namespace bm::win {

struct AuthenticodeResult {
    enum class Outcome {
        Trusted,        // valid signature, trusted chain, expected signer
        NoSignature,    // the file carries no signature
        Untrusted,      // a signature that the system does not trust
        OtherPublisher, // trusted, but signed by someone else
        Unreadable,     // the file cannot be read
    };

    Outcome outcome = Outcome::Untrusted;
    long status = 0;     // WinVerifyTrust's answer
    std::wstring signer; // the signer's simple name, when known
};

// Checks `path` with WinVerifyTrust (generic Authenticode policy, whole
// chain checked for revocation, no user interface) and compares the signing
// certificate's simple name with `publisher` exactly.
AuthenticodeResult verifyAuthenticode(const std::wstring &path, const std::wstring &publisher);

} // namespace bm::win

#endif
