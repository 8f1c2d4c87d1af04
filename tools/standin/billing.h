#pragma once

#include "store.h"

namespace bm::standin {

// Credit orders old enough turn paid (unless there is no upstream service)
// and add their credits to the buyer's paid balance, once each.
void settleCreditOrders(Store &store);

} // namespace bm::standin
