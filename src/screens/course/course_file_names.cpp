#include "screens/course/course_file_names.h"

#include "utils/file_names.h"

namespace bm {

QString courseMaterialFileName(const QString &courseName, bool slides)
{
    // Characters a Windows file name cannot hold become "_", so the name
    // never reaches outside the folder; plainFileName then settles the rest
    // (device names, trailing dots).
    QString safe;
    safe.reserve(courseName.size());
    for (const QChar c : courseName)
        safe.append(c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c) ? QLatin1Char('_') : c);
    const QString suffix = slides ? QStringLiteral("-课件.pptx") : QStringLiteral("-讲义.docx");
    return plainFileName(QStringLiteral("Brenmoor-") + safe + suffix, QStringLiteral("Brenmoor") + suffix);
}

} // namespace bm
