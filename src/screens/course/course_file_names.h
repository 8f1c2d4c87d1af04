#pragma once

#include <QString>

namespace bm {

// The file name a course's downloaded material is saved under:
// "Brenmoor-<course>-讲义.docx" (lecture notes) or "Brenmoor-<course>-课件.pptx"
// (slides), always one plain name whatever the course is called.
QString courseMaterialFileName(const QString &courseName, bool slides);

} // namespace bm
