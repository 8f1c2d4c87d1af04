/*
 * Awaits deletions one by one, counting successes until the list ends or the owner is gone.
 */
#include "utils/delete_each.h"

#include <exception>

namespace bm {

QCoro::Task<std::optional<int>> deleteEach(QPointer<QObject> owner, QList<qint64> ids, DeleteOne deleteOne)
{
    int deleted = 0;
    for (qint64 id : ids) {
        if (!owner)
            co_return std::nullopt;
        try {
            auto call = deleteOne(id);
            if (co_await std::move(call))
                ++deleted;
        } catch (const std::exception &) {
            // Skipped: the rest go on.
        }
    }
    // The owner may have gone during the last request.
    if (!owner)
        co_return std::nullopt;
    co_return deleted;
}

} // namespace bm
