// The number of cores this process may run on: its CPU affinity, which is fewer than the machine
// has when it is confined (a container, taskset, a CI slice).
#pragma once

namespace engine {

// 0 when it cannot be told; callers pick their own fallback.
int usableCores();

}  // namespace engine
