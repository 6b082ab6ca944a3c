// Document events from a caller that keeps no rule: events in any order, on DCs the driver never
// saw, with closed printers, null, short and long buffers, records of any size. Every buffer the
// caller hands over ends flush against a no-access page, so a read or write past its stated size
// faults and the fault guard reports it. After every sequence a plain job must come out exactly
// as it does in a fresh process, and every DC must still own its record alone.
//
// The sequences come from a seeded generator: QELT_HOSTILE_CASES sets how many run (a few
// thousand by default), QELT_HOSTILE_SEED the first seed; a failure names the seed of its case.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "jobs/escapes.h"
#include "jobs/job_context.h"
#include "model/settings_record.h"
#include "platform/driver_interface.h"
#include "platform/spooler.h"
#include "tests/entry/driver_calls_fixture.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/recorded_job_calls.h"

extern "C" int WINAPI DrvDocumentEvent(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

namespace qelt {
namespace {

using test::GuardedBuffer;
using test::RecordedJobCalls;

constexpr BYTE kUntouched = 0xAB;
const HDC kPlainDc = reinterpret_cast<HDC>(0x7A5A0);
HDC PoolDc(int i) {
    return reinterpret_cast<HDC>(0x7100 + 0x10 * i);
}

int EnvironmentNumber(const wchar_t* name, int fallback) {
    wchar_t text[32] = {};
    if (!GetEnvironmentVariableW(name, text, 32))
        return fallback;
    return _wtoi(text);
}

// A copy of bytes in a buffer of exactly that size, flush against a no-access page.
std::unique_ptr<GuardedBuffer> Flush(const void* bytes, size_t size) {
    auto buffer = std::make_unique<GuardedBuffer>(size);
    if (size)
        std::memcpy(buffer->data(), bytes, size);
    return buffer;
}

std::string RecordBytes(const DEVMODEW* dm) {
    return std::string(reinterpret_cast<const char*>(dm), kRecordSize);
}

// Offset of the first byte where two records differ, or -1.
int FirstDifference(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return static_cast<int>(i);
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

// What a plain job leaves behind: the record the DC got, that record after the last page, and
// every escape the driver sent.
struct JobTrace {
    std::string created;
    std::string ended;
    std::vector<std::tuple<int, std::string, int>> escapes;
};

// The fixture's helpers are public: the case tables and the generator drive them.
class HostileEvents : public test::DriverCalls {
public:
    void SetUp() override {
        DriverCalls::SetUp();
        for (const wchar_t* driver : {test::kMono2410, test::kColor2620, test::kMono4530, test::kColor4235}) {
            SetInstalledOptions(driver, 0, 0);  // no hard disk: no job dialog at document start
            names.push_back(PrinterOf(driver));
            HANDLE printer = nullptr;
            ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(names.back().c_str()), &printer, nullptr));
            printers.push_back(printer);
        }
        HANDLE gone = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(names[0].c_str()), &gone, nullptr));
        ClosePrinter(gone);
        closedPrinter = gone;
        ReleaseJobContextTable();
    }
    void TearDown() override {
        for (HANDLE printer : printers)
            ClosePrinter(printer);
        ReleaseJobContextTable();
        DriverCalls::TearDown();
    }

    // One event through the export; every event answers success.
    void Send(HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in, ULONG outBytes, PVOID out) {
        int result = DrvDocumentEvent(printer, dc, event, inBytes, in, outBytes, out);
        if (result != DOCUMENTEVENT_SUCCESS)
            Problem() << "event " << event << " (in " << inBytes << ", out " << outBytes << ") returned " << result
                      << (events().empty() ? std::wstring() : L": " + events().back().text);
    }

    // The record a create-DC or reset-DC pre event hands out through a flush pointer-sized output.
    DEVMODEW* HandedOut(HANDLE printer, HDC dc, int event, ULONG inBytes, PVOID in) {
        DEVMODEW* none = nullptr;
        auto out = Flush(&none, sizeof none);
        Send(printer, dc, event, inBytes, in, sizeof none, out->data());
        return *out->As<DEVMODEW*>();
    }

    DEVMODEW* CreateDc(HANDLE printer, HDC dc, const DEVMODEW* record = nullptr) {
        DOCEVENT_CREATEDCPRE create = {nullptr, const_cast<wchar_t*>(names[0].c_str()),
                                       const_cast<DEVMODEW*>(record), FALSE};
        auto in = Flush(&create, sizeof create);
        DEVMODEW* dm = HandedOut(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof create, in->data());
        if (dm)
            Post(printer, dc, DOCUMENTEVENT_CREATEDCPOST, dm);
        return dm;
    }

    void Post(HANDLE printer, HDC dc, int event, DEVMODEW* dm) {
        auto in = Flush(&dm, sizeof dm);
        Send(printer, dc, event, sizeof dm, in->data(), 0, nullptr);
    }

    void Simple(HANDLE printer, HDC dc, int event) { Send(printer, dc, event, 0, nullptr, 0, nullptr); }

    void NameJob(HANDLE printer, HDC dc, const std::wstring& name) {
        auto text = Flush(name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        DOCEVENT_ESCAPE escape = {kAppEscJobName, static_cast<int>(text->size()), text->data()};
        auto in = Flush(&escape, sizeof escape);
        Send(printer, dc, DOCUMENTEVENT_ESCAPE, sizeof escape, in->data(), 0, nullptr);
    }

    // Each DC gets a job name of its own; then each record must show its own DC's name: a
    // record that moved, was freed or is shared with another DC does not.
    void ExpectEachDcOwnsItsRecord(const std::vector<std::pair<HDC, DEVMODEW*>>& dcs) {
        for (size_t i = 0; i < dcs.size(); ++i)
            NameJob(printers[0], dcs[i].first, L"DC " + std::to_wstring(i));
        for (size_t i = 0; i < dcs.size(); ++i) {
            const auto* record = reinterpret_cast<const SettingsRecord*>(dcs[i].second);
            std::wstring expected = L"DC " + std::to_wstring(i);
            if (expected != record->priv.szJobName)
                Problem() << "the record of DC " << i << " shows the job name \"" << record->priv.szJobName
                          << "\" instead of \"" << expected << "\"";
        }
    }

    JobTrace PlainJob() {
        calls.escapes.clear();
        JobTrace trace;
        DEVMODEW* dm = CreateDc(printers[3], kPlainDc);
        if (!dm) {
            Problem() << "the plain job got no record";
            return trace;
        }
        trace.created = RecordBytes(dm);
        DOCINFOW doc = {sizeof doc, L"Plain", nullptr, nullptr, 0};
        Send(printers[3], kPlainDc, DOCUMENTEVENT_STARTDOC, sizeof doc, &doc, 0, nullptr);
        LONG jobId = 7;
        Send(printers[3], kPlainDc, DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId, 0, nullptr);
        NameJob(printers[3], kPlainDc, L"Plain");
        for (int page = 0; page < 2; ++page) {
            Simple(printers[3], kPlainDc, DOCUMENTEVENT_STARTPAGE);
            Simple(printers[3], kPlainDc, DOCUMENTEVENT_ENDPAGE);
        }
        Simple(printers[3], kPlainDc, DOCUMENTEVENT_ENDDOC);
        trace.ended = RecordBytes(dm);
        Simple(printers[3], kPlainDc, DOCUMENTEVENT_DELETEDC);
        for (const test::SentEscape& e : calls.escapes)
            trace.escapes.emplace_back(e.code, e.data, e.outBytes);
        calls.escapes.clear();
        return trace;
    }

    void ExpectSameJob(const JobTrace& fresh, const JobTrace& now) {
        if (int at = FirstDifference(fresh.created, now.created); at >= 0)
            Problem() << "the plain job's record differs from a fresh one's at byte " << at;
        if (int at = FirstDifference(fresh.ended, now.ended); at >= 0)
            Problem() << "the plain job's record after its pages differs from a fresh one's at byte " << at;
        if (fresh.escapes != now.escapes)
            Problem() << "the plain job sent " << now.escapes.size() << " escapes, a fresh one "
                      << fresh.escapes.size() << " (or other data)";
    }

    // Problems are counted; the first of a case is reported with the case that made it.
    testing::Message& Problem() {
        ++problems;
        later = std::make_unique<testing::Message>();
        if (problems == 1)
            first = std::make_unique<testing::Message>();
        return problems == 1 ? *first : *later;
    }
    void ReportProblems(const std::string& where) {
        if (problems)
            ADD_FAILURE() << where << ": " << problems << " problem(s), the first: " << *first;
        problems = 0;
    }

    RecordedJobCalls calls;
    std::vector<std::wstring> names;
    std::vector<HANDLE> printers;
    HANDLE closedPrinter = nullptr;
    int problems = 0;
    std::unique_ptr<testing::Message> first;
    std::unique_ptr<testing::Message> later;
};

// The caller's buffers at their stated sizes: every event with its input or output one byte
// short, null, empty, or holding the structure exactly.
TEST_F(HostileEvents, ShortAndNullBuffersAreNeitherReadNorWrittenPast) {
    DEVMODEW* dm = CreateDc(printers[1], PoolDc(0));
    ASSERT_TRUE(dm);
    ASSERT_TRUE(events().empty());
    DOCEVENT_CREATEDCPRE create = {nullptr, const_cast<wchar_t*>(names[1].c_str()), dm, FALSE};
    const wchar_t name[] = L"Name";
    DOCEVENT_ESCAPE escape = {kAppEscJobName, sizeof name, const_cast<wchar_t*>(name)};
    LONG jobId = 9;
    struct Input {
        int event;
        const void* bytes;
        size_t size;
    } inputs[] = {
        {DOCUMENTEVENT_CREATEDCPRE, &create, sizeof create},  {DOCUMENTEVENT_RESETDCPRE, &dm, sizeof dm},
        {DOCUMENTEVENT_CREATEDCPOST, &dm, sizeof dm},         {DOCUMENTEVENT_RESETDCPOST, &dm, sizeof dm},
        {DOCUMENTEVENT_STARTDOCPOST, &jobId, sizeof jobId},   {DOCUMENTEVENT_ESCAPE, &escape, sizeof escape},
    };
    for (const Input& input : inputs) {
        for (size_t inSize : {size_t{0}, size_t{1}, input.size / 2, input.size - 1, input.size}) {
            for (size_t outSize : {size_t{0}, size_t{4}, size_t{7}, sizeof(DEVMODEW*)}) {
                SCOPED_TRACE(testing::Message() << "event " << input.event << ", in " << inSize << ", out " << outSize);
                auto in = Flush(input.bytes, inSize);
                std::vector<BYTE> untouched(outSize, kUntouched);
                auto out = Flush(untouched.data(), outSize);
                HDC dc = input.event == DOCUMENTEVENT_CREATEDCPRE ? nullptr : PoolDc(0);
                EXPECT_EQ(DrvDocumentEvent(printers[1], dc, input.event, static_cast<ULONG>(inSize), in->data(),
                                           static_cast<ULONG>(outSize), out->data()),
                          DOCUMENTEVENT_SUCCESS);
                bool handsOut = (input.event == DOCUMENTEVENT_CREATEDCPRE || input.event == DOCUMENTEVENT_RESETDCPRE) &&
                                outSize >= sizeof(DEVMODEW*);
                if (!handsOut) {
                    EXPECT_EQ(std::memcmp(out->data(), untouched.data(), outSize), 0) << "a short output is left alone";
                }
                // A null buffer with a stated size is not read either.
                EXPECT_EQ(DrvDocumentEvent(printers[1], dc, input.event, static_cast<ULONG>(input.size), nullptr,
                                           static_cast<ULONG>(outSize), nullptr),
                          DOCUMENTEVENT_SUCCESS);
            }
        }
    }
    EXPECT_TRUE(events().empty()) << events().size() << " faults, the first: "
                                  << testing::PrintToString(events().empty() ? L"" : events()[0].text);
}

// The out-of-order sequences of a buggy caller, each followed by 300 DCs kept open: every DC
// owns its record alone, none lies in freed memory, and a plain job is still a plain job.
TEST_F(HostileEvents, OutOfOrderSequencesWithThreeHundredDcsOpen) {
    const JobTrace fresh = PlainJob();
    ASSERT_FALSE(fresh.created.empty());
    ASSERT_EQ(problems, 0);
    struct Case {
        const char* what;
        void (*start)(HostileEvents*);
    } cases[] = {
        {"a create-DC post without its pre event",
         [](HostileEvents* t) {
             SettingsRecord own = {};
             auto* dm = &own.dm;
             t->Post(t->printers[0], PoolDc(900), DOCUMENTEVENT_CREATEDCPOST, dm);
         }},
        {"a create-DC pre without its post event",
         [](HostileEvents* t) {
             DOCEVENT_CREATEDCPRE create = {nullptr, nullptr, nullptr, FALSE};
             t->HandedOut(t->printers[0], nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create);
         }},
        {"a delete-DC twice and for an unknown DC",
         [](HostileEvents* t) {
             t->CreateDc(t->printers[0], PoolDc(901));
             t->Simple(t->printers[0], PoolDc(901), DOCUMENTEVENT_DELETEDC);
             t->Simple(t->printers[0], PoolDc(901), DOCUMENTEVENT_DELETEDC);
             t->Simple(t->printers[0], PoolDc(902), DOCUMENTEVENT_DELETEDC);
         }},
        {"a reset for another DC's record, events with a closed printer",
         [](HostileEvents* t) {
             DEVMODEW* first = t->CreateDc(t->printers[0], PoolDc(903));
             t->HandedOut(t->printers[1], PoolDc(904), DOCUMENTEVENT_RESETDCPRE, sizeof first, &first);
             t->Post(t->printers[1], PoolDc(904), DOCUMENTEVENT_RESETDCPOST, first);
             t->Simple(t->closedPrinter, PoolDc(903), DOCUMENTEVENT_STARTPAGE);
             t->Simple(t->closedPrinter, PoolDc(903), DOCUMENTEVENT_DELETEDC);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start(this);
        std::vector<std::pair<HDC, DEVMODEW*>> open;
        for (int i = 0; i < 300; ++i) {
            HDC dc = PoolDc(1000 + i);
            DEVMODEW* dm = CreateDc(printers[i % 4], dc);
            if (!dm) {
                Problem() << "DC " << i << " got no record";
                break;
            }
            open.emplace_back(dc, dm);
        }
        ExpectEachDcOwnsItsRecord(open);
        std::set<DEVMODEW*> distinct;
        for (const auto& [dc, dm] : open)
            distinct.insert(dm);
        EXPECT_EQ(distinct.size(), open.size()) << "DCs sharing a record";
        for (const auto& [dc, dm] : open)
            Simple(printers[0], dc, DOCUMENTEVENT_DELETEDC);
        ExpectSameJob(fresh, PlainJob());
        ReportProblems(c.what);
        EXPECT_TRUE(events().empty()) << events().size() << " faults";
    }
    // Only the context of the pre event that never got its post is still waiting for it.
    JobContextTableState table = JobContextTable();
    EXPECT_EQ(table.slotsInUse, 1);
    EXPECT_EQ(table.waitingForPost, 1);
    EXPECT_EQ(table.blocks, 1);
}

// The seeded generator of hostile sequences. What it hands the driver lives as long as the
// case; records the driver handed out are tracked as the caller would see them.
class HostileCaller {
public:
    explicit HostileCaller(HostileEvents* test) : t_(test) {}

    void RunCase(uint32_t seed) {
        rng_.seed(seed);
        keep_.clear();
        touched_.clear();
        int steps = Pick(4, 24);
        for (int i = 0; i < steps; ++i) {
            if (Chance(30))
                CreatePair();
            else
                OneEvent();
        }
        CheckTouchedDcs();
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

    HANDLE AnyPrinter() {
        int roll = Pick(0, 99);
        if (roll < 8)
            return t_->closedPrinter;
        if (roll < 12)
            return nullptr;
        return t_->printers[Pick(0, 3)];
    }
    HDC AnyDc() { return Chance(5) ? nullptr : PoolDc(Pick(0, 47)); }

    // A buffer of exactly size bytes whose first bytes are the structure (cut where size ends),
    // the rest random.
    BYTE* Hold(const void* structure, size_t structSize, size_t size) {
        std::vector<BYTE> bytes(size);
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(Pick(0, 255));
        std::memcpy(bytes.data(), structure, std::min(structSize, size));
        keep_.push_back(Flush(bytes.data(), size));
        return keep_.back()->data();
    }
    size_t SizeAround(size_t exact) {
        const size_t sizes[] = {0, 1, exact / 2, exact - 1, exact, exact, exact, exact + 8};
        return sizes[Pick(0, 7)];
    }

    // A record of any stated sizes, random inside, in a buffer just as large as they say (and
    // never smaller than the fields that state them).
    DEVMODEW* HostileRecord() {
        const WORD publicSizes[] = {0, 1, 68, 156, 188, 212, 220, 220, 300};
        const WORD size = publicSizes[Pick(0, 8)];
        size_t total = Pick(0, 1) ? kRecordSize : static_cast<size_t>(Pick(72, 3200));
        total = std::max<size_t>(total, size);
        std::vector<BYTE> bytes(total);
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(Pick(0, 255));
        auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
        if (Chance(50)) {
            dm->dmSpecVersion = 0x0401;
            dm->dmDriverVersion = 0x0500;
        }
        dm->dmSize = size;
        dm->dmDriverExtra = static_cast<WORD>(total - size);
        keep_.push_back(Flush(bytes.data(), bytes.size()));
        return keep_.back()->As<DEVMODEW>();
    }
    DEVMODEW* AnyRecord() {
        int roll = Pick(0, 99);
        if (roll < 20)
            return nullptr;
        if (roll < 55 && !live_.empty())
            return *std::next(live_.begin(), Pick(0, static_cast<int>(live_.size()) - 1));
        return HostileRecord();
    }

    // A pre event's record went out: it must be a whole record no other DC holds.
    void Handed(DEVMODEW* dm, const char* what) {
        if (!dm)
            return;
        if (dm->dmSize != 220 || dm->dmDriverExtra != 2376)
            t_->Problem() << what << " handed out a record of " << dm->dmSize << " + " << dm->dmDriverExtra << " bytes";
        if (!live_.insert(dm).second)
            t_->Problem() << what << " handed out a record a DC already holds";
    }

    void CreatePair() {
        HDC dc = PoolDc(Pick(0, 47));
        DEVMODEW* dm = t_->CreateDc(t_->printers[Pick(0, 3)], dc, AnyRecord());
        if (!dm) {
            t_->Problem() << "a plain create-DC got no record";
            return;
        }
        Handed(dm, "create-DC");
        Bind(dc, dm);
    }
    void Bind(HDC dc, DEVMODEW* dm) {
        waiting_.erase(dm);
        bound_[dc].push_back(dm);
        touched_.insert(dc);
    }

    void OneEvent() {
        const int events[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 13, 0, 12, 14, 99};
        int event = events[Pick(0, static_cast<int>(std::size(events)) - 1)];
        HANDLE printer = AnyPrinter();
        HDC dc = event == DOCUMENTEVENT_CREATEDCPRE && Chance(80) ? nullptr : AnyDc();
        size_t inSize = 0;
        BYTE* in = nullptr;
        DEVMODEW* record = AnyRecord();
        switch (event) {
            case DOCUMENTEVENT_CREATEDCPRE: {
                DOCEVENT_CREATEDCPRE create = {nullptr, nullptr, record, FALSE};
                inSize = SizeAround(sizeof create);
                in = Hold(&create, sizeof create, inSize);
                break;
            }
            case DOCUMENTEVENT_RESETDCPRE:
            case DOCUMENTEVENT_CREATEDCPOST:
            case DOCUMENTEVENT_RESETDCPOST:
                if (Chance(40) && event == DOCUMENTEVENT_CREATEDCPOST && !waiting_.empty())
                    record = *std::next(waiting_.begin(), Pick(0, static_cast<int>(waiting_.size()) - 1));
                inSize = SizeAround(sizeof record);
                in = Hold(&record, sizeof record, inSize);
                break;
            case DOCUMENTEVENT_STARTDOCPOST: {
                LONG jobId = Pick(-5, 100000);
                inSize = SizeAround(sizeof jobId);
                in = Hold(&jobId, sizeof jobId, inSize);
                break;
            }
            case DOCUMENTEVENT_ESCAPE: {
                size_t textBytes = static_cast<size_t>(Pick(0, 60));
                BYTE* text = Chance(85) ? Hold("", 0, textBytes) : nullptr;
                const int codes[] = {kAppEscJobName, kAppEscAppName, kAppEscJobName, 1, Pick(-100, 20000)};
                int stated = std::min(Pick(-5, 60), static_cast<int>(textBytes));
                DOCEVENT_ESCAPE escape = {codes[Pick(0, 4)], stated, text};
                inSize = SizeAround(sizeof escape);
                in = Hold(&escape, sizeof escape, inSize);
                break;
            }
            default:
                inSize = static_cast<size_t>(Pick(0, 40));
                in = Hold("", 0, inSize);
                break;
        }
        if (Chance(10))
            in = nullptr;
        const size_t outSizes[] = {0, 4, 6, 7, 8, 8, 8, 16};
        size_t outSize = outSizes[Pick(0, 7)];
        std::vector<BYTE> untouched(outSize, kUntouched);
        BYTE* out = Chance(10) ? nullptr : Hold(untouched.data(), outSize, outSize);
        t_->Send(printer, dc, event, static_cast<ULONG>(inSize), in, static_cast<ULONG>(outSize), out);
        Follow(event, dc, in, inSize, out, outSize, untouched);
    }

    // What the caller sees of the event: a record handed out, a DC bound or gone.
    void Follow(int event, HDC dc, const BYTE* in, size_t inSize, const BYTE* out, size_t outSize,
                const std::vector<BYTE>& untouched) {
        const bool pre = event == DOCUMENTEVENT_CREATEDCPRE || event == DOCUMENTEVENT_RESETDCPRE;
        DEVMODEW* handed = nullptr;
        if (out && pre && outSize >= sizeof handed) {
            std::memcpy(&handed, out, sizeof handed);
            if (std::memcmp(out, untouched.data(), sizeof handed) == 0)
                handed = nullptr;
        } else if (out && std::memcmp(out, untouched.data(), outSize) != 0) {
            t_->Problem() << "event " << event << " wrote into an output of " << outSize << " bytes";
        }
        if (event == DOCUMENTEVENT_CREATEDCPRE && handed) {
            Handed(handed, "create-DC-pre");
            waiting_.insert(handed);
        } else if (event == DOCUMENTEVENT_RESETDCPRE && handed) {
            auto own = bound_.find(dc);
            if (own == bound_.end() || own->second.empty() || own->second.back() != handed)
                t_->Problem() << "reset-DC-pre handed a DC a record that is not its own";
        } else if (event == DOCUMENTEVENT_CREATEDCPOST && dc && in && inSize >= sizeof(DEVMODEW*)) {
            DEVMODEW* created = nullptr;
            std::memcpy(&created, in, sizeof created);
            if (waiting_.count(created))
                Bind(dc, created);
        } else if (event == DOCUMENTEVENT_DELETEDC) {
            auto own = bound_.find(dc);
            if (own != bound_.end()) {
                for (DEVMODEW* dm : own->second)
                    live_.erase(dm);
                bound_.erase(own);
            }
            touched_.erase(dc);
        }
    }

    void CheckTouchedDcs() {
        std::vector<std::pair<HDC, DEVMODEW*>> dcs;
        for (HDC dc : touched_) {
            auto own = bound_.find(dc);
            if (own != bound_.end() && !own->second.empty())
                dcs.emplace_back(dc, own->second.back());
        }
        t_->ExpectEachDcOwnsItsRecord(dcs);
    }

    HostileEvents* t_;
    std::mt19937 rng_;
    std::vector<std::unique_ptr<GuardedBuffer>> keep_;
    std::set<DEVMODEW*> live_;     // records handed out that a DC may still hold
    std::set<DEVMODEW*> waiting_;  // handed out at create-DC-pre, not yet bound
    std::unordered_map<HDC, std::vector<DEVMODEW*>> bound_;
    std::set<HDC> touched_;
};

TEST_F(HostileEvents, SeededSequencesLeaveEveryBufferAndAPlainJobIntact) {
    const int cases = EnvironmentNumber(L"QELT_HOSTILE_CASES", 2000);
    const uint32_t firstSeed = static_cast<uint32_t>(EnvironmentNumber(L"QELT_HOSTILE_SEED", 1));
    const JobTrace fresh = PlainJob();
    ASSERT_FALSE(fresh.created.empty());
    HostileCaller caller(this);
    int failedCases = 0;
    for (int i = 0; i < cases && failedCases < 5; ++i) {
        const uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        caller.RunCase(seed);
        calls.escapes.clear();
        ExpectSameJob(fresh, PlainJob());
        size_t faults = events().size();
        if (faults)
            Problem() << faults << " faults caught by the guard, the first: "
                      << testing::PrintToString(events()[0].text);
        events().clear();
        if (problems) {
            ++failedCases;
            ReportProblems("seed " + std::to_string(seed));
        }
    }
    EXPECT_EQ(failedCases, 0);
}

}  // namespace
}  // namespace qelt
