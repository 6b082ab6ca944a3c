// Move-only owners of platform handles. One template, a traits type per handle kind.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <utility>

namespace qelt {

template <class Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    // The handle held here is either the traits' invalid value or one this object alone must
    // close; the default state is the invalid value, so destroying an empty owner closes nothing.
    Unique() = default;
    explicit Unique(Handle h) : h_(h) {}
    Unique(Unique&& other) noexcept : h_(other.release()) {}
    // Releasing the source before the old handle is closed leaves one owner for the incoming
    // handle, so it is closed once.
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    Handle get() const { return h_; }
    explicit operator bool() const { return Traits::IsValid(h_); }
    // Gives the handle up without closing it; from then on the caller must close it.
    Handle release() { return std::exchange(h_, Traits::Invalid()); }
    // The held handle is closed before h is stored, so h must not be the handle already held.
    void reset(Handle h = Traits::Invalid()) {
        if (Traits::IsValid(h_))
            Traits::Close(h_);
        h_ = h;
    }
    // For out-parameters of creating calls; drops what was held.
    Handle* put() {
        reset();
        return &h_;
    }

private:
    Handle h_ = Traits::Invalid();
};

// CloseFn is part of the type, so owners with different closing functions do not convert into each
// other even when both wrap a HANDLE.
template <class H, auto CloseFn>
struct NullTraits {
    using Handle = H;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { CloseFn(h); }
};

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; a null-only test would take a
// failed open for a valid file.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};

using UniqueHandle = Unique<NullTraits<HANDLE, CloseHandle>>;
using UniqueFile = Unique<FileHandleTraits>;
using UniqueHkey = Unique<NullTraits<HKEY, RegCloseKey>>;
using UniquePrinter = Unique<NullTraits<HANDLE, ClosePrinter>>;
using UniqueModule = Unique<NullTraits<HMODULE, FreeLibrary>>;
using UniqueDc = Unique<NullTraits<HDC, DeleteDC>>;
using UniqueEventSource = Unique<NullTraits<HANDLE, DeregisterEventSource>>;
template <class T>
using UniqueGdi = Unique<NullTraits<T, DeleteObject>>;

// Global memory: movable, zero-filled blocks, locked only while a GlobalLock lives.
using GlobalBlock = Unique<NullTraits<HGLOBAL, GlobalFree>>;

template <class T>
class GlobalLock {
public:
    // The global-scope qualifier reaches the platform function, which the class name hides here.
    // The block is not owned and must outlive the lock.
    explicit GlobalLock(HGLOBAL h) : h_(h), p_(h ? static_cast<T*>(::GlobalLock(h)) : nullptr) {}
    ~GlobalLock() {
        if (p_)
            GlobalUnlock(h_);
    }
    GlobalLock(const GlobalLock&) = delete;
    GlobalLock& operator=(const GlobalLock&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    HGLOBAL h_;
    T* p_;
};

// A failed allocation gives an empty owner, so test it before use.
inline GlobalBlock AllocGlobal(SIZE_T bytes) {
    return GlobalBlock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
}

// Holds a critical section for the life of the scope.
class CriticalSectionLock {
public:
    // The section must already be initialized and must outlive this object.
    explicit CriticalSectionLock(CRITICAL_SECTION* cs) : cs_(cs) { EnterCriticalSection(cs_); }
    ~CriticalSectionLock() { LeaveCriticalSection(cs_); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* cs_;
};

// Selects an object for the life of the scope.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
    ~Selected() {
        if (old_)
            SelectObject(dc_, old_);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// Saves the DC for the life of the scope (clipping, mix mode, text settings, selections).
class SavedDc {
public:
    explicit SavedDc(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
    ~SavedDc() {
        if (id_)
            RestoreDC(dc_, id_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int id_;
};

}  // namespace qelt
