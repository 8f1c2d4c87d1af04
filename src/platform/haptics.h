#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// Haptic feedback. A desktop has no haptic hardware, so the system
// implementation does nothing; tests install the recording double.
class Haptics
{
public:
    virtual ~Haptics() = default;

    virtual void selectionClick() = 0;
    virtual void lightImpact() = 0;
    virtual void mediumImpact() = 0;
    virtual void heavyImpact() { }

    static Haptics &instance();
    // Installs `haptics`; null restores the system implementation.
    static void setInstance(Haptics *haptics);
};

class NoHaptics final : public Haptics
{
public:
    void selectionClick() override { }
    void lightImpact() override { }
    void mediumImpact() override { }
};

// Records each request by name ("selection", "light", "medium", "heavy").
class RecordingHaptics final : public Haptics
{
public:
    void selectionClick() override { events.append(QStringLiteral("selection")); }
    void lightImpact() override { events.append(QStringLiteral("light")); }
    void mediumImpact() override { events.append(QStringLiteral("medium")); }
    void heavyImpact() override { events.append(QStringLiteral("heavy")); }

    QStringList events;
};

// The haptics for QML.
class HapticFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void selectionClick() { Haptics::instance().selectionClick(); }
    Q_INVOKABLE void lightImpact() { Haptics::instance().lightImpact(); }
    Q_INVOKABLE void mediumImpact() { Haptics::instance().mediumImpact(); }
    Q_INVOKABLE void heavyImpact() { Haptics::instance().heavyImpact(); }
};

} // namespace bm
