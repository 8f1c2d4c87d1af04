#pragma once

#include <QString>

namespace bm {

// The name of a bank imported from a document: the file name without a
// trailing ".doc", ".docx", ".txt" or ".md" (any case).
struct BankImportName {
    static QString of(const QString &fileName);
};

} // namespace bm
