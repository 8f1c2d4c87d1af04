#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

class DemoAnimation;

// The fixed accent palette of the demo page.
namespace demo_palette {
inline constexpr QRgb indigo = 0xFF6B7FD7;
inline constexpr QRgb green = 0xFF3E9B63;
inline constexpr QRgb red = 0xFFC75B5B;
} // namespace demo_palette

// Skeleton loading: three seconds of placeholders, then three seconds of
// content, over and over while the demo is shown.
// The placeholders pulse with one 1500-ms controller, staggered by phase.
class SkeletonLoadingDemoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QVariantList courses READ courses CONSTANT)
    Q_PROPERTY(double shimmer READ shimmer NOTIFY shimmerChanged)

public:
    static constexpr qint64 kPhaseMs = 3000;
    static constexpr qint64 kShimmerMs = 1500;

    explicit SkeletonLoadingDemoState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    // The sample cards: name, line and accent colour.
    static QVariantList courses();
    // The shimmer controller's value t (0 to 1, over and over).
    double shimmer() const;

    DemoAnimation *shimmerAnimation() const { return m_shimmer; }

Q_SIGNALS:
    void loadingChanged();
    void shimmerChanged();

private:
    void simulateLoad();
    void setLoading(bool loading);

    DemoAnimation *m_shimmer;
    bool m_loading = true;
};

// The task demo's five sample tasks.
class DemoTaskListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TitleRole = Qt::UserRole + 1, DoneRole };

    explicit DemoTaskListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int doneCount() const;
    // Flips the done flag of `row`; false when there is no such task.
    bool toggle(int row);

private:
    struct Task {
        QString title;
        bool done = false;
    };
    QList<Task> m_tasks;
};

// Task completion: a tap marks a task done or not done; the counter and the
// bar follow.
class TaskCompletionDemoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::DemoTaskListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY progressChanged)
    Q_PROPERTY(int total READ total CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY progressChanged)
    Q_PROPERTY(QEasingCurve easeInOut READ easeInOut CONSTANT)
    Q_PROPERTY(QEasingCurve checkPop READ checkPop CONSTANT)

public:
    explicit TaskCompletionDemoState(QObject *parent = nullptr);

    DemoTaskListModel *tasks() { return &m_tasks; }
    int doneCount() const { return m_tasks.doneCount(); }
    int total() const { return m_tasks.rowCount(); }
    // Done ÷ total, for the bar.
    double progress() const;
    // "done/total", as the header shows it.
    QString counterText() const;
    // The box's change of colour, and the elastic pop of its check.
    static QEasingCurve easeInOut();
    static QEasingCurve checkPop();

    // A tap on a task: a medium haptic impact and its done flag flips.
    Q_INVOKABLE void toggle(int row);

Q_SIGNALS:
    void progressChanged();

private:
    DemoTaskListModel m_tasks;
};

// Where one confetti dot stands: its offset from the burst's origin (right
// and down), its opacity and its colour.
struct ConfettiDot {
    double dx = 0;
    double dy = 0;
    double opacity = 0;
    QRgb color = 0;
};

// Check-in bounce: a tap on the circle checks in (the circle bounces and
// confetti bursts); a second tap, or the reset button, resets the demo.
class CheckInBounceDemoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checkedIn READ checkedIn NOTIFY checkedInChanged)
    Q_PROPERTY(double circleScale READ circleScale NOTIFY circleScaleChanged)
    Q_PROPERTY(QVariantList confetti READ confetti NOTIFY confettiChanged)
    Q_PROPERTY(QVariantList circleShadows READ circleShadows NOTIFY checkedInChanged)

public:
    static constexpr qint64 kBounceMs = 600;
    static constexpr qint64 kConfettiMs = 2000;
    static constexpr int kConfettiDots = 7;

    explicit CheckInBounceDemoState(QObject *parent = nullptr);

    bool checkedIn() const { return m_checkedIn; }
    // The circle's scale: 1 before the check-in, the elastic bounce from
    // 0.8 to 1.0 after it.
    double circleScale() const;
    // The dots at the confetti's current time, as maps of dx, dy, opacity
    // and color.
    QVariantList confetti() const;
    // The circle's coloured shadow: indigo before, green after, at 40 %.
    QVariantList circleShadows() const;

    // Dot `index` (0 to 6) at confetti time `t` (0 to 1).
    static ConfettiDot confettiDot(int index, double t);
    // The bounce's scale at controller value `t`.
    static double bounceScale(double t);

    DemoAnimation *bounce() const { return m_bounce; }
    DemoAnimation *confettiAnimation() const { return m_confetti; }

    // A tap on the circle: checks in, or resets after the check-in.
    Q_INVOKABLE void tapCircle();
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void checkedInChanged();
    void circleScaleChanged();
    void confettiChanged();

private:
    void checkIn();

    DemoAnimation *m_bounce;
    DemoAnimation *m_confetti;
    bool m_checkedIn = false;
};

// Focus breathing: rings that grow and shrink over four seconds each way.
// Pausing lets the current breath end (rings at their smallest) before the
// rings stop; continuing picks up from where they stand.
class FocusBreathingDemoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool breathing READ breathing NOTIFY breathingChanged)
    Q_PROPERTY(double ringScale READ ringScale NOTIFY frameChanged)
    Q_PROPERTY(double ringOpacity READ ringOpacity NOTIFY frameChanged)
    Q_PROPERTY(QVariantList glow READ glow NOTIFY frameChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY breathingChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY runningChanged)

public:
    static constexpr qint64 kBreathMs = 4000;

    explicit FocusBreathingDemoState(QObject *parent = nullptr);

    // The button's flag: true until "暂停" is pressed.
    bool running() const { return m_running; }
    // Whether the rings move.
    bool breathing() const;
    // s (0.6 to 1.0) and o (0.3 to 0.8) at the controller's value.
    double ringScale() const;
    double ringOpacity() const;
    // The inner circle's glow: indigo at 0.5 × o, blur 40, spread 5.
    QVariantList glow() const;
    QString caption() const;
    QString buttonText() const;

    static double ringScaleAt(double t);
    static double ringOpacityAt(double t);

    DemoAnimation *controller() const { return m_controller; }

    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void runningChanged();
    void breathingChanged();
    void frameChanged();

private:
    DemoAnimation *m_controller;
    bool m_running = true;
};

// Animated chart: the week's bars grow over 1.2 seconds, rest three
// seconds, then grow again from nothing, while the demo is shown.
class AnimatedChartDemoState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList bars READ bars NOTIFY barsChanged)

public:
    static constexpr qint64 kGrowMs = 1200;
    static constexpr qint64 kRestMs = 3000;
    static constexpr double kMaxBarHeight = 200;

    explicit AnimatedChartDemoState(QObject *parent = nullptr);

    // One map per day: day, height, label, showLabel, highlighted.
    QVariantList bars() const;

    static QList<double> values();
    static QStringList days();
    static double barHeight(double value, double t);
    // value × t × 3 hours with one decimal and "h".
    static QString barLabel(double value, double t);
    static bool showsLabel(double value, double t);

    DemoAnimation *controller() const { return m_controller; }

Q_SIGNALS:
    void barsChanged();

private:
    DemoAnimation *m_controller;
};

} // namespace bm
