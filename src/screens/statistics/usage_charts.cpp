/*
 * Feeds and draws two usage charts: bars for a series of days, which a view renders from a list
 * model, and a painted timeline of half-hour bins. A new series or plot height makes the bar
 * chart's state derive fresh bars and hand them to the model, while an animation controller's
 * value drives a separate growth figure per bar. The timeline keeps its bins and colours and
 * paints them itself, scaled by its own controller's eased value. Both compare new input with what
 * they hold, so a page that rebuilds often causes signals and redraws only for real changes.
 */
#include "screens/statistics/usage_charts.h"

#include "design/motion.h"
#include "screens/statistics/usage_figures.h"
#include "widgets/animation_controller.h"
#include "widgets/breathing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

// ---- bar chart ---------------------------------------------------------------

int UsageBarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_bars.size());
}

QVariant UsageBarListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case BarRole:
        return QVariant::fromValue(m_bars.at(index.row()));
    case GrowthRole:
        return m_growth.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> UsageBarListModel::roleNames() const
{
    return {{BarRole, "bar"}, {GrowthRole, "growth"}};
}

// Keeps the bar and growth lists the same length, so a valid row indexes both. Going from 7 to 30
// inserts rows 7 to 29 with growth 1.0; going back removes those same rows. The lists must change
// between the begin and end calls, as Qt's models require.
void UsageBarListModel::resize(qsizetype count)
{
    const qsizetype before = m_bars.size();
    if (count > before) {
        beginInsertRows({}, int(before), int(count - 1));
        m_bars.resize(count);
        m_growth.resize(count, 1.0);
        endInsertRows();
    } else if (count < before) {
        beginRemoveRows({}, int(count), int(before - 1));
        m_bars.resize(count);
        m_growth.resize(count);
        endRemoveRows();
    }
}

// Tells the rows from `first` to `last` that `role` changed.
void UsageBarListModel::changed(qsizetype first, qsizetype last, int role)
{
    // The setters start with first at the row count and last at -1, so a pass that finds no
    // difference ends here without a signal.
    if (first <= last)
        Q_EMIT dataChanged(index(int(first)), index(int(last)), {role});
}

// Sends one range from the first to the last differing row: if rows 2 and 5 changed, views hear
// about 2 to 5, including the unchanged rows between them.
void UsageBarListModel::setBars(const QList<UsageBar> &bars)
{
    resize(bars.size());
    qsizetype first = bars.size();
    qsizetype last = -1;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        if (m_bars.at(i) == bars.at(i))
            continue;
        m_bars[i] = bars.at(i);
        first = std::min(first, i);
        last = i;
    }
    changed(first, last, BarRole);
}

// Does not resize the model. Rows without a matching entry count as fully grown and surplus
// entries are ignored, so the list may briefly differ in length from the model while a series is
// being replaced.
void UsageBarListModel::setGrowth(const QList<double> &growth)
{
    qsizetype first = m_growth.size();
    qsizetype last = -1;
    for (qsizetype i = 0; i < m_growth.size(); ++i) {
        const double g = i < growth.size() ? growth.at(i) : 1.0;
        if (m_growth.at(i) == g)
            continue;
        m_growth[i] = g;
        first = std::min(first, i);
        last = i;
    }
    changed(first, last, GrowthRole);
}

UsageBarChartState::UsageBarChartState(QObject *parent)
    : QObject(parent)
    , m_barModel(new UsageBarListModel(this))
    , m_controller(new AnimationController(this))
{
    m_controller->setDuration(kGrowMs);
    // An animation step touches the growth role alone; the bars and their texts are not rebuilt
    // for each frame.
    connect(m_controller, &AnimationController::valueChanged, this, [this] {
        m_barModel->setGrowth(scales());
        Q_EMIT progressChanged();
    });
}

UsageBarChartState::~UsageBarChartState() = default;

void UsageBarChartState::setSeries(const UsageSeries &series)
{
    const bool first = !m_hasSeries;
    m_hasSeries = true;
    // The first series goes through even when it equals the default empty one, so the selection
    // and labels are set up once.
    if (!first && series == m_series)
        return;
    m_series = series;
    const QString signature = usagefig::signatureOf(series.dates, series.values);
    // A changed signature counts as a new chart: the newest day is selected, or -1 if there is
    // none, and the bars grow again. With the same signature, the user's selection and the
    // animation's progress stay.
    if (first || signature != m_signature) {
        m_signature = signature;
        m_selected = series.values.isEmpty() ? -1 : int(series.values.size() - 1);
        m_controller->forwardFromStart();
        Q_EMIT selectedChanged();
        Q_EMIT readoutChanged();
        rebuildLabels();
    } else if (hasReadout()) {
        Q_EMIT readoutChanged(); // the selected day's value may have grown
    }
    // Must come before the bars are rebuilt, since that reads the controller's value to set their
    // growth.
    if (MotionSettings::animationsDisabled())
        m_controller->setValue(1);
    rebuildBars();
    Q_EMIT seriesChanged();
}

// Bar heights are computed for a given plot height, so a resize rebuilds them but leaves the
// selection and animation alone.
void UsageBarChartState::setPlotHeight(double height)
{
    if (qFuzzyCompare(height, m_plotHeight))
        return;
    m_plotHeight = height;
    rebuildBars();
}

void UsageBarChartState::setWeekLabels(bool on)
{
    if (on == m_weekLabels)
        return;
    m_weekLabels = on;
    rebuildLabels();
}

qint64 UsageBarChartState::maxValue() const
{
    qint64 max = 0;
    for (const qint64 v : m_series.values)
        max = std::max(max, v);
    return max;
}

void UsageBarChartState::rebuildBars()
{
    const qint64 max = maxValue();
    QList<UsageBar> bars;
    bars.reserve(m_series.values.size());
    for (qsizetype i = 0; i < m_series.values.size(); ++i) {
        const qint64 v = m_series.values[i];
        // There may be fewer dates than values; such a bar still gets a text, with the day left
        // blank.
        const QString day = i < m_series.dates.size() ? usagefig::date(m_series.dates[i]) : QString();
        bars.append({usagefig::barHeight(v, max, m_plotHeight), day + u"："_s + usagefig::duration(v)});
    }
    if (bars == m_bars)
        return;
    m_bars = bars;
    m_barModel->setBars(m_bars);
    // Follows setBars because that call may add rows with growth 1.0, which would show at full
    // size in the middle of an animation.
    m_barModel->setGrowth(scales());
    Q_EMIT barsChanged();
}

// Dates run oldest first, so the last index is the one marked as today. Each label carries its
// index in the series, since labelIndices chooses which days get one.
void UsageBarChartState::rebuildLabels()
{
    QList<UsageDayLabel> labels;
    const int n = int(m_series.dates.size());
    for (const int i : usagefig::labelIndices(n)) {
        const QDateTime &d = m_series.dates[i];
        const bool last = i == n - 1;
        QString text;
        if (m_weekLabels)
            text = u"周"_s + usagefig::weekday(d);
        else
            text = (last ? u"今天 "_s : QString()) + usagefig::date(d);
        labels.append({text, last, i});
    }
    if (labels != m_labels) {
        m_labels = labels;
        Q_EMIT labelsChanged();
    }
}

QList<double> UsageBarChartState::scales() const
{
    QList<double> out;
    const int n = int(m_series.values.size());
    out.reserve(n);
    const double t = m_controller->value();
    for (int i = 0; i < n; ++i)
        out.append(usagefig::scaleFor(i, n, t));
    return out;
}

double UsageBarChartState::progress() const
{
    return m_controller->value();
}

QString UsageBarChartState::readoutDate() const
{
    // The selected value can lack a date when the dates list is shorter, so the index is checked
    // against both lists. Month and day are not padded: 5 March reads 3月5日.
    if (!hasReadout() || m_selected >= m_series.dates.size())
        return QString();
    const QDate d = m_series.dates[m_selected].toLocalTime().date();
    return u"%1月%2日"_s.arg(d.month()).arg(d.day());
}

QString UsageBarChartState::readoutValue() const
{
    return hasReadout() ? usagefig::duration(m_series.values[m_selected]) : QString();
}

QString UsageBarChartState::axisTop() const
{
    return usagefig::axisDuration(maxValue());
}

QString UsageBarChartState::axisMiddle() const
{
    return usagefig::axisDuration(maxValue() / 2);
}

QString UsageBarChartState::spokenLabel() const
{
    return usagefig::barChartSpoken(m_series.dates, m_series.values);
}

// Ignores an index outside the series, so with 7 days only 0 to 6 are accepted and a selection
// cannot be cleared from here.
void UsageBarChartState::select(int index)
{
    if (index < 0 || index >= m_series.count() || index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectedChanged();
    Q_EMIT readoutChanged();
}

// ---- timeline chart ----------------------------------------------------------

UsageTimelineChart::UsageTimelineChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_controller(new AnimationController(this))
{
    m_controller->setDuration(kRiseMs);
    setAntialiasing(true);
    connect(m_controller, &AnimationController::valueChanged, this, [this] {
        Q_EMIT progressChanged();
        repaint();
    });
}

// While the chart is not live, a request is only noted as owed. However many changes arrive in
// that time, they lead to one update when it goes live again.
void UsageTimelineChart::repaint()
{
    if (!m_live) {
        m_owed = true;
        return;
    }
    m_owed = false;
    update();
}

void UsageTimelineChart::setLive(bool live)
{
    if (live == m_live)
        return;
    // Set before the owed repaint, which would otherwise just be put off again.
    m_live = live;
    if (m_live && m_owed)
        repaint();
    Q_EMIT liveChanged();
}

UsageTimelineChart::~UsageTimelineChart() = default;

void UsageTimelineChart::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    if (MotionSettings::animationsDisabled())
        m_controller->setValue(1);
    else
        m_controller->forwardFromStart();
}

// New bins do not restart the rise; they are drawn at whatever progress it has reached.
void UsageTimelineChart::setBins(const UsageBins &bins)
{
    if (bins == m_bins)
        return;
    m_bins = bins;
    if (MotionSettings::animationsDisabled())
        m_controller->setValue(1);
    Q_EMIT binsChanged();
    repaint();
}

void UsageTimelineChart::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorsChanged();
    repaint();
}

void UsageTimelineChart::setLabelColor(const QColor &c)
{
    if (c == m_labelColor)
        return;
    m_labelColor = c;
    Q_EMIT colorsChanged();
    repaint();
}

void UsageTimelineChart::setGridColor(const QColor &c)
{
    if (c == m_gridColor)
        return;
    m_gridColor = c;
    Q_EMIT colorsChanged();
    repaint();
}

double UsageTimelineChart::progress() const
{
    return curves::easeOutCubic.transform(std::clamp(m_controller->value(), 0.0, 1.0));
}

// Looks at the total use alone, and both curves share the resulting scale. Without bins it returns
// 0.
double UsageTimelineChart::peak() const
{
    double peak = 0;
    for (const double v : m_bins.use)
        peak = std::max(peak, v);
    return peak;
}

QString UsageTimelineChart::spokenLabel() const
{
    return usagefig::timelineSpoken(peak());
}

QString UsageTimelineChart::axisTop() const
{
    return usagefig::timelineAxisTop(usagefig::niceMax(peak()));
}

void UsageTimelineChart::paint(QPainter *painter)
{
    // The margins leave room for the axis texts on the left and the hours below. An item of 340 by
    // 134 gets a plot from x 34 to 334 and y 12 to 112, so Q is 300 and P is 100.
    const double W = width();
    const double H = height();
    const double left = 34;
    const double top = 12;
    const double right = W - 6;
    const double bottom = H - 22;
    const double P = bottom - top;
    const double Q = right - left;
    if (P <= 0 || Q <= 0)
        return;
    ++m_paints;
    const double m = usagefig::niceMax(peak());
    const double rise = progress();
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setPen(QPen(m_gridColor, 1));
    for (int k = 0; k <= 2; ++k) {
        const double y = bottom - P * k / 2.0;
        painter->drawLine(QPointF(left, y), QPointF(right, y));
    }

    QFont font = painter->font();
    font.setPixelSize(10);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    painter->setPen(m_labelColor);
    // drawText takes a baseline, so the ascent is added to let y mean the top of the text.
    const auto textAt = [&](double x, double y, const QString &text) {
        painter->drawText(QPointF(x, y + metrics.ascent()), text);
    };
    textAt(0, 4, usagefig::timelineAxisTop(m));
    textAt(0, bottom - 6, u"0"_s);

    const auto pointsOf = [&](const QList<double> &bins) {
        QList<QPointF> points;
        for (qsizetype i = 0; i < bins.size(); ++i) {
            const double x = left + Q * double(i) / double(usagefig::kBins - 1);
            // With P 100, bottom 112 and m 30, a bin of 15 sits at y 62 when fully risen and at 87
            // when rise is 0.5. The clamp keeps larger values inside the plot.
            const double y = bottom - P * std::clamp(bins[i] / m, 0.0, 1.0) * rise;
            points.append(QPointF(x, y));
        }
        return points;
    };
    const QList<QPointF> use = pointsOf(m_bins.use);
    const QList<QPointF> study = pointsOf(m_bins.study);

    if (!use.isEmpty()) {
        QPainterPath area(QPointF(left, bottom));
        for (const QPointF &p : use)
            area.lineTo(p);
        area.lineTo(QPointF(right, bottom));
        area.closeSubpath();
        // The gradient spans the whole plot rather than the curve's own height, so low stretches
        // get only the paler tint.
        QLinearGradient gradient(QPointF(0, top), QPointF(0, bottom));
        QColor from = m_color;
        from.setAlphaF(0.18f);
        QColor to = m_color;
        to.setAlphaF(0.01f);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        painter->fillPath(area, gradient);

        QColor faint = m_color;
        faint.setAlphaF(0.45f);
        painter->setPen(QPen(faint, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(use.constData(), int(use.size()));
    }
    if (!study.isEmpty()) {
        painter->setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(study.constData(), int(study.size()));
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        const double r = 2.4 * rise;
        // Bins without study get no dot, though the line still runs through them.
        for (qsizetype i = 0; i < study.size(); ++i)
            if (m_bins.study[i] > 0)
                painter->drawEllipse(study[i], r, r);
    }

    // The dots were drawn with no pen, which would leave the hour texts invisible.
    painter->setPen(m_labelColor);
    const QStringList hours = usagefig::timelineHours(m_bins.endMs - 24LL * 3600 * 1000);
    for (int k = 0; k < hours.size(); ++k) {
        const double w = metrics.horizontalAdvance(hours[k]);
        // Centres each text on its quarter mark, then keeps it inside the item. With W 340 and a
        // text 30 wide, the mark at 334 asks for x 319 and gets 310. The inner max stops the upper
        // limit falling below 0, which std::clamp does not allow.
        const double x = std::clamp(left + Q * k / 4.0 - w / 2, 0.0, std::max(0.0, W - w));
        textAt(x, bottom + 7, hours[k]);
    }
}

} // namespace bm

#include "moc_usage_charts.cpp"
