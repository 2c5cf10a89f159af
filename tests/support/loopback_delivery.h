#pragma once
// Waits until the kernel has carried every byte sent on the TCP connections
// whose two ends both lie in this process (the client and the test servers
// it plays against on loopback): each end's bytes sent equal the bytes its
// other end received. Loopback delivery is usually done when the send
// returns, but on a loaded machine the kernel may finish it a moment later;
// a run that pumps its servers on the client's own thread waits for it, so
// that what was sent is read at the same pass every time. Linux only (the
// connections' figures come from TCP_INFO). False when the bytes are still
// on their way after `limitMs` of real time.

#include <cstdint>

namespace test {

bool awaitLoopbackDelivery(uint32_t limitMs);

} // namespace test
