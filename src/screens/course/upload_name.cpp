/*
 * Chooses the name a picked picture is uploaded under.
 */
#include "screens/course/upload_name.h"

namespace bm {

QString UploadName::forPicture(const QString &fileName)
{
    static const QLatin1String kept[] = {QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".png"),
                                         QLatin1String(".webp")};
    for (const QLatin1String &extension : kept) {
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return fileName;
    }
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "scan.v2.heic" becomes "scan.v2.jpg"; ".heic" has its only dot in front and becomes
    // ".heic.jpg".
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    return stem + QStringLiteral(".jpg");
}

} // namespace bm
