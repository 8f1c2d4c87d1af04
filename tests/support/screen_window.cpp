#include "support/screen_window.h"

#include <QQmlComponent>
#include <QQuickItem>

namespace bm::test {

ScreenWindow::ScreenWindow(const QByteArray &body, QSize size)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
            warnings << e.toString();
    });
    window.resize(size);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Brenmoor\nItem { " + body + " }\n", QUrl());
    root.reset(component.create());
    if (!root)
        warnings << component.errorString();
    if (auto *item = qobject_cast<QQuickItem *>(root.get())) {
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(size));
    }
    window.show();
    window.requestActivate();
}

} // namespace bm::test
