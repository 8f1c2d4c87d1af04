#pragma once

#include <QStringList>

class QGuiApplication;
class QQmlApplicationEngine;

namespace bm {

// Names that decide where the preference file lives
// (<AppDataLocation> = .../Brenmoor/Brenmoor).
void setApplicationIdentity();

// The app's entry point, called by the runner once the application object
// and the UI engine exist. `arguments` are the program's arguments after its
// name, unchanged. Returns false when the root page could not be loaded.
bool appMain(QQmlApplicationEngine &engine, const QStringList &arguments);

} // namespace bm
