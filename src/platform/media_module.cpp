// The media module (brenmoor_media: sound and video through Qt Multimedia) is
// loaded the first time a player or recorder is asked for, so that a start
// that never plays anything maps none of Qt Multimedia. It lies beside the
// app library; a build or install without it plays nothing and says so where
// the player or recorder reports its failure.

#include "platform/audio_backend.h"
#include "platform/video_backend.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifndef Q_OS_WIN
#include <dlfcn.h>
#endif

namespace bm {

namespace {

// The folder of the library this code is in.
QString appLibraryFolder()
{
#ifndef Q_OS_WIN
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&appLibraryFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QString();
}

QFunctionPointer mediaEntry(const char *symbol)
{
    static QLibrary *const library = [] {
        const QString folder = appLibraryFolder();
        auto *lib = new QLibrary(folder.isEmpty() ? QStringLiteral("brenmoor_media")
                                                  : QDir(folder).filePath(QStringLiteral("brenmoor_media")));
        // Kept loaded for the life of the process: the backends it makes live
        // in statics that are destroyed at exit.
        if (!lib->load()) {
            qWarning() << "Media module not loaded, sound and video are off:" << lib->errorString();
            delete lib;
            return static_cast<QLibrary *>(nullptr);
        }
        return lib;
    }();
    return library ? library->resolve(symbol) : nullptr;
}

} // namespace

QString chooseMediaBackend(const QString &pluginsFolder)
{
    static const char *const variable = "QT_MEDIA_BACKEND";
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
#ifndef Q_OS_WIN
    const QDir multimedia(QDir(pluginsFolder).filePath(QStringLiteral("multimedia")));
    if (multimedia.exists(QStringLiteral("libffmpegmediaplugin.so"))) {
        qputenv(variable, "ffmpeg");
        return QStringLiteral("ffmpeg");
    }
#else
    Q_UNUSED(pluginsFolder);
#endif
    return QString();
}

std::unique_ptr<AudioBackend> makeQtAudioBackend()
{
    using Make = AudioBackend *(*)();
    const auto make = reinterpret_cast<Make>(mediaEntry("bm_media_audio_backend"));
    return std::unique_ptr<AudioBackend>(make ? make() : nullptr);
}

std::unique_ptr<VideoBackend> makeQtVideoBackend()
{
    using Make = VideoBackend *(*)();
    const auto make = reinterpret_cast<Make>(mediaEntry("bm_media_video_backend"));
    return std::unique_ptr<VideoBackend>(make ? make() : nullptr);
}

} // namespace bm
