/*
 * Returns free heap memory to the system under glibc; elsewhere does nothing.
 */
#include "HeapTrim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapTrim {

void releaseFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapTrim
