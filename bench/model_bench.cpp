// Figures of the settings model under the platform: how long ensuring a model takes from the
// description files, from the binary cache files and when it is already loaded, and how long a
// default record and a merge take. Prints one line per figure.
// Usage: model_bench <folder with the sample data>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

// A driver folder serving count models: the sample data, and per model copies of one sample
// model's description files under names of its own, listed in the index. Returns the driver names.
std::vector<std::wstring> MakeManyModels(const std::wstring& source, const std::wstring& folder, int count) {
    CreateDirectoryW(folder.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((source + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                CopyFileW((source + L"\\" + found.cFileName).c_str(), (folder + L"\\" + found.cFileName).c_str(),
                          FALSE);
        while (FindNextFileW(h, &found));
        FindClose(h);
    }
    std::vector<std::wstring> names;
    const std::wstring index = folder + L"\\QELT.DAT";
    for (int i = 0; i < count; ++i) {
        wchar_t stem[16];
        swprintf(stem, 16, L"BM%03d", i);
        const std::wstring name = L"Bench Model " + std::wstring(stem);
        CopyFileW((source + L"\\VQ4235CD.DAT").c_str(), (folder + L"\\" + stem + L"D.DAT").c_str(), FALSE);
        CopyFileW((source + L"\\VQ4235CC.DAT").c_str(), (folder + L"\\" + stem + L"C.DAT").c_str(), FALSE);
        WritePrivateProfileStringW(name.c_str(), L"DefaultFile", (std::wstring(stem) + L"D.DAT").c_str(), index.c_str());
        WritePrivateProfileStringW(name.c_str(), L"CustomFile", (std::wstring(stem) + L"C.DAT").c_str(), index.c_str());
        names.push_back(name);
    }
    return names;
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
        qelt::MergeSettings(&current, &input.dm, *model, nullptr);
    });

    // One process serving many models: the per-call cost (ensure the model, build its default
    // record) when the calls go round 100 models, next to the same calls for one model. Files
    // written moments ago are read afresh every time, so the folder is given time to age.
    const std::wstring many = std::wstring(temp) + L"qelt-bench-100";
    const std::vector<std::wstring> models = MakeManyModels(argv[1], many, 100);
    Sleep(2500);
    Forget();
    qelt::SetDriverDirectoryForTesting(many);
    for (const std::wstring& name : models)
        qelt::EnsureModel(name.c_str());
    auto perCall = [&](size_t served) {
        const int rounds = 400;
        double start = Now();
        for (int i = 0; i < rounds; ++i) {
            const wchar_t* name = models[static_cast<size_t>(i) % served].c_str();
            qelt::EnsureModel(name);
            qelt::BuildDefaultRecordForDriver(name, L"Bench", nullptr, &record);
        }
        return (Now() - start) * 1e6 / rounds;
    };
    const double one = perCall(1);
    const double hundred = perCall(models.size());
    std::printf("%-44s %10.1f us per call\n", "ensure + default, 1 model served", one);
    std::printf("%-44s %10.1f us per call (%.2f x the first)\n", "ensure + default, 100 models served", hundred,
                hundred / one);
    return 0;
}
