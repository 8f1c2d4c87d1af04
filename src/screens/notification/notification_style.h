#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace bm {

// How the centre draws one notification type: its icon (in a 40-px square
// tinted with `color`), and whether a tap also leaves for "/community".
struct NotificationStyle {
    QString icon;
    QColor color;
    bool community = false;
};

// The one table of types; a code it does not know gets a grey bell.
NotificationStyle notificationStyle(const QString &type);

// "2026-03-05T08:30:00" -> "2026-03-05 08:30": the first 16 characters with
// the first "T" made a space; a shorter text is taken whole, none gives "".
QString notificationTimeText(const std::optional<QString> &createdAt);

} // namespace bm
