#pragma once

// The world of the course-screen tests: the shared screen world started on
// "/courses", with recorded desktop services and the course list's answers.

#include "platform/desktop_services.h"
#include "support/screen_world.h"

namespace bm::test {

class StudyWorld : public ScreenWorld
{
public:
    StudyWorld();
    ~StudyWorld();

    RecordingDesktopServices desktop;

    static QJsonObject course(qint64 id, const QString &name, const QJsonValue &color = QStringLiteral("#4F46E5"));
    // Serves GET /api/courses with `courses` (and keeps serving them).
    void serveCourses(const QJsonArray &courses);
};

} // namespace bm::test
