/*
 * Checks a file's Authenticode signature and names its signer. verifyAuthenticode calls
 * WinVerifyTrust, reads the signer from the state that call leaves open and maps the answer to an
 * outcome. A second WinVerifyTrust call releases the state, so the name has to be copied out
 * before it.
 */
#include "platform/authenticode_win.h"

#ifdef _WIN32

// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <softpub.h>
#include <wintrust.h>
// clang-format on

#include <vector>

namespace bm::win {

namespace {

// The simple name of the first signer's certificate in the state that a
// successful WinVerifyTrust left behind.
std::wstring signerName(HANDLE state)
{
    CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(state);
    if (!provider)
        return {};
    CRYPT_PROVIDER_SGNR *signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer)
        return {};
    // Certificate 0 of the signer's chain is the signing certificate itself; its issuers follow.
    CRYPT_PROVIDER_CERT *cert = WTHelperGetProvCertFromChain(signer, 0);
    if (!cert || !cert->pCert)
        return {};
    // The first call asks for the length, which includes the terminating null, so 1 means that no
    // name was found.
    const DWORD size = CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (size <= 1)
        return {};
    std::vector<wchar_t> name(size);
    CertGetNameStringW(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), size);
    // Built up to the null, not from the whole buffer: a trailing null in the string would make
    // the comparison with the publisher fail.
    return std::wstring(name.data());
}

} // namespace

AuthenticodeResult verifyAuthenticode(const std::wstring &path, const std::wstring &publisher)
{
    AuthenticodeResult result;

    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    // Keeps the provider state open in hWVTStateData for signerName, which obliges the closing
    // call below.
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    result.status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (result.status == ERROR_SUCCESS) {
        result.signer = signerName(data.hWVTStateData);
        // If no name could be read, signer is empty and any non-empty publisher gives
        // OtherPublisher.
        result.outcome = result.signer == publisher ? AuthenticodeResult::Outcome::Trusted
                                                    : AuthenticodeResult::Outcome::OtherPublisher;
    } else if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // Tested before the status codes, so a file that cannot be reached is not reported as
        // unsigned or untrusted.
        result.outcome = AuthenticodeResult::Outcome::Unreadable;
    } else if (result.status == TRUST_E_NOSIGNATURE || result.status == TRUST_E_SUBJECT_FORM_UNKNOWN) {
        result.outcome = AuthenticodeResult::Outcome::NoSignature;
    } else {
        result.outcome = AuthenticodeResult::Outcome::Untrusted;
    }

    // Reached on every outcome, since a failed verification may hold state as well.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return result;
}

} // namespace bm::win

#endif
