#pragma once

#include "screens/statistics/statistics_views.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace bm {

class AnimationController;

// One bar of the bar chart.
struct UsageBar {
    Q_GADGET
    QML_VALUE_TYPE(usageBar)
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(QString tooltip MEMBER tooltip CONSTANT)

public:
    double height = 0; // at full growth, in pixels
    QString tooltip;
    bool operator==(const UsageBar &) const = default;
};

// One day label under the bar chart.
struct UsageDayLabel {
    Q_GADGET
    QML_VALUE_TYPE(usageDayLabel)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool last MEMBER last CONSTANT)
    Q_PROPERTY(int index MEMBER index CONSTANT)

public:
    QString text;
    bool last = false;
    int index = 0; // the day's bar, which the label stands under
    bool operator==(const UsageDayLabel &) const = default;
};

// The bars as a list model, one row per day: each row's bar (full height,
// tooltip) and its growth factor. New values change only the rows that moved,
// so the chart's columns stay made across the page's one-second rebuilds.
class UsageBarListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the bar chart")

public:
    enum Role { BarRole = Qt::UserRole + 1, GrowthRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<UsageBar> &bars() const { return m_bars; }
    const QList<double> &growth() const { return m_growth; }
    // Both lists have one entry per day; `growth` may be shorter (missing: 1).
    void setBars(const QList<UsageBar> &bars);
    void setGrowth(const QList<double> &growth);

private:
    void resize(qsizetype count);
    void changed(qsizetype first, qsizetype last, int role);

    QList<UsageBar> m_bars;
    QList<double> m_growth;
};

// What the bar chart keeps besides its data: the growth (820 ms, bars
// staggered over its first third, elastic-out), the selected day, the data
// signature that decides when growth replays, and every text it shows.
// Values are formatted as durations; the axis (when shown) uses the short
// axis form; `weekLabels` labels days "周一" .. "周日".
class UsageBarChartState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::UsageSeries series READ series WRITE setSeries NOTIFY seriesChanged)
    Q_PROPERTY(double plotHeight READ plotHeight WRITE setPlotHeight NOTIFY barsChanged)
    Q_PROPERTY(bool weekLabels READ weekLabels WRITE setWeekLabels NOTIFY labelsChanged)
    Q_PROPERTY(bm::UsageBarListModel *barModel READ barModel CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double inset READ inset NOTIFY barsChanged)
    Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool hasReadout READ hasReadout NOTIFY selectedChanged)
    Q_PROPERTY(QString readoutDate READ readoutDate NOTIFY selectedChanged)
    Q_PROPERTY(QString readoutValue READ readoutValue NOTIFY readoutChanged)
    Q_PROPERTY(QVariantList labels READ labelsVariant NOTIFY labelsChanged)
    Q_PROPERTY(QString axisTop READ axisTop NOTIFY barsChanged)
    Q_PROPERTY(QString axisMiddle READ axisMiddle NOTIFY barsChanged)
    Q_PROPERTY(QString spokenLabel READ spokenLabel NOTIFY barsChanged)
    Q_PROPERTY(QString signature READ signature NOTIFY seriesChanged)

public:
    explicit UsageBarChartState(QObject *parent = nullptr);
    ~UsageBarChartState() override;

    static constexpr int kGrowMs = 820;

    UsageSeries series() const { return m_series; }
    void setSeries(const UsageSeries &series);
    double plotHeight() const { return m_plotHeight; }
    void setPlotHeight(double height);
    bool weekLabels() const { return m_weekLabels; }
    void setWeekLabels(bool on);

    QList<UsageBar> bars() const { return m_bars; }
    UsageBarListModel *barModel() const { return m_barModel; }
    QList<double> scales() const;
    double progress() const;
    double inset() const { return m_series.count() <= 7 ? 5 : 1; }
    int selected() const { return m_selected; }
    bool hasReadout() const { return m_selected >= 0 && m_selected < m_series.count(); }
    QString readoutDate() const;
    QString readoutValue() const;
    QList<UsageDayLabel> labels() const { return m_labels; }
    QVariantList labelsVariant() const { return qmlList(m_labels); }
    QString axisTop() const;
    QString axisMiddle() const;
    QString spokenLabel() const;
    QString signature() const { return m_signature; }
    AnimationController *controller() const { return m_controller; }

    Q_INVOKABLE void select(int index);

Q_SIGNALS:
    void seriesChanged();
    void barsChanged();
    void progressChanged();
    void selectedChanged();
    void readoutChanged();
    void labelsChanged();

private:
    void rebuildBars();
    void rebuildLabels();
    qint64 maxValue() const;

    UsageSeries m_series;
    double m_plotHeight = 116;
    bool m_weekLabels = false;
    bool m_hasSeries = false;
    QString m_signature;
    int m_selected = -1;
    QList<UsageBar> m_bars;
    QList<UsageDayLabel> m_labels;
    UsageBarListModel *m_barModel;
    AnimationController *m_controller;
};

// The last 24 hours as two lines over 48 half-hour bins (all use, and study
// over it), with an area under the first, dots on the study points, a value
// axis and hour texts. The lines rise once, over 720 ms on ease-out-cubic,
// when the chart is made.
class UsageTimelineChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::UsageBins bins READ bins WRITE setBins NOTIFY binsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor NOTIFY colorsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString spokenLabel READ spokenLabel NOTIFY binsChanged)
    Q_PROPERTY(QString axisTop READ axisTop NOTIFY binsChanged)
    // Whether the chart may be seen (its page is shown or slides in). While
    // it cannot, new bins are kept but not painted; it paints them when it
    // can be seen again.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)

public:
    explicit UsageTimelineChart(QQuickItem *parent = nullptr);
    ~UsageTimelineChart() override;

    static constexpr int kRiseMs = 720;

    UsageBins bins() const { return m_bins; }
    void setBins(const UsageBins &bins);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QColor labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor &c);
    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor &c);
    // The eased rise, 0..1.
    double progress() const;
    QString spokenLabel() const;
    QString axisTop() const;
    double peak() const;
    bool live() const { return m_live; }
    void setLive(bool live);
    // How many times the chart was painted.
    int paints() const { return m_paints; }
    AnimationController *controller() const { return m_controller; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void binsChanged();
    void colorsChanged();
    void progressChanged();
    void liveChanged();

protected:
    void componentComplete() override;

private:
    // Asks for a paint, or notes that one is owed while the chart cannot be seen.
    void repaint();

    UsageBins m_bins;
    bool m_live = true;
    bool m_owed = false;
    int m_paints = 0;
    QColor m_color = QColor(0x7C5CFC);
    QColor m_labelColor = Qt::gray;
    QColor m_gridColor = Qt::lightGray;
    AnimationController *m_controller;
};

} // namespace bm
