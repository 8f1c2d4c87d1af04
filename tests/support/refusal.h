#pragma once

// Tests of the server's refusals: an envelope whose code is not 200 arrives
// as an ApiError of kind Refused.

#include "support/wait_for.h"
#include "utils/api_error.h"

#include <optional>

namespace bm::test {

// Runs `task` and gives its refusal, or none when the server accepted it.
// Every other failure propagates.
template<class T>
std::optional<ApiError> refusalOf(QCoro::Task<T> &&task)
{
    try {
        bm::test::waitFor(std::move(task));
    } catch (const ApiError &e) {
        if (!e.isRefused())
            throw;
        return e;
    }
    return std::nullopt;
}

// True when the server accepted the call.
template<class T>
bool accepted(QCoro::Task<T> &&task)
{
    return !refusalOf(std::move(task));
}

} // namespace bm::test
