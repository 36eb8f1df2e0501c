#include "tests/images/failing_allocations.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The thread whose requests fail (0: none), from which size, and how many did.
std::atomic<DWORD> g_failingThread{0};
std::atomic<size_t> g_failFrom{0};
std::atomic<unsigned long> g_failed{0};

}  // namespace

FailingAllocations::FailingAllocations(size_t fromBytes) {
    g_failFrom = fromBytes;
    g_failed = 0;
    g_failingThread = ::GetCurrentThreadId();
}

FailingAllocations::~FailingAllocations() { g_failingThread = 0; }

unsigned long FailingAllocations::Failed() const { return g_failed; }

// The library's other forms of new (arrays, nothrow) call this one; the
// memory is the C heap's, as the library's own delete expects.
void* operator new(size_t size) {
    const DWORD failing = g_failingThread.load();
    if (failing != 0 && failing == ::GetCurrentThreadId() && size >= g_failFrom.load()) {
        ++g_failed;
        throw std::bad_alloc();
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
