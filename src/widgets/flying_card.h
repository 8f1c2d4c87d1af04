#pragma once

// The flying-card delete of the list screens (courses, notes, wrong
// questions, exams, study plans): a copy of a swiped card flies in an arc
// into the screen's delete button, shrinking, turning and fading, and only
// when it lands does the screen delete the item.

#include <QAbstractListModel>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace bm {

class AnimationController;

// Where the copy is and how it looks at flight time t (0 to 1).
struct FlightFrame {
    QPointF center;
    double opacity = 1;
    double scale = 1;
    double rotationDegrees = 0; // clockwise on screen
};

struct FlyingCardMath {
    static constexpr int durationMs = 550;
    static constexpr double arcLift = 80; // control point above the midpoint

    // The control point: 80 px above the midpoint of start and target
    // (screen y grows downwards).
    static QPointF controlPoint(QPointF start, QPointF target);
    // The quadratic Bezier curve through start, control point and target.
    static QPointF curve(QPointF start, QPointF target, double t);
    // The copy of `rect` flying to `target`: centre on the curve, opacity
    // 1 - t, scale 1 - 0.8 t, turned by half a turn times t. t outside 0..1
    // is held within it.
    static FlightFrame frame(const QRectF &rect, QPointF target, double t);
};

// The flying cards of one host screen, in the order they were launched.
// Each flight has its own controller on bm::Clock and lands once; removing
// one flight never touches another. Flights die with the model, and a
// flight that has not landed by then never lands, so its item is not
// deleted. Coordinates are the layer's own (FlyingCardLayer maps scene
// coordinates before launching).
class FlightListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        FlightIdRole = Qt::UserRole + 1,
        ItemIdRole,
        CardWidthRole,
        CardHeightRole,
        CenterXRole,
        CenterYRole,
        OpacityRole,
        ScaleRole,
        RotationRole,
        ProgressRole,
    };

    explicit FlightListModel(QObject *parent = nullptr);
    ~FlightListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_flights.size()); }
    // Starts a flight of the card `rect` to `target` for item `itemId`;
    // gives the flight's own id.
    Q_INVOKABLE int launch(qint64 itemId, const QRectF &rect, const QPointF &target);
    // Removes every flight of `itemId` (landed or not); the ones still in
    // the air never land.
    Q_INVOKABLE void removeItem(qint64 itemId);
    Q_INVOKABLE bool contains(qint64 itemId) const;
    // The present frame of the flight at `row` (tests).
    FlightFrame frameAt(int row) const;
    qint64 itemIdAt(int row) const;

Q_SIGNALS:
    void countChanged();
    // A flight came to its end: the host removes the item's flights and
    // runs its delete.
    void landed(qint64 itemId, int flightId);

private:
    struct Flight {
        int flightId = 0;
        qint64 itemId = 0;
        QRectF rect;
        QPointF target;
        QPointer<AnimationController> controller;
    };
    int rowOfFlight(int flightId) const;

    QList<Flight> m_flights;
    int m_nextFlightId = 1;
};

} // namespace bm
