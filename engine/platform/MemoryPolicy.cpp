#include "platform/MemoryPolicy.h"

#include <malloc.h>

namespace quorvane {

void ReturnLargeBlocksToSystem() {
    // Setting the threshold at all turns glibc's adjustment of it off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace quorvane
