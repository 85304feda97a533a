/*
 * Replaces the global allocation operators so that each request through them adds one to a
 * process-wide count before memory is sought. The throwing and nothrow forms take blocks from
 * malloc or aligned_alloc, and the delete forms hand them to free. While a trace scope raises the
 * second counter, the same operators also write a call stack to stderr, using stack buffers and
 * raw writes so that reporting does not itself go through operator new.
 */
#include "bench/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {
std::atomic<long long> g_allocations{0};
// A count, not a flag, so nested or overlapping scopes keep tracing on until the last one ends. It
// is shared by all threads, so a scope on one thread also traces allocations made on others.
std::atomic<int> g_tracing{0};
thread_local bool t_inTrace = false;

bool TraceWanted() {
    // Read once and kept, so a scope's constructor and destructor get the same answer and their
    // add and subtract stay balanced.
    static const bool wanted = std::getenv("GR_ALLOC_TRACE") != nullptr;
    return wanted;
}

void TraceAllocation(std::size_t size) {
    if (t_inTrace) return; // backtrace() may allocate the first time it runs
    t_inTrace = true;
    void* frames[40];
    const int n = backtrace(frames, 40);
    char line[48];
    int len = 0;
    const char* head = "alloc of ";
    while (head[len]) line[len] = head[len], ++len;
    // Digits come out lowest first and are copied back reversed: 120 is stored as 0, 2, 1. The
    // do-while makes size 0 print one digit.
    char digits[24];
    int d = 0;
    do digits[d++] = char('0' + size % 10), size /= 10;
    while (size && d < 24);
    while (d) line[len++] = digits[--d];
    line[len++] = '\n';
    (void)!write(2, line, std::size_t(len));
    // Writes straight to the descriptor, where backtrace_symbols would allocate its result.
    backtrace_symbols_fd(frames, n, 2);
    (void)!write(2, "--\n", 3);
    t_inTrace = false;
}
} // namespace

long long benchutil::AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

benchutil::TraceScope::TraceScope() {
    if (TraceWanted()) g_tracing.fetch_add(1, std::memory_order_relaxed);
}
benchutil::TraceScope::~TraceScope() {
    if (TraceWanted()) g_tracing.fetch_sub(1, std::memory_order_relaxed);
}

void benchutil::TraceScope::Mark(const char* text) {
    if (g_tracing.load(std::memory_order_relaxed) <= 0) return;
    std::size_t n = 0;
    while (text[n]) ++n;
    (void)!write(2, text, n);
    (void)!write(2, "\n", 1);
}

// GCC pairs the inlined free() below with new-expressions and warns wrongly.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) > 0) TraceAllocation(size);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) > 0) TraceAllocation(size);
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// The nothrow forms too (std::stable_sort's buffer uses one), so they are counted and
// every block comes from malloc and goes back through free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) > 0) TraceAllocation(size);
    return std::malloc(size ? size : 1);
}
// Forwards to the single-object form, which does the counting, so an array counts once.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) > 0) TraceAllocation(size);
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}
// The compiler calls the nothrow forms when a constructor throws inside a nothrow new-expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
