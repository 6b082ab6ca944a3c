/*
 * Builds a model's entry and paper rows from the description files in a folder. The index yields
 * the model's file paths, the paper table is read next, and its row count goes into the reading of
 * the entry.
 */
#include "model/model_folder.h"

#include <cstring>
#include <span>

#include "model/data_index.h"
#include "model/ini_file.h"
#include "model/master_paper.h"
#include "model/model_environment.h"
#include "model/user_defaults.h"

namespace qelt {

void ReadModelEntry(const ModelSources& src, const wchar_t* driverName, int masterPaperCount, ModelEntry* e) {
    std::memset(e, 0, sizeof *e);
    ReadModelInfo(src, driverName, masterPaperCount, IsJapaneseSystem(), UserCountryCode(), &e->info);
    // Needs the info read above. The custom pass below starts from this pass's result, so the
    // order matters.
    ReadUserDefaults(&e->userDefaults, driverName, src.defaults, CompiledUserDefaults(), false, e->info);
    ReadUserDefaults(&e->userDefaults, driverName, src.custom, e->userDefaults, true, e->info);
    ComputeUserDefaults(&e->userDefaults, e->info, driverName);
    ReadFontSubstitution(src, e->substTable);
    e->substCount = kFontSubstRows;
    ReadFreeSizeLimits(src, e->limits);
    ReadPaperDescriptors(src, masterPaperCount, e->paperDescriptors);
    ReadMediaTable(src, e->mediaTable, &e->mediaTableCount);
}

bool ReadModelFromFolder(const std::wstring& dir, const wchar_t* driverName, FolderModel* model) {
    IniFile index;
    if (!index.Load((dir + L"\\" + kIndexFileName).c_str()))
        return false;
    ModelFiles files = ModelFilesOf(index, dir, driverName);
    IniFile papers, defaults, custom;
    if (files.defaultFile.empty() || !defaults.Load(files.defaultFile.c_str()))
        return false;
    // Unchecked, unlike the default file: a failed load leaves the object empty, giving zero
    // papers or no custom values.
    papers.Load(files.initData2.c_str());
    custom.Load(files.customFile.c_str());
    // The reader needs a span of exactly kMaxPapers rows; the unused tail is cut afterwards.
    model->papers.assign(kMaxPapers, PaperRow{});
    const int count = ReadMasterPaperTable(papers, std::span<PaperRow, kMaxPapers>(model->papers.data(), kMaxPapers));
    model->papers.resize(count);
    ReadModelEntry({defaults, custom}, driverName, count, &model->entry);
    // Set last, because ReadModelEntry zeroes the whole entry.
    model->entry.valid = 1;
    return true;
}

}  // namespace qelt
