#pragma once

#include <QPointer>

namespace bm {

// Guard for coroutines owned by a QObject that may die while suspended:
//
//   auto alive = bm::guard(this);
//   auto result = co_await something();
//   if (!alive) co_return;   // the owner is gone: touch nothing
//
template<class T>
QPointer<T> guard(T *owner)
{
    return QPointer<T>(owner);
}

} // namespace bm
