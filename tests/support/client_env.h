#pragma once

#include "platform/token_vault.h"
#include "support/temp_prefs.h"

#include <QString>

namespace bm::test {

// The app's client for one test: a temporary preference file, an in-memory
// token vault and nobody signed in; pointAt() aims the shared client at a
// server and readies the session store.
class ClientEnv
{
public:
    ClientEnv();
    ~ClientEnv();

    TempPrefs prefs;
    MemoryTokenVault vault;

    // Sets BM_API_BASE and BM_USAGE_BASE, re-reads them into the shared
    // client and opens the session store.
    void pointAt(const QString &apiBase, const QString &usageBase);
};

} // namespace bm::test
