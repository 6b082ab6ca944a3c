// Memory whose last usable byte lies just before a no-access page: a read or write past the
// requested size faults, so a test sees an overrun instead of silent damage.
#pragma once

#include <windows.h>

#include <cstddef>

namespace qelt::test {

class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    BYTE* data() const { return data_; }
    size_t size() const { return bytes_; }
    template <class T>
    T* As() const {
        return reinterpret_cast<T*>(data_);
    }

private:
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace qelt::test
