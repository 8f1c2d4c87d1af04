#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The about page ("/about"): a fixed page; its version is the running
// program's, the same the settings page's "版本" row shows.
class AboutScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    using QObject::QObject;

    QString version() const;
    Q_INVOKABLE void goBack();
};

} // namespace bm
