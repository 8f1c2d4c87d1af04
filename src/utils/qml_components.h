#pragma once

#include <QString>

namespace bm {

// Where the app's QML components are. Each part of the app is a QML module
// whose files sit in the resources under its URI as a path, each by its plain
// name: "FocusScreen" is ":/Brenmoor/Focus/FocusScreen.qml". Pages, sheets
// and dialogs are opened by name from layers below the one that defines them
// (the page stack, the sheet host), so they look the file up here.

// The resource path (":/Brenmoor/<Module>/<name>.qml") of the component
// named `name`, or an empty string when no module has it.
QString qmlComponentPath(const QString &name);

// The same as a "qrc:" URL text, or an empty string.
QString qmlComponentUrl(const QString &name);

// The URL text of a component by its file name ("FocusScreen.qml").
QString qmlFileUrl(const QString &fileName);

} // namespace bm
