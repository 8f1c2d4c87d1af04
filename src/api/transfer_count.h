#pragma once

namespace bm {

// HTTP exchanges the client has started and not yet finished, process-wide.
// A process that ends with some still open leaves their waiting coroutines
// behind, so tests wait for none before they close down.
int transfersInFlight();

// Token refreshes running now; each is shared by every request that waits
// for it.
int refreshesInFlight();

} // namespace bm
