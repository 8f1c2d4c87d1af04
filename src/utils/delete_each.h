#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace bm {

// Deletes one item with the given id: true when it was deleted. A throw
// (a refusal, a request without an answer, no endpoint) counts as not
// deleted.
using DeleteOne = std::function<QCoro::Task<bool>(qint64 id)>;

// The list screens' batch delete: one request after the other, in the order
// of `ids`; a failed one is skipped and the rest go on. Yields how many were
// deleted, or none once `owner` is gone (checked after each request, and
// nothing more is asked then):
//
//   auto deleting = deleteEach(this, m_selected.ids(), [this](qint64 id) { ... });
//   const std::optional<int> deleted = co_await std::move(deleting);
//   if (!deleted) co_return;   // the owner is gone: touch nothing
QCoro::Task<std::optional<int>> deleteEach(QPointer<QObject> owner, QList<qint64> ids, DeleteOne deleteOne);

// A delete request whose accepted answer, whatever it holds, means deleted:
//   return deletedOnAnswer(api->remove(id));
template<class Answer>
QCoro::Task<bool> deletedOnAnswer(QCoro::Task<Answer> request)
{
    co_await std::move(request);
    co_return true;
}

// The same through an endpoint that may be missing (then not deleted):
//   return deletedOnAnswer(api(), &NoteApi::remove, id);
template<class Endpoint, class Remove>
QCoro::Task<bool> deletedOnAnswer(Endpoint *endpoint, Remove remove, qint64 id)
{
    if (!endpoint)
        co_return false;
    co_await std::invoke(remove, endpoint, id);
    co_return true;
}

} // namespace bm
