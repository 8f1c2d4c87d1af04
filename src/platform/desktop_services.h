#pragma once

#include <QString>
#include <QUrl>

namespace bm {

// Opening addresses in the default browser and showing files in the file
// manager.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;

    // Opens an http or https address; any other scheme is refused (false).
    virtual bool openUrl(const QUrl &url) = 0;
    // Opens a local file or folder with its default program.
    virtual bool openLocalPath(const QString &path) = 0;
    // Shows the file manager with `path` selected (or the folder opened).
    virtual bool revealFile(const QString &path) = 0;

    static bool isWebUrl(const QUrl &url);

    static DesktopServices &instance();
    static void setInstance(DesktopServices *services);
};

class SystemDesktopServices final : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override;
    bool openLocalPath(const QString &path) override;
    bool revealFile(const QString &path) override;
};

// Records what was asked; opens nothing.
class RecordingDesktopServices final : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override;
    bool openLocalPath(const QString &path) override;
    bool revealFile(const QString &path) override;

    QList<QUrl> openedUrls;
    QStringList openedPaths;
    QStringList revealedPaths;
};

} // namespace bm
