#pragma once
// Heap allocations made through operator new by the whole bench process. One
// definition of the global operator new lives in AllocCounter.cpp; benchmarks read the
// difference around their loop.
//
// With GR_ALLOC_TRACE set in the environment, every allocation made while a
// TraceScope is alive prints its call stack to stderr (module and offset per frame,
// for addr2line -f -C -i -e <binary>), so a steady loop that should allocate nothing
// shows where it does.
#include <cstdint>

namespace benchutil {
long long AllocationCount();

class TraceScope {
public:
    TraceScope();
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
    // A line on stderr between traces (e.g. a frame's start), when tracing.
    static void Mark(const char* text);
};
} // namespace benchutil
