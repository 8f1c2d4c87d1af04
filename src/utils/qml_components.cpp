#include "utils/qml_components.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>

namespace bm {

namespace {

// Every module's top-level QML files by plain name, read once from the
// resources (registered as the library loads, before anything asks). Files
// in a module's subfolders are not components of their own.
const QHash<QString, QString> &componentIndex()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> found;
        const QString root = QStringLiteral(":/Brenmoor");
        auto add = [&found](const QString &folder) {
            const QStringList names = QDir(folder).entryList({QStringLiteral("*.qml")}, QDir::Files);
            for (const QString &file : names)
                found.insert(file.chopped(4), folder + QLatin1Char('/') + file);
        };
        add(root);
        QDirIterator modules(root, QDir::Dirs | QDir::NoDotAndDotDot);
        while (modules.hasNext())
            add(modules.next());
        return found;
    }();
    return index;
}

} // namespace

QString qmlComponentPath(const QString &name)
{
    return componentIndex().value(name);
}

QString qmlComponentUrl(const QString &name)
{
    const QString path = qmlComponentPath(name);
    return path.isEmpty() ? QString() : QStringLiteral("qrc") + path;
}

QString qmlFileUrl(const QString &fileName)
{
    return qmlComponentUrl(fileName.endsWith(QLatin1String(".qml")) ? fileName.chopped(4) : fileName);
}

} // namespace bm
