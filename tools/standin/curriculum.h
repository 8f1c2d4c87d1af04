#pragma once

#include <QString>

#include <optional>

namespace bm::standin {

// A knowledge point of the demo curriculum, as notes link to it.
struct CurriculumPointRef {
    QString subject;
    QString title;
};

// The point with `id`, or none.
std::optional<CurriculumPointRef> curriculumPoint(qint64 id);

} // namespace bm::standin
