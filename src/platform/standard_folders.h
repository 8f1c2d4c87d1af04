#pragma once

#include <QString>

namespace bm {

// The user's standard folders. Each is empty when the platform gives none.
class StandardFolders
{
public:
    virtual ~StandardFolders() = default;

    virtual QString downloads() const = 0;
    virtual QString documents() const = 0;
    virtual QString temporary() const = 0;
    virtual QString applicationSupport() const = 0;

    static StandardFolders &instance();
    // Installs `folders`; null restores the system's.
    static void setInstance(StandardFolders *folders);
};

class SystemStandardFolders final : public StandardFolders
{
public:
    QString downloads() const override;
    QString documents() const override;
    QString temporary() const override;
    QString applicationSupport() const override;
};

// Folders chosen by a test.
class FixedStandardFolders final : public StandardFolders
{
public:
    QString downloads() const override { return downloadsPath; }
    QString documents() const override { return documentsPath; }
    QString temporary() const override { return temporaryPath; }
    QString applicationSupport() const override { return applicationSupportPath; }

    QString downloadsPath;
    QString documentsPath;
    QString temporaryPath;
    QString applicationSupportPath;
};

} // namespace bm
