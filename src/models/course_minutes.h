#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>

#include <optional>

namespace bm {

// One course's study minutes in the course distribution. Read leniently:
// an id that is not an integer is none (the course is unknown), minutes that
// are missing, null or not a number are 0.
struct CourseMinutes {
    Q_GADGET

public:
    std::optional<qint64> courseId;
    double totalMinutes = 0;

    bool operator==(const CourseMinutes &) const = default;

    // An object gives its keys; any other value an empty item.
    static CourseMinutes fromJson(const QJsonValue &json);
    // The distribution's list: objects as above, a pair [course, minutes]
    // as {courseId, totalMinutes}, any other element an empty item. Throws
    // ParseError when `data` is not a list.
    static QList<CourseMinutes> listFromJson(const QJsonValue &data);
};

} // namespace bm
