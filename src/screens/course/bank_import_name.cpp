/*
 * Strips one known document ending: "a.txt.md" becomes "a.txt", while a name such as "a.pdf" stays
 * whole.
 */
#include "screens/course/bank_import_name.h"

#include <QRegularExpression>

namespace bm {

QString BankImportName::of(const QString &fileName)
{
    static const QRegularExpression extension(QStringLiteral("\\.(doc|docx|txt|md)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString name = fileName;
    name.remove(extension);
    return name;
}

} // namespace bm
