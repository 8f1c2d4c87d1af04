#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The workbench's hold on the title-bar menus: attaches the four command
// lists once the workbench's first frame is drawn (if it is still there)
// and detaches them when it goes. Until the workbench's own commands exist,
// choosing an entry only reports its label.
class AchengWorkbenchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AchengWorkbenchState(QObject *parent = nullptr);
    ~AchengWorkbenchState() override;

    Q_INVOKABLE void firstFrameDrawn();

Q_SIGNALS:
    void commandChosen(const QString &label);

private:
    bool m_attached = false;
};

} // namespace bm
