// Independent pieces of work shared out over a few threads, the calling one among them.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Runs `work(i)` once for every i below `count`, on up to `threads` threads (the caller's is one
// of them), and returns when all are done. The first exception a piece throws is rethrown here
// after the others have finished.
void parallelFor(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

}  // namespace engine
