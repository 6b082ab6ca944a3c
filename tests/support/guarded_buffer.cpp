/*
 * Places the requested bytes at the very end of the writable pages, directly before a page that
 * faults on access.
 */
#include "tests/support/guarded_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qelt::test {

GuardedBuffer::GuardedBuffer(size_t bytes) : bytes_(bytes) {
    const size_t page = 4096;
    // Rounds up and adds the guard page: 5000 bytes take 2 + 1 pages, and data_ starts at 8192 -
    // 5000 = 3192.
    const size_t pages = (bytes + page - 1) / page + 1;
    base_ = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base_) {
        ADD_FAILURE() << "VirtualAlloc";
        return;
    }
    DWORD old = 0;
    VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
    data_ = base_ + (pages - 1) * page - bytes;
    std::memset(base_, 0xDE, (pages - 1) * page);
}

GuardedBuffer::~GuardedBuffer() {
    if (base_)
        VirtualFree(base_, 0, MEM_RELEASE);
}

}  // namespace qelt::test
