#pragma once
// Heap allocations made through operator new by the whole bench process. One
// definition of the global operator new lives in AllocCounter.cpp; benchmarks read the
// difference around their loop.
#include <cstdint>

namespace benchutil {
long long AllocationCount();
} // namespace benchutil
