/*
 * Counts the cores in the calling thread's affinity mask on Linux, else the standard library's
 * hardware count.
 */
#include "engine/core/usable_cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

int usableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace engine
