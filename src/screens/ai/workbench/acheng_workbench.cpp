#include "screens/ai/workbench/acheng_workbench.h"

#include "shell/workbench_menu.h"

#include <QPointer>

namespace bm {

AchengWorkbenchState::AchengWorkbenchState(QObject *parent)
    : QObject(parent)
{
}

AchengWorkbenchState::~AchengWorkbenchState()
{
    if (m_attached)
        WorkbenchMenuController::instance().detach();
}

void AchengWorkbenchState::firstFrameDrawn()
{
    QPointer<AchengWorkbenchState> self(this);
    const auto command = [self](const char *label, const char *shortcut = "") {
        const QString text = QString::fromUtf8(label);
        return WorkbenchMenuCommand{text, QString::fromLatin1(shortcut), [self, text] {
                                        if (self)
                                            Q_EMIT self->commandChosen(text);
                                    }};
    };
    WorkbenchMenuController::instance().attach({
        .edit = {command("保存当前文件", "Ctrl+S"), command("回退未保存修改"), command("运行当前文件", "Ctrl+Enter"),
                 command("切换当前文件上下文")},
        .file = {command("新建代码文件"), command("新建文件夹"), command("保存当前文件", "Ctrl+S"),
                 command("载入示例工程"), command("安装当前工作区依赖"), command("打开程序目录")},
        .help = {command("快捷键"), command("模型路由"), command("额度与用量"), command("关于 Brenmoor")},
        .view = {command("资源管理器", "Ctrl+B"), command("切换编辑器"), command("切换输出面板"),
                 command("命令面板", "Ctrl+K")},
    });
    m_attached = true;
}

} // namespace bm
