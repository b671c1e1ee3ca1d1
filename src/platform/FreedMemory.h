#pragma once

namespace kivo {

// Gives what the allocator holds free back to the system, where the C library can: after a
// large part of the process (the window) went, the memory is the system's again, not only
// the allocator's.
void giveFreedMemoryBack();

} // namespace kivo
