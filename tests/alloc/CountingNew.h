#pragma once

namespace alloctest {
// Blocks asked of operator new by the calling thread so far.
long long ThreadAllocations();
} // namespace alloctest
