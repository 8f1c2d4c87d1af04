/*
 * Makes the recording desktop services the global instance for as long as a world lives, and
 * builds the course JSON and list answer that the fake API serves.
 */
#include "study_world.h"

namespace bm::test {

StudyWorld::StudyWorld()
    : ScreenWorld(QStringLiteral("/courses"))
{
    DesktopServices::setInstance(&desktop);
}

StudyWorld::~StudyWorld()
{
    // The instance is a member of this world, so the global pointer is cleared before that member
    // is destroyed.
    DesktopServices::setInstance(nullptr);
}

QJsonObject StudyWorld::course(qint64 id, const QString &name, const QJsonValue &color)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    // Null or undefined leaves the key out, giving a course without a color.
    if (!color.isNull() && !color.isUndefined())
        o.insert(QStringLiteral("color"), color);
    return o;
}

void StudyWorld::serveCourses(const QJsonArray &courses)
{
    api().replyEnvelope("GET", QStringLiteral("/api/courses"),
                        QJsonObject{{QStringLiteral("items"), courses}, {QStringLiteral("total"), courses.size()}});
}

} // namespace bm::test
