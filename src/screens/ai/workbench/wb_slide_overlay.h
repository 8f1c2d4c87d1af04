#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

class Timer;

// The motion of one slide-over panel of the workbench: a value from 0
// (hidden) to 1 (shown) that runs forward in 220 ms and back in 180 ms on
// bm::Clock, drawn through an ease-out cubic curve (`progress`). Created open
// it starts shown, otherwise hidden, without a motion. The geometry helpers
// give where the panel and its scrim stand at the present progress.
class WbSlideOverlayState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY openChanged)
    // The mode has the panel. While it has not, nothing is drawn, and when
    // the panel comes back it stands as `open` says, with no slide.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY openChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(double progress READ progress NOTIFY valueChanged)
    // Something is drawn: the panel is open or still on its way out.
    Q_PROPERTY(bool shown READ shown NOTIFY valueChanged)
    Q_PROPERTY(bool fromRight READ fromRight WRITE setFromRight NOTIFY openChanged)
    // The panel's shadow: black at 0.16 x progress, blur 24, shifted 6 px
    // away from the edge it comes from.
    Q_PROPERTY(QVariantList shadows READ shadows NOTIFY valueChanged)
public:
    static constexpr int kForwardMs = 220;
    static constexpr int kReverseMs = 180;
    static constexpr double kActivityBar = 48;

    explicit WbSlideOverlayState(QObject *parent = nullptr);
    ~WbSlideOverlayState() override;

    bool open() const { return m_open; }
    void setOpen(bool open);
    double value() const { return m_value; }
    double progress() const { return easeOutCubic(m_value); }
    bool shown() const { return m_active && (m_open || m_value > 0); }
    bool active() const { return m_active; }
    void setActive(bool active);
    bool fromRight() const { return m_fromRight; }
    void setFromRight(bool fromRight);
    QVariantList shadows() const;

    static double easeOutCubic(double v);
    // The panel's left edge at progress t: from the left it lies against
    // the activity bar at t = 1 and (width + 8) further left at t = 0; from
    // the right it lies against the screen's right edge at t = 1.
    static double panelXAt(double t, double width, double screenWidth, bool fromRight);
    // At progress `t` (QML hands `progress` in, so the binding follows it).
    Q_INVOKABLE double panelX(double t, double width, double screenWidth) const
    {
        return panelXAt(t, width, screenWidth, m_fromRight);
    }

Q_SIGNALS:
    void openChanged();
    void valueChanged();

private:
    void tick();

    bool m_open = false;
    bool m_active = true;
    bool m_fromRight = false;
    bool m_started = false; // the first assignment sets the value at once
    double m_value = 0;
    double m_from = 0;
    double m_target = 0;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    Timer *m_timer = nullptr;
};

} // namespace bm
