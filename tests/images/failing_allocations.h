// Running out of memory on purpose: this test program replaces the global
// operator new, and while a FailingAllocations scope is open every request
// of at least its size made by the thread that opened it throws
// std::bad_alloc, as requests do when a 32-bit process runs out of address
// space. Other threads and other times allocate as usual.
#pragma once

#include <cstddef>

class FailingAllocations {
public:
    explicit FailingAllocations(size_t fromBytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many requests have failed since the scope was opened.
    unsigned long Failed() const;
};
