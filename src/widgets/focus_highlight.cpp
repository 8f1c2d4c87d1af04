/*
 * Tracks whether the last input came from keys or from a pointer, using one event filter on the
 * application object. The filter watches without consuming, and setKeyboardMode signals real
 * switches only, so a run of key presses notifies QML once. C++ and QML share the object made by
 * instance().
 */
#include "widgets/focus_highlight.h"

#include "design/colors.h"
#include "design/workbench_tokens.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>

namespace bm {

FocusHighlight::FocusHighlight(QObject *parent)
    : QObject(parent)
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

FocusHighlight *FocusHighlight::instance()
{
    // The object is a child of the application and dies with it; the QPointer then reads null
    // instead of dangling.
    static QPointer<FocusHighlight> highlight;
    if (!highlight)
        highlight = new FocusHighlight(QCoreApplication::instance());
    return highlight;
}

FocusHighlight *FocusHighlight::create(QQmlEngine *, QJSEngine *)
{
    FocusHighlight *highlight = instance();
    // Without this the QML engine could delete the object that C++ callers share.
    QQmlEngine::setObjectOwnership(highlight, QQmlEngine::CppOwnership);
    return highlight;
}

void FocusHighlight::setKeyboardMode(bool keyboard)
{
    if (keyboard == m_keyboard)
        return;
    m_keyboard = keyboard;
    Q_EMIT keyboardModeChanged();
}

QColor FocusHighlight::ringColor(bool dark)
{
    return QColor::fromRgba(colors::withOpacity(WorkbenchTokens::wAccentText.pick(dark), 0.4));
}

bool FocusHighlight::isActivationKey(int key, int modifiers)
{
    return (key == Qt::Key_Return || key == Qt::Key_Space) && modifiers == Qt::NoModifier;
}

bool FocusHighlight::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // Qt sends this before KeyPress, and a key taken by a shortcut may bring no KeyPress at all.
    case QEvent::ShortcutOverride:
        setKeyboardMode(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboardMode(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bm

#include "moc_focus_highlight.cpp"
