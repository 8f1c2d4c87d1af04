/*
 * Models cards flying along an arc to a target, one list row per flight. Launching appends a row
 * and starts a controller for it; each value change is announced as a data change, and the views'
 * reads then compute the frame from the controller's current value. Landing only emits a signal:
 * the row stays until its item is removed by id.
 */
#include "widgets/flying_card.h"

#include "widgets/animation_controller.h"

#include <algorithm>

namespace bm {

QPointF FlyingCardMath::controlPoint(QPointF start, QPointF target)
{
    // Screen y grows downwards, so subtracting lifts the arc. The curve does not reach this point:
    // at t = 0.5 it weighs start, control and target by 0.25, 0.5 and 0.25, which puts it arcLift
    // / 2 above the midpoint of the straight line.
    return QPointF((start.x() + target.x()) / 2, (start.y() + target.y()) / 2 - arcLift);
}

QPointF FlyingCardMath::curve(QPointF start, QPointF target, double t)
{
    const QPointF control = controlPoint(start, target);
    const double u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * target;
}

FlightFrame FlyingCardMath::frame(const QRectF &rect, QPointF target, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    FlightFrame out;
    out.center = curve(rect.center(), target, t);
    out.opacity = std::clamp(1 - t, 0.0, 1.0);
    // The card shrinks to a fifth of its size, not to nothing; at t = 0.5 it has scale 0.6,
    // opacity 0.5 and a 90 degree turn.
    out.scale = 1 - 0.8 * t;
    out.rotationDegrees = 180.0 * t;
    return out;
}

FlightListModel::FlightListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

FlightListModel::~FlightListModel() = default;

int FlightListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_flights.size());
}

QHash<int, QByteArray> FlightListModel::roleNames() const
{
    return {
        {FlightIdRole, "flightId"},     {ItemIdRole, "itemId"},     {CardWidthRole, "cardWidth"},
        {CardHeightRole, "cardHeight"}, {CenterXRole, "centerX"},   {CenterYRole, "centerY"},
        {OpacityRole, "flightOpacity"}, {ScaleRole, "flightScale"}, {RotationRole, "flightRotation"},
        {ProgressRole, "progress"},
    };
}

QVariant FlightListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Flight &flight = m_flights.at(index.row());
    // A flight without a controller counts as finished: at its target and fully transparent.
    const double t = flight.controller ? flight.controller->value() : 1.0;
    switch (role) {
    case FlightIdRole:
        return flight.flightId;
    case ItemIdRole:
        return flight.itemId;
    case CardWidthRole:
        return flight.rect.width();
    case CardHeightRole:
        return flight.rect.height();
    case ProgressRole:
        return t;
    default:
        break;
    }
    // The frame is worked out only for roles that need it; the plain ones have returned by now.
    const FlightFrame frame = FlyingCardMath::frame(flight.rect, flight.target, t);
    switch (role) {
    case CenterXRole:
        return frame.center.x();
    case CenterYRole:
        return frame.center.y();
    case OpacityRole:
        return frame.opacity;
    case ScaleRole:
        return frame.scale;
    case RotationRole:
        return frame.rotationDegrees;
    default:
        return {};
    }
}

int FlightListModel::launch(qint64 itemId, const QRectF &rect, const QPointF &target)
{
    Flight flight;
    // The id tells apart several flights of the same item, and unlike a row number it stays valid
    // when earlier rows are removed. That is why the callbacks below capture it and look the row
    // up each time.
    flight.flightId = m_nextFlightId++;
    flight.itemId = itemId;
    flight.rect = rect;
    flight.target = target;
    auto *controller = new AnimationController(this);
    controller->setDuration(FlyingCardMath::durationMs);
    flight.controller = controller;
    const int flightId = flight.flightId;
    connect(controller, &AnimationController::valueChanged, this, [this, flightId] {
        const int row = rowOfFlight(flightId);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    });
    connect(controller, &AnimationController::finished, this, [this, flightId, itemId] {
        if (rowOfFlight(flightId) >= 0)
            Q_EMIT landed(itemId, flightId);
    });

    // The row goes in before the controller starts, because both callbacks ignore a flight whose
    // id is not in the list.
    beginInsertRows({}, int(m_flights.size()), int(m_flights.size()));
    m_flights.append(flight);
    endInsertRows();
    Q_EMIT countChanged();
    controller->forwardFromStart();
    return flightId;
}

void FlightListModel::removeItem(qint64 itemId)
{
    bool removed = false;
    // Going backwards, a removal shifts only rows already checked. All flights of the item go, not
    // just the first.
    for (int row = int(m_flights.size()) - 1; row >= 0; --row) {
        if (m_flights.at(row).itemId != itemId)
            continue;
        beginRemoveRows({}, row, row);
        const Flight flight = m_flights.takeAt(row);
        endRemoveRows();
        // The row is already gone, so a signal emitted while stopping finds no flight and is
        // dropped. Deletion is deferred because this may be called from a handler of `landed`,
        // while the controller is still emitting.
        if (flight.controller) {
            flight.controller->stop();
            flight.controller->deleteLater();
        }
        removed = true;
    }
    if (removed)
        Q_EMIT countChanged();
}

bool FlightListModel::contains(qint64 itemId) const
{
    return std::any_of(m_flights.begin(), m_flights.end(),
                       [itemId](const Flight &flight) { return flight.itemId == itemId; });
}

FlightFrame FlightListModel::frameAt(int row) const
{
    // Unlike data(), this does not check the row; the caller must pass one from 0 to below
    // rowCount().
    const Flight &flight = m_flights.at(row);
    return FlyingCardMath::frame(flight.rect, flight.target, flight.controller ? flight.controller->value() : 1.0);
}

qint64 FlightListModel::itemIdAt(int row) const
{
    return m_flights.at(row).itemId;
}

int FlightListModel::rowOfFlight(int flightId) const
{
    for (int row = 0; row < m_flights.size(); ++row) {
        if (m_flights.at(row).flightId == flightId)
            return row;
    }
    return -1;
}

} // namespace bm

#include "moc_flying_card.cpp"
