// libFuzzer target: the upload name of a picked picture. Any file name
// gives a name that ends in one of the kept extensions, keeps a kept name
// unchanged, and never grows by more than ".jpg".

#include "screens/course/upload_name.h"

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString sent = UploadName::forPicture(name);
    const QString lower = sent.toLower();
    const bool kept = lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))
        || lower.endsWith(QLatin1String(".png")) || lower.endsWith(QLatin1String(".webp"));
    if (!kept)
        qFatal("the upload name ends in no picture extension");
    if (sent.size() > name.size() + 4)
        qFatal("the upload name grew by more than .jpg");
    if (sent != name && !sent.endsWith(QLatin1String(".jpg")))
        qFatal("a changed name does not end in .jpg");
    if (UploadName::forPicture(sent) != sent)
        qFatal("the upload name is not stable");
    return 0;
}
