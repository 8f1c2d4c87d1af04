#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace bm {

// Whether focus should be shown: keyboard mode after any key press, pointer
// mode after any mouse, touch or tablet press. The workbench's focus rings
// show only in keyboard mode, so focus that arrives by a click draws no
// ring and the same focus reached by Tab does. One per process.
class FocusHighlight : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool keyboardMode READ keyboardMode NOTIFY keyboardModeChanged)
public:
    static FocusHighlight *instance();
    static FocusHighlight *create(QQmlEngine *, QJSEngine *);

    bool keyboardMode() const { return m_keyboard; }
    void setKeyboardMode(bool keyboard);

    // The ring of WbFocusRing and WbActivatable.
    static bool ringShown(bool hasFocus, bool keyboardMode, bool enabled)
    {
        return hasFocus && keyboardMode && enabled;
    }
    // 2 px in the workbench accent text colour at opacity 0.4.
    static QColor ringColor(bool dark);
    // Enter (the main key) or Space with no modifier, repeats included.
    static bool isActivationKey(int key, int modifiers);

    Q_INVOKABLE bool showRing(bool hasFocus, bool keyboardMode, bool enabled) const
    {
        return ringShown(hasFocus, keyboardMode, enabled);
    }
    Q_INVOKABLE QColor ring(bool dark) const { return ringColor(dark); }
    Q_INVOKABLE bool activates(int key, int modifiers) const { return isActivationKey(key, modifiers); }

Q_SIGNALS:
    void keyboardModeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusHighlight(QObject *parent = nullptr);
    bool m_keyboard = false;
};

} // namespace bm
