/*
 * Runs workers that really fault through GuardedCall and checks that the caller gets -1 and that
 * one event describes the fault. The fixture attaches the test program as the guard's module and
 * swaps the event log for a fake sink. A fault then passes through register, report and deregister
 * into g_rec, which the test reads after the call returns. g_rec is reset before each fixture
 * test, and the fakes lock it because workers may fault on several threads. The last test does
 * without the fixture and uses the system's event log.
 */
#include "entry/fault_guard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "entry/module_attach.h"
#include "platform/event_log.h"
#include "platform/unique.h"

namespace qelt {
namespace {

// Records what the guard writes to the event log.
struct Recorded {
    int registered = 0;
    int deregistered = 0;
    // Makes FakeRegister return null, as when no event source can be opened.
    bool failRegister = false;
    struct Event {
        WORD type;
        WORD category;
        DWORD id;
        std::vector<std::wstring> strings;
    };
    std::vector<Event> events;
};
Recorded g_rec;
std::mutex g_recLock;  // faults are reported from several threads at once

HANDLE WINAPI FakeRegister(LPCWSTR server, LPCWSTR source) {
    std::lock_guard lock(g_recLock);
    // Counted before the outcome is decided, so failed attempts count as well.
    ++g_rec.registered;
    EXPECT_EQ(server, nullptr);
    EXPECT_STREQ(source, L"QELT_UI");
    return g_rec.failRegister ? nullptr : reinterpret_cast<HANDLE>(0x4242);
}
BOOL WINAPI FakeReport(HANDLE, WORD type, WORD category, DWORD id, PSID user, WORD n, DWORD dataSize, LPCWSTR* s,
                       LPVOID data) {
    EXPECT_EQ(user, nullptr);
    EXPECT_EQ(dataSize, 0u);
    EXPECT_EQ(data, nullptr);
    std::lock_guard lock(g_recLock);
    Recorded::Event e{type, category, id, {}};
    // The strings are copied, since the caller's pointers need not stay valid after the report.
    for (WORD i = 0; i < n; ++i)
        e.strings.emplace_back(s[i]);
    g_rec.events.push_back(e);
    return TRUE;
}
BOOL WINAPI FakeDeregister(HANDLE) {
    std::lock_guard lock(g_recLock);
    ++g_rec.deregistered;
    return TRUE;
}
const EventLogSink kFakeSink = {FakeRegister, FakeReport, FakeDeregister};

class FaultGuard : public testing::Test {
protected:
    // Done once, before any guarded call. It names the test program as the guard's own module,
    // which FaultOutsideEveryModuleNamesThisModule relies on for its expected path and base.
    static void SetUpTestSuite() { AttachProcess(GetModuleHandleW(nullptr)); }
    void SetUp() override {
        // A fresh object clears the counters, the events and failRegister together, so no test
        // inherits a forced failure.
        g_rec = Recorded{};
        SetEventLogSinkForTest(&kFakeSink);
    }
    void TearDown() override { SetEventLogSinkForTest(nullptr); }
};

std::wstring ModulePath(HMODULE m) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(m, path, MAX_PATH);
    return path;
}

std::wstring ExpectedText(DWORD code, HMODULE module, const void* address, int id) {
    wchar_t text[400];
    // Both addresses are padded to 16 hexadecimal digits, so 0x1000 appears as 0x0000000000001000;
    // the code is padded to 8.
    wsprintfW(text, L"CODE 0x%08X / DLL %s / BASEADDR 0x%016I64X / EXCEPTIONADDR 0x%016I64X / ID %d", code,
              ModulePath(module).c_str(), reinterpret_cast<ULONG64>(module), reinterpret_cast<ULONG64>(address), id);
    return text;
}

// Workers that fault for real, not by a C++ throw. The volatile pointers keep the compiler from
// proving the fault away.
volatile int* volatile g_null = nullptr;
// Volatile, so the compiler cannot fold the division below or assume that the divisor is not zero.
volatile int g_zero = 0;
const void* g_faultAddress = nullptr;

__attribute__((noinline)) LONG_PTR WriteThroughNull(void*) {
    *g_null = 1;
    // Reached only if the write did not fault; the 7 would then appear in place of the expected
    // -1.
    return 7;
}
__attribute__((noinline)) LONG_PTR DivideByZero(void*) {
    // An integer division by zero raises a processor exception, reported with code 0xC0000094.
    return 100 / g_zero;
}
LONG_PTR ReturnContext(void* ctx) {
    return reinterpret_cast<LONG_PTR>(ctx);
}

TEST_F(FaultGuard, PassesTheWorkersResultThrough) {
    EXPECT_EQ(GuardedCall(kGuardDeviceCapabilities, ReturnContext, reinterpret_cast<void*>(1234)), 1234);
    // A worker may return -1 by itself, the same value a fault gives. Only the empty event list
    // tells the two apart.
    EXPECT_EQ(GuardedCall(kGuardDeviceCapabilities, ReturnContext, reinterpret_cast<void*>(-1)), -1);
    EXPECT_EQ(g_rec.registered, 0);
    EXPECT_TRUE(g_rec.events.empty());
}

TEST_F(FaultGuard, AccessViolationGivesMinusOneAndOneErrorEvent) {
    EXPECT_EQ(GuardedCall(kGuardDeviceCapabilities, WriteThroughNull, nullptr), -1);
    ASSERT_EQ(g_rec.events.size(), 1u);
    const auto& e = g_rec.events[0];
    EXPECT_EQ(e.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(e.category, 1019);
    // The exception code itself serves as the event id.
    EXPECT_EQ(e.id, 0xC0000005u);
    ASSERT_EQ(e.strings.size(), 1u);
    // The faulting instruction lies in this program, which the report names with its base.
    std::wstring expectedPrefix = L"CODE 0xC0000005 / DLL " + ModulePath(GetModuleHandleW(nullptr)) + L" / BASEADDR 0x";
    // The comparison stops just before the base digits, because the base and the faulting address
    // can change from run to run. The ID at the end is checked separately.
    EXPECT_EQ(e.strings[0].substr(0, expectedPrefix.size()), expectedPrefix) << e.strings[0];
    EXPECT_NE(e.strings[0].find(L" / ID 3"), std::wstring::npos) << e.strings[0];
    EXPECT_EQ(g_rec.registered, 1);
    EXPECT_EQ(g_rec.deregistered, 1);
}

TEST_F(FaultGuard, EachExportReportsItsCategoryAndId) {
    struct Case {
        GuardIds ids;
        DWORD code;
        GuardedWorker worker;
    } cases[] = {
        {kGuardDocumentEvent, 0xC0000005, WriteThroughNull},
        {kGuardDocumentPropertySheets, 0xC0000094, DivideByZero},
        {kGuardDeviceCapabilities, 0xC0000094, DivideByZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.category);
        // Without this the events of earlier rows would add up and the size check would fail from
        // the second row on.
        g_rec.events.clear();
        EXPECT_EQ(GuardedCall(c.ids, c.worker, nullptr), -1);
        ASSERT_EQ(g_rec.events.size(), 1u);
        EXPECT_EQ(g_rec.events[0].category, c.ids.category);
        EXPECT_EQ(g_rec.events[0].id, c.code);
        std::wstring idText = L" / ID " + std::to_wstring(c.ids.reportId);
        // Compares the end of the text, not just any match. For id 3 the last seven characters
        // must be " / ID 3", so a text ending in "ID 31" would fail.
        EXPECT_EQ(g_rec.events[0].strings[0].substr(g_rec.events[0].strings[0].size() - idText.size()), idText);
    }
}

// A fault inside another module is reported with that module's path and base.
TEST_F(FaultGuard, FaultInAnotherModuleNamesThatModule) {
    HMODULE msvcrt = GetModuleHandleW(L"msvcrt.dll");
    ASSERT_NE(msvcrt, nullptr);
    EXPECT_EQ(GuardedCall(
                  kGuardDocumentEvent,
                  [](void*) -> LONG_PTR {
                      // Looked up at run time so that the fault happens inside msvcrt; the
                      // compiler could replace a plain strlen call with code in this program.
                      auto strlenFn = reinterpret_cast<size_t (*)(const char*)>(
                          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "strlen")));
                      // Address 16 lies in the lowest page, which is never mapped, so the first
                      // read faults.
                      return static_cast<LONG_PTR>(strlenFn(reinterpret_cast<const char*>(16)));
                  },
                  nullptr),
              -1);
    ASSERT_EQ(g_rec.events.size(), 1u);
    std::wstring expected = L"CODE 0xC0000005 / DLL " + ModulePath(msvcrt) + L" / BASEADDR 0x";
    EXPECT_EQ(g_rec.events[0].strings[0].substr(0, expected.size()), expected) << g_rec.events[0].strings[0];
    // The prefix above ends before the base digits, so the base is formatted the way the report
    // does it and searched for on its own.
    wchar_t base[32];
    wsprintfW(base, L"%016I64X", reinterpret_cast<ULONG64>(msvcrt));
    EXPECT_NE(g_rec.events[0].strings[0].find(base), std::wstring::npos) << g_rec.events[0].strings[0];
}

// Code outside every module (here a page of generated code) is reported with our own module.
TEST_F(FaultGuard, FaultOutsideEveryModuleNamesThisModule) {
    // mov eax, [0] ; ret
    static const BYTE kCode[] = {0x8B, 0x04, 0x25, 0x00, 0x00, 0x00, 0x00, 0xC3};
    // Memory from VirtualAlloc belongs to no loaded module, so a lookup by address finds none.
    void* page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE);
    ASSERT_NE(page, nullptr);
    memcpy(page, kCode, sizeof kCode);
    // Needed after writing instructions, so the processor does not run stale bytes.
    FlushInstructionCache(GetCurrentProcess(), page, sizeof kCode);
    g_faultAddress = page;
    EXPECT_EQ(GuardedCall(
                  kGuardDeviceCapabilities,
                  [](void* code) -> LONG_PTR { return reinterpret_cast<int (*)()>(code)(); }, page),
              -1);
    ASSERT_EQ(g_rec.events.size(), 1u);
    // The first instruction faults, so the exception address equals the start of the page. That
    // makes the whole text predictable, unlike in the tests above.
    EXPECT_EQ(g_rec.events[0].strings[0], ExpectedText(0xC0000005, GetModuleHandleW(nullptr), page, 3));
    VirtualFree(page, 0, MEM_RELEASE);
}

// Handlers of inner frames, such as the platform's own pointer probes, keep their faults.
TEST_F(FaultGuard, LeavesFaultsToInnerHandlers) {
    LONG_PTR r = GuardedCall(
        kGuardDocumentEvent,
        [](void*) -> LONG_PTR {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            // IsBadReadPtr reads the address under a handler of its own and returns nonzero when
            // that read faults. Getting 55 proves that its handler ran; had the guard taken the
            // fault, the result would be -1.
            return IsBadReadPtr(reinterpret_cast<void*>(16), 4) ? 55 : 0;
#pragma GCC diagnostic pop
        },
        nullptr);
    EXPECT_EQ(r, 55);
    EXPECT_TRUE(g_rec.events.empty());
}

TEST_F(FaultGuard, CatchesFaultsOnAnyThreadAndRepeatedly) {
    std::vector<LONG_PTR> results(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slot of results, so that vector needs no lock. Odd threads write through
        // null and even ones divide by zero, which mixes both kinds of fault.
        threads.emplace_back([&results, t] {
            LONG_PTR r = 0;
            for (int i = 0; i < 200; ++i)
                r += GuardedCall(kGuardDocumentEvent, t % 2 ? WriteThroughNull : DivideByZero, nullptr);
            results[t] = r;
        });
    }
    // All threads must end before results and the counters are read, as the checks below take no
    // lock.
    for (auto& th : threads)
        th.join();
    for (LONG_PTR r : results)
        EXPECT_EQ(r, -200);
    // Four threads with 200 faults each give 800, so no report was lost and every registration was
    // closed again.
    EXPECT_EQ(g_rec.registered, 800);
    EXPECT_EQ(g_rec.deregistered, 800);
}

TEST_F(FaultGuard, WithoutAnEventSourceStillReturnsMinusOne) {
    g_rec.failRegister = true;
    EXPECT_EQ(GuardedCall(kGuardDocumentPropertySheets, WriteThroughNull, nullptr), -1);
    // Registering is tried once. Without a handle there is nothing to report to and nothing to
    // close, so the other two functions must not be called.
    EXPECT_EQ(g_rec.registered, 1);
    EXPECT_TRUE(g_rec.events.empty());
    EXPECT_EQ(g_rec.deregistered, 0);

    // GuardedCall returns -1 whether or not the report succeeded, so ReportFault is called
    // directly to see its own result.
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = 0xC0000005;
    EXPECT_EQ(ReportFault(1019, record, 3), FALSE);
}

// Without a test sink the report goes to the platform's event log for real.
TEST(FaultGuardPlatformLog, ReportsThroughTheSystemEventLog) {
    // This test has no fixture, so it attaches the module itself and does not depend on the suite
    // above having run.
    AttachProcess(GetModuleHandleW(nullptr));
    SetEventLogSinkForTest(nullptr);
    EXPECT_EQ(GuardedCall(kGuardDeviceCapabilities, WriteThroughNull, nullptr), -1);
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = 0xC0000094;
    // The -1 above does not show whether the log accepted the event; this direct call does.
    EXPECT_TRUE(ReportFault(1019, record, 3));
}

}  // namespace
}  // namespace qelt
