/*
 * Asks glibc to trim its free heap memory; without glibc it does nothing.
 */
#include "platform/FreedMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kivo {

void giveFreedMemoryBack()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace kivo
