#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace bm {

// The facts of one local file.
struct LocalCodeFile {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString ext MEMBER ext CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(qint64 modifiedMs MEMBER modifiedMs CONSTANT)
public:
    QString name; // a display name: what it holds depends on the operation
    QString path; // the full path
    QString ext;  // lower-case extension with its dot, "" without one
    qint64 size = 0;
    qint64 modifiedMs = 0;

    friend bool operator==(const LocalCodeFile &, const LocalCodeFile &) = default;
};

// One entry of a one-level folder listing.
struct LocalEntry {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(bool isDir MEMBER isDir CONSTANT)
    Q_PROPERTY(QString ext MEMBER ext CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
public:
    QString name;
    QString path;
    bool isDir = false;
    QString ext;     // "" for a folder
    qint64 size = 0; // 0 for a folder

    friend bool operator==(const LocalEntry &, const LocalEntry &) = default;
};

// One way to install a folder's dependencies.
struct LocalDependencyInstall {
    QString label;        // "Node.js 依赖" or "Python 依赖"
    QString manifestPath; // the folder and "package.json" or "requirements.txt"
    QStringList command;  // the program and its arguments

    friend bool operator==(const LocalDependencyInstall &, const LocalDependencyInstall &) = default;
};

} // namespace bm

Q_DECLARE_METATYPE(bm::LocalCodeFile)
Q_DECLARE_METATYPE(bm::LocalEntry)
