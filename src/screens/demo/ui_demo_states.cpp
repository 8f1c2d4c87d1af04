/*
 * Computes what the demo views draw: the placeholder pulse, task counts, bounce and confetti,
 * breathing rings and growing bars. Apart from the task demo, each state owns its DemoAnimation
 * objects, passes their valueChanged on as its own signal, and works out scales, offsets and
 * heights from the current value when a getter is read, so these are not stored. The formulas for
 * bounce, confetti, rings and bars are static functions of a time t. Waits between phases are
 * single-shot clock timers tied to the state.
 */
#include "screens/demo/ui_demo_states.h"

#include "design/colors.h"
#include "design/design_system.h"
#include "design/motion.h"
#include "platform/haptics.h"
#include "screens/demo/demo_animation.h"
#include "utils/clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bm {

namespace {

// Shared by the easing given to QML and the ring formulas, so both ease alike.
constexpr Cubic kEaseInOut{0.42, 0.0, 0.58, 1.0};

// Length of one swing as a fraction of the whole run, shared by elasticOut() and checkPop().
constexpr double kElasticPeriod = 0.4;

// The elastic overshoot of a bounce settling at 1.
double elasticOut(double t)
{
    // Both ends are returned exactly; at t = 1 the formula itself would still give about 1.001.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The quarter-period shift starts the sine at -1, so the curve leaves from 0. It crosses 1 at
    // t = 0.1 and stands at 1.25 at t = 0.2, then swings around 1 ever more weakly.
    const double s = kElasticPeriod / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * std::numbers::pi / kElasticPeriod) + 1.0;
}

QColor withOpacity(QRgb rgb, double opacity)
{
    return QColor::fromRgba(colors::withOpacity(rgb, opacity));
}

QVariant shadow(const QColor &color, qreal offsetY, qreal blur, qreal spread = 0)
{
    BoxShadow s;
    s.color = color;
    s.offsetY = offsetY;
    s.blur = blur;
    s.spread = spread;
    return QVariant::fromValue(s);
}

} // namespace

// --- skeleton loading -------------------------------------------------------

SkeletonLoadingDemoState::SkeletonLoadingDemoState(QObject *parent)
    : QObject(parent)
    , m_shimmer(new DemoAnimation(kShimmerMs, this))
{
    connect(m_shimmer, &DemoAnimation::valueChanged, this, &SkeletonLoadingDemoState::shimmerChanged);
    m_shimmer->repeat();
    simulateLoad();
}

double SkeletonLoadingDemoState::shimmer() const
{
    return m_shimmer->value();
}

QVariantList SkeletonLoadingDemoState::courses()
{
    using namespace demo_palette;
    auto course = [](const char *name, const char *line, QRgb color) {
        return QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("line"), QString::fromUtf8(line)},
                           {QStringLiteral("color"), QColor::fromRgba(color)}};
    };
    return {course("高等数学", "王教授 · 48课时", indigo), course("大学英语", "李老师 · 32课时", green),
            course("数据结构", "张教授 · 40课时", red)};
}

// Loading starts out true, so the first wait shows placeholders. With 3 s phases, content appears
// at 3 s and placeholders return at 6 s, when the inner timer arms the next round.
void SkeletonLoadingDemoState::simulateLoad()
{
    // The timers belong to this state: once the demo is left they never fire.
    Clock::singleShot(kPhaseMs, this, [this] {
        setLoading(false);
        Clock::singleShot(kPhaseMs, this, [this] {
            setLoading(true);
            simulateLoad();
        });
    });
}

void SkeletonLoadingDemoState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

// --- task completion ----------------------------------------------------------

DemoTaskListModel::DemoTaskListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    for (const char *title :
         {"完成第三章习题", "复习英语单词 50 个", "阅读数据结构第 5 章", "提交实验报告", "预习线性代数新课"})
        m_tasks.append({QString::fromUtf8(title), false});
}

int DemoTaskListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a task, and tasks have no children; giving the task count there would make
    // the list look like a tree.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant DemoTaskListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range and other models' indexes before the unchecked use of the row
    // below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Task &task = m_tasks.at(index.row());
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return task.title;
    case DoneRole:
        return task.done;
    default:
        return {};
    }
}

QHash<int, QByteArray> DemoTaskListModel::roleNames() const
{
    return {{TitleRole, "title"}, {DoneRole, "done"}};
}

int DemoTaskListModel::doneCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const Task &t) { return t.done; }));
}

bool DemoTaskListModel::toggle(int row)
{
    if (row < 0 || row >= m_tasks.size())
        return false;
    m_tasks[row].done = !m_tasks[row].done;
    const QModelIndex changed = index(row);
    // Naming the role tells views that the title is unchanged.
    Q_EMIT dataChanged(changed, changed, {DoneRole});
    return true;
}

TaskCompletionDemoState::TaskCompletionDemoState(QObject *parent)
    : QObject(parent)
{
}

double TaskCompletionDemoState::progress() const
{
    // An empty list reads as no progress instead of dividing by zero.
    return total() == 0 ? 0.0 : double(doneCount()) / double(total());
}

QString TaskCompletionDemoState::counterText() const
{
    return QStringLiteral("%1/%2").arg(doneCount()).arg(total());
}

QEasingCurve TaskCompletionDemoState::easeInOut()
{
    return kEaseInOut.easing();
}

QEasingCurve TaskCompletionDemoState::checkPop()
{
    // With amplitude 1 and the shared period this follows the same formula as elasticOut().
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(kElasticPeriod);
    return curve;
}

void TaskCompletionDemoState::toggle(int row)
{
    // The range is checked here as well as in the model, so a row without a task gives neither
    // haptic nor signal.
    if (row < 0 || row >= total())
        return;
    Haptics::instance().mediumImpact();
    m_tasks.toggle(row);
    Q_EMIT progressChanged();
}

// --- check-in bounce ----------------------------------------------------------

CheckInBounceDemoState::CheckInBounceDemoState(QObject *parent)
    : QObject(parent)
    , m_bounce(new DemoAnimation(kBounceMs, this))
    , m_confetti(new DemoAnimation(kConfettiMs, this))
{
    connect(m_bounce, &DemoAnimation::valueChanged, this, &CheckInBounceDemoState::circleScaleChanged);
    connect(m_confetti, &DemoAnimation::valueChanged, this, &CheckInBounceDemoState::confettiChanged);
}

double CheckInBounceDemoState::bounceScale(double t)
{
    // The overshoot carries through: an elastic value of 1.25 gives a scale of 1.05 before it
    // settles at 1.
    return 0.8 + 0.2 * elasticOut(t);
}

double CheckInBounceDemoState::circleScale() const
{
    // The bounce counts only while checked in, so reset() can leave m_bounce as it is and the
    // circle still returns to 1.
    return m_checkedIn ? bounceScale(m_bounce->value()) : 1.0;
}

ConfettiDot CheckInBounceDemoState::confettiDot(int index, double t)
{
    using namespace demo_palette;
    static constexpr QRgb colors[] = {indigo, green, red, red, indigo};
    const double pi = std::numbers::pi;
    // The dots start evenly spaced, about 51 degrees apart, and the whole ring makes half a turn
    // while its radius grows from 40 to 100. Dot 0 at t = 0.5 has an angle of 90 degrees and a
    // radius of 70, which gives dx 0, dy -55 and opacity 0.5.
    const double theta = 2.0 * pi * index / kConfettiDots + pi * t;
    const double r = 40.0 + 60.0 * t;
    ConfettiDot dot;
    dot.dx = std::cos(theta) * r;
    // sin θ × r − 30 t above the origin: the dots sink as they fade.
    dot.dy = -(std::sin(theta) * r - 30.0 * t);
    dot.opacity = std::clamp(1.0 - t, 0.0, 1.0);
    // There are more dots than colours, so dots 5 and 6 take the first two again.
    dot.color = colors[index % 5];
    return dot;
}

QVariantList CheckInBounceDemoState::confetti() const
{
    QVariantList dots;
    for (int i = 0; i < kConfettiDots; ++i) {
        const ConfettiDot dot = confettiDot(i, m_confetti->value());
        dots.append(QVariantMap{{QStringLiteral("dx"), dot.dx},
                                {QStringLiteral("dy"), dot.dy},
                                {QStringLiteral("opacity"), dot.opacity},
                                {QStringLiteral("color"), QColor::fromRgba(dot.color)}});
    }
    return dots;
}

QVariantList CheckInBounceDemoState::circleShadows() const
{
    const QRgb base = m_checkedIn ? demo_palette::green : demo_palette::indigo;
    return {shadow(withOpacity(base, 0.4), 10, 30)};
}

void CheckInBounceDemoState::tapCircle()
{
    if (m_checkedIn)
        reset();
    else
        checkIn();
}

void CheckInBounceDemoState::checkIn()
{
    Haptics::instance().heavyImpact();
    // The flag is set before the animations start, because circleScale() reads it whenever a
    // bounce value is signalled.
    m_checkedIn = true;
    Q_EMIT checkedInChanged();
    m_bounce->forward(0.0);
    m_confetti->forward(0.0);
    // On the first check-in the bounce already stands at 0, so forward(0.0) signals no change of
    // value; this reports the drop in scale from 1 to 0.8.
    Q_EMIT circleScaleChanged();
}

void CheckInBounceDemoState::reset()
{
    if (m_checkedIn) {
        m_checkedIn = false;
        Q_EMIT checkedInChanged();
        Q_EMIT circleScaleChanged();
    }
    // Also stops a burst still in flight and puts the dots back at t = 0.
    m_confetti->reset(0.0);
}

// --- focus breathing ----------------------------------------------------------

FocusBreathingDemoState::FocusBreathingDemoState(QObject *parent)
    : QObject(parent)
    , m_controller(new DemoAnimation(kBreathMs, this))
{
    connect(m_controller, &DemoAnimation::valueChanged, this, &FocusBreathingDemoState::frameChanged);
    connect(m_controller, &DemoAnimation::animatingChanged, this, &FocusBreathingDemoState::breathingChanged);
    m_controller->repeatReverse();
}

bool FocusBreathingDemoState::breathing() const
{
    // Differs from running() after a pause: the flag flips at once, while this stays true until
    // the rings reach their smallest, at most one full cycle of 8 s later.
    return m_controller->isAnimating();
}

double FocusBreathingDemoState::ringScaleAt(double t)
{
    // The curve is symmetric, so halfway through a breath the scale is about 0.8 and the ring
    // opacity about 0.55.
    return 0.6 + 0.4 * kEaseInOut.transform(std::clamp(t, 0.0, 1.0));
}

double FocusBreathingDemoState::ringOpacityAt(double t)
{
    return 0.3 + 0.5 * kEaseInOut.transform(std::clamp(t, 0.0, 1.0));
}

double FocusBreathingDemoState::ringScale() const
{
    return ringScaleAt(m_controller->value());
}

double FocusBreathingDemoState::ringOpacity() const
{
    return ringOpacityAt(m_controller->value());
}

QVariantList FocusBreathingDemoState::glow() const
{
    // Following the ring opacity of 0.3 to 0.8, the glow's own opacity runs from 0.15 to 0.4.
    return {shadow(withOpacity(demo_palette::indigo, 0.5 * ringOpacity()), 0, 40, 5)};
}

QString FocusBreathingDemoState::caption() const
{
    // The caption follows the movement and the button follows the flag, so during the last breath
    // after a pause the button already offers to continue while the caption still guides the
    // breathing.
    return breathing() ? QStringLiteral("吸气... 呼气...") : QStringLiteral("已暂停");
}

QString FocusBreathingDemoState::buttonText() const
{
    return m_running ? QStringLiteral("暂停") : QStringLiteral("继续");
}

void FocusBreathingDemoState::toggle()
{
    m_running = !m_running;
    // Continuing before the rings have come to rest just calls off the stop, with no jump; after
    // that a new pass starts from 0.
    if (m_running)
        m_controller->repeatReverse();
    else
        m_controller->stopAtStart();
    Q_EMIT runningChanged();
}

// --- animated chart -----------------------------------------------------------

AnimatedChartDemoState::AnimatedChartDemoState(QObject *parent)
    : QObject(parent)
    , m_controller(new DemoAnimation(kGrowMs, this))
{
    connect(m_controller, &DemoAnimation::valueChanged, this, &AnimatedChartDemoState::barsChanged);
    // The restart must pass 0.0: the value stands at 1 here, and a plain forward() would complete
    // at once without growing the bars.
    connect(m_controller, &DemoAnimation::completed, this, [this] {
        // Dropped with this state when the demo is left meanwhile.
        Clock::singleShot(kRestMs, this, [this] { m_controller->forward(0.0); });
    });
    m_controller->forward();
}

QList<double> AnimatedChartDemoState::values()
{
    // Paired with days() by position, so both lists need the same length; bars() takes a day for
    // each value.
    return {0.4, 0.7, 0.55, 0.9, 0.65, 0.8, 0.3};
}

QStringList AnimatedChartDemoState::days()
{
    return {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
            QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
}

double AnimatedChartDemoState::barHeight(double value, double t)
{
    // At full growth a value of 0.9 is 180 high and its label reads 2.7h.
    return value * t * kMaxBarHeight;
}

QString AnimatedChartDemoState::barLabel(double value, double t)
{
    return QString::number(value * t * 3.0, 'f', 1) + QLatin1Char('h');
}

bool AnimatedChartDemoState::showsLabel(double value, double t)
{
    // Keeps labels off bars that have barely started: the 0.9 bar gets its label from about t =
    // 0.06, the 0.3 bar from about t = 0.17.
    return value * t > 0.05;
}

QVariantList AnimatedChartDemoState::bars() const
{
    const QList<double> vs = values();
    const QStringList ds = days();
    // The list must not be empty, since the result is dereferenced. The maximum is a copy of one
    // of the values, so the exact comparison below finds it, and equal maxima would all be
    // highlighted.
    const double largest = *std::max_element(vs.cbegin(), vs.cend());
    const double t = m_controller->value();
    QVariantList out;
    for (qsizetype i = 0; i < vs.size(); ++i) {
        out.append(QVariantMap{{QStringLiteral("day"), ds.at(i)},
                               {QStringLiteral("height"), barHeight(vs.at(i), t)},
                               {QStringLiteral("label"), barLabel(vs.at(i), t)},
                               {QStringLiteral("showLabel"), showsLabel(vs.at(i), t)},
                               {QStringLiteral("highlighted"), vs.at(i) == largest}});
    }
    return out;
}

} // namespace bm

#include "moc_ui_demo_states.cpp"
