// Figures of the settings model under the platform: how long ensuring a model takes from the
// description files, from the binary cache files and when it is already loaded, and how long a
// default record and a merge take. Prints one line per figure.
// Usage: model_bench <folder with the sample data>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "model/default_record.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "model/settings_merge.h"
#include "model/user_papers.h"
#include "platform/module_state.h"

namespace {

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

template <class Fn>
void Report(const char* what, int rounds, Fn fn) {
    double start = Now();
    for (int i = 0; i < rounds; ++i)
        fn();
    std::printf("%-44s %10.1f us per call (%d calls)\n", what, (Now() - start) * 1e6 / rounds, rounds);
}

void Forget() {
    qelt::ReleaseModelTable();
    qelt::ReleaseUserPaperCache();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: model_bench <folder with the sample data>\n");
        return 2;
    }
    const wchar_t* driver = L"Varnelco VQ-4235C PCL5e";
    qelt::ModuleState& m = qelt::Module();
    InitializeCriticalSection(&m.modelTableLock);
    m.instance = GetModuleHandleW(nullptr);
    m.osVersion.dwOSVersionInfoSize = sizeof m.osVersion;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring cache = std::wstring(temp) + L"qelt-bench-cache";
    CreateDirectoryW(cache.c_str(), nullptr);
    qelt::SetDriverDirectoryForTesting(argv[1]);
    qelt::SetCacheDirectoryForTesting(cache);
    qelt::SetCountryCodeForTesting(49);

    for (const wchar_t* name : {L"QELTHT.cah", L"VQ4235CD.cah"})
        DeleteFileW((cache + L"\\" + name).c_str());
    Report("ensure model, description files (cold)", 1, [&] { qelt::EnsureModel(driver); });
    Report("ensure model, binary cache files (cold)", 20, [&] {
        Forget();
        qelt::EnsureModel(driver);
    });
    Report("ensure model, already loaded", 2000, [&] { qelt::EnsureModel(driver); });

    qelt::SettingsRecord record;
    if (!qelt::BuildDefaultRecordForDriver(driver, L"Bench", nullptr, &record)) {
        std::fprintf(stderr, "model_bench: no default record for the sample model\n");
        return 1;
    }
    Report("default record", 500, [&] { qelt::BuildDefaultRecordForDriver(driver, L"Bench", nullptr, &record); });
    auto model = std::make_unique<qelt::ModelEntry>();
    qelt::CopyModelEntry(driver, model.get());
    qelt::SettingsRecord input = record;
    input.dm.dmFields |= DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
    Report("merge into a default record", 500, [&] {
        qelt::SettingsRecord current = record;
        qelt::MergeSettings(&current, &input.dm, model.get(), nullptr);
    });
    return 0;
}
