#pragma once

#include <QObject>
#include <QPointer>

namespace bm {

// Ties the requests that a piece of code starts to the object that owns
// them. While a scope exists, every request that the shared client starts
// (synchronously, before the first suspension) belongs to `owner`: it is
// aborted when the owner is destroyed, and its repetition after a token
// refresh is not sent once the owner has gone. The aborted call fails as
// cancelled.
//
//   auto request = [&] {
//       RequestOwnerScope scope(this);
//       return api->getProfile();
//   }();
//   co_await request;
class RequestOwnerScope
{
public:
    explicit RequestOwnerScope(QObject *owner);
    ~RequestOwnerScope();
    RequestOwnerScope(const RequestOwnerScope &) = delete;
    RequestOwnerScope &operator=(const RequestOwnerScope &) = delete;

    // The owner of the innermost scope, or null outside every scope.
    static QObject *current();

private:
    QObject *m_previous;
};

} // namespace bm
