// Move-only owners for what crosses COM interfaces: interface references, BSTRs and blocks of the
// COM task allocator. Interface ids are always passed explicitly.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstddef>
#include <cwchar>
#include <utility>

#include "platform/unique.h"

#ifndef RETURN_IF_FAILED
#define RETURN_IF_FAILED(expr)       \
    do {                             \
        const HRESULT hrCheck_ = (expr); \
        if (FAILED(hrCheck_))        \
            return hrCheck_;         \
    } while (0)
#endif

namespace qelt {

// One reference to a COM object; released when the owner goes.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Adopts a reference the caller already holds.
    explicit ComPtr(T* adopted) : p_(adopted) {}
    ComPtr(ComPtr&& other) noexcept : p_(other.release()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { reset(); }

    // Takes a new reference on an object someone else holds.
    static ComPtr Share(T* p) {
        if (p)
            p->AddRef();
        return ComPtr(p);
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* release() { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr) {
        if (T* old = std::exchange(p_, p))
            old->Release();
    }
    // For out-parameters; drops what was held.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // QueryInterface into another owner; E_POINTER when nothing is held.
    template <class U>
    HRESULT query(REFIID iid, ComPtr<U>* out) const {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(iid, out->putVoid());
    }

private:
    T* p_ = nullptr;
};

// An in-process object of the class asked through the interface asked.
template <class T>
HRESULT CreateInProc(REFCLSID clsid, REFIID iid, ComPtr<T>* out) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out->putVoid());
}

using UniqueBstr = Unique<NullTraits<BSTR, SysFreeString>>;

// Memory of the COM task allocator, e.g. the arrays and records a COM method hands to its caller.
template <class T>
using CoTaskMem = Unique<NullTraits<T*, CoTaskMemFree>>;

// A BSTR copy of length characters of text (embedded NULs kept); empty on allocation failure.
inline UniqueBstr AllocBstr(const wchar_t* text, size_t length) {
    if (!text || length > 0x7FFFFFF0u)
        return UniqueBstr();
    return UniqueBstr(SysAllocStringLen(text, static_cast<UINT>(length)));
}

inline UniqueBstr AllocBstr(const wchar_t* text) {
    return text ? AllocBstr(text, wcslen(text)) : UniqueBstr();
}

}  // namespace qelt
