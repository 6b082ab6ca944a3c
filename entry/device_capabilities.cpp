#include "entry/device_capabilities.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/model_environment.h"
#include "model/model_table.h"
#include "model/offered_lists.h"
#include "model/paper_tables.h"
#include "model/printer_context.h"
#include "model/record_rules.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "platform/spooler.h"
#include "resources/driver_resources.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"

namespace qelt {
namespace {

constexpr DWORD kNotAnswered = static_cast<DWORD>(-1);
constexpr int kPaperNameChars = 64;
constexpr int kBinNameChars = 24;

// Envelope-mode names of the papers that the envelope mode renames, string ids 336 to 339.
struct EnvelopeName {
    int paperId;
    UINT stringId;
};
constexpr EnvelopeName kEnvelopeNames[] = {{73, 336}, {74, 337}, {91, 338}, {271, 339}};

// An answer built in the module's own memory; copied to the caller's buffer only at the end, so
// that a bad caller buffer faults while no lock is held.
class AnswerBuffer {
public:
    explicit AnswerBuffer(size_t itemBytes) : itemBytes_(itemBytes) {}
    void Add(const void* item) {
        const auto* p = static_cast<const BYTE*>(item);
        bytes_.insert(bytes_.end(), p, p + itemBytes_);
    }
    void AddText(const wchar_t* text, int chars) {
        std::vector<wchar_t> slot(static_cast<size_t>(chars), L'\0');
        if (text)
            wcsncpy(slot.data(), text, static_cast<size_t>(chars) - 1);
        Add(slot.data());
    }
    void AddMany(const BYTE* items, int count) {
        bytes_.insert(bytes_.end(), items, items + static_cast<size_t>(count) * itemBytes_);
    }
    DWORD Count() const { return static_cast<DWORD>(bytes_.size() / itemBytes_); }
    DWORD CopyTo(void* output) const {
        if (output && !bytes_.empty())
            std::memcpy(output, bytes_.data(), bytes_.size());
        return Count();
    }

private:
    size_t itemBytes_;
    std::vector<BYTE> bytes_;
};

// The working state of one query.
class CapabilityQuery {
public:
    CapabilityQuery(HANDLE printer, const wchar_t* deviceName) : printer_(printer, deviceName), name_(deviceName) {}
    bool Assemble(const DEVMODEW* devmode);
    DWORD Answer(WORD index, void* output);

private:
    void LoadNames();
    DWORD PaperList(WORD index, void* output);
    DWORD Sources(WORD index, void* output);
    DWORD Resolutions(void* output);
    DWORD Collate();
    DWORD MediaReady(void* output);
    void AddPaper(WORD index, int position, int id, AnswerBuffer* answer) const;
    void AddUserPapers(WORD index, AnswerBuffer* answer) const;

    PrinterContext printer_;
    const wchar_t* name_;
    const ModelEntry* model_ = nullptr;
    bool finisherInstalled_ = false;  // the finisher the assembled record reports
    std::unique_ptr<SettingsRecord> record_;
    SharedResourceModule strings_;
};

// The record is assembled as a document would get it: the default record, the caller's record
// or the printer's current default merged into it, the installed options from the printer.
bool CapabilityQuery::Assemble(const DEVMODEW* devmode) {
    if (!printer_.Ready())
        return false;
    if (!name_)
        name_ = printer_.Info().pPrinterName;
    RecordRecipe recipe;
    recipe.deviceName = name_;
    recipe.stored = StoredDefault::WhenCurrentWithoutCaller;
    recipe.callerRecord = devmode;
    recipe.refreshOptions = true;
    // No answer shows the environment values: only the installed options are read.
    recipe.optionValues = OptionValues::Installed;
    record_ = std::make_unique<SettingsRecord>();
    if (!AssembleRecord(printer_, recipe, record_.get()))
        return false;
    // The finisher's paper filter and free-size limits follow the installed finisher.
    model_ = printer_.Model();
    finisherInstalled_ = record_->priv.DeviceOption & 0x01;
    return true;
}

// Display names in the user's language, for the indexes that answer with names; without the
// module the names stay as they are.
void CapabilityQuery::LoadNames() {
    strings_ = KeptDriverStringModule(DriverDirectory().c_str(), printer_.DriverName());
    if (strings_) {
        ReloadMasterPaperNames(strings_.get());
        LoadSourceNames(strings_.get());
    }
}

DWORD CapabilityQuery::Answer(WORD index, void* output) {
    if (index == DC_PAPERNAMES || index == DC_BINNAMES)
        LoadNames();
    const SettingsRecord& r = *record_;
    const ModelInfo& info = model_->info;
    switch (index) {
        case DC_FIELDS:
            return r.dm.dmFields;
        case DC_PAPERS:
        case DC_PAPERSIZE:
        case DC_PAPERNAMES:
            return PaperList(index, output);
        case DC_MINEXTENT: {
            const LimitSet l = LimitsInForce(*model_, finisherInstalled_);
            return MAKELONG(l.minWidth, l.minLength);
        }
        case DC_MAXEXTENT: {
            const LimitSet l = LimitsInForce(*model_, finisherInstalled_);
            return MAKELONG(l.maxWidth, l.maxLength);
        }
        case DC_BINS:
        case DC_BINNAMES:
            return Sources(index, output);
        case DC_DUPLEX:
            return (r.priv.DeviceOption & 0x08) ? 1 : 0;
        case DC_SIZE:
            return r.dm.dmSize;
        case DC_EXTRA:
            return r.dm.dmDriverExtra;
        case DC_VERSION:
            return r.dm.dmSpecVersion;
        case DC_DRIVER:
            return r.dm.dmDriverVersion;
        case DC_ENUMRESOLUTIONS:
            return Resolutions(output);
        case DC_FILEDEPENDENCIES:
            if (output)
                *static_cast<wchar_t*>(output) = L'\0';
            return 0;
        case DC_TRUETYPE:
            return (info.dwCaps & Cap::ResidentFont)
                       ? (DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE)
                       : DCTT_BITMAP;
        case DC_ORIENTATION:
            return r.priv.wLandNormal ? 90 : 270;
        case DC_COPIES:
            return r.priv.sDup_Manual ? 1 : 999;
        case DC_EMF_COMPLIANT:
            return 1;
        case DC_COLLATE:
            return Collate();
        case DC_PRINTRATE:
        case DC_PRINTRATEPPM:
            return info.wPPM;
        case DC_PRINTRATEUNIT:
            return PRINTRATEUNIT_PPM;
        case DC_MEDIAREADY:
            return MediaReady(output);
        case DC_STAPLE:
            return (r.priv.DeviceOption & 0x01) ? 1 : 0;
        case DC_COLORDEVICE:
            // Colour models say so: applications offer colour only to colour devices.
            return (info.dwCaps & Cap::Monochrome) ? 0 : 1;
        case DC_NUP:
            return 0;
        default:
            return kNotAnswered;
    }
}

// One entry of the model's paper list in the form the index asks for.
void CapabilityQuery::AddPaper(WORD index, int position, int id, AnswerBuffer* answer) const {
    const ModelInfo& info = model_->info;
    const SettingsRecord& r = *record_;
    if (index == DC_PAPERS) {
        const WORD paper = static_cast<WORD>(id);
        answer->Add(&paper);
        return;
    }
    if (index == DC_PAPERSIZE) {
        const int row = info.paperList[position];
        POINT size;
        if (row >= 0 && row < MasterPaperCount() && (MasterPapers()[row].kind & kPaperKindFreeSize)) {
            size = {r.priv.wCustomWidth, r.priv.wCustomLength};
        } else {
            const PaperSize d = PaperDimensionsOfIndex(info, position);
            size = {d.width, d.length};
            if (id == 82 && size.x < size.y)
                std::swap(size.x, size.y);
        }
        answer->Add(&size);
        return;
    }
    if (info.dwCaps & Cap::EnvMode) {
        for (const EnvelopeName& e : kEnvelopeNames) {
            wchar_t name[kPaperNameChars] = {};
            if (e.paperId == id && LoadLanguageString(strings_.get(), e.stringId, name, kPaperNameChars) > 0) {
                answer->AddText(name, kPaperNameChars);
                return;
            }
        }
    }
    const std::wstring name =
        PaperNameOfIndex(info, position, r.priv.wCustomWidth, r.priv.wCustomLength, r.priv.DispType);
    answer->AddText(name.c_str(), kPaperNameChars);
}

// The user-defined papers within the free-size limits in force, from one reading of the store.
void CapabilityQuery::AddUserPapers(WORD index, AnswerBuffer* answer) const {
    const int selector = index == DC_PAPERS ? kUpId : index == DC_PAPERSIZE ? kUpSize32 : kUpName;
    const size_t recordBytes = index == DC_PAPERS      ? sizeof(int16_t)
                               : index == DC_PAPERSIZE ? 2 * sizeof(int32_t)
                                                       : kPaperNameChars * sizeof(wchar_t);
    RefreshUserPaperCache();
    std::vector<BYTE> records(kMaxUserPapers * recordBytes);
    const LimitSet limits = LimitsInForce(*model_, finisherInstalled_);
    const int count = QueryUserPapers(&limits, selector, records.data(), records.size(), 0);
    answer->AddMany(records.data(), std::clamp(count, 0, kMaxUserPapers));
}

// The count of a paper list equals the entries written: the papers the model offers, then the
// user-defined papers.
DWORD CapabilityQuery::PaperList(WORD index, void* output) {
    const ModelInfo& info = model_->info;
    const size_t itemBytes = index == DC_PAPERS      ? sizeof(WORD)
                             : index == DC_PAPERSIZE ? sizeof(POINT)
                                                     : kPaperNameChars * sizeof(wchar_t);
    AnswerBuffer answer(itemBytes);
    {
        CriticalSectionLock lock(&Module().modelTableLock);  // the names may be reloaded meanwhile
        for (const int i : PapersOffered(*model_, finisherInstalled_))
            AddPaper(index, i, PaperIdOfIndex(info, i), &answer);
    }
    AddUserPapers(index, &answer);
    return answer.CopyTo(output);
}

// The sources the model offers, then the paper types.
DWORD CapabilityQuery::Sources(WORD index, void* output) {
    const ModelInfo& info = model_->info;
    AnswerBuffer answer(index == DC_BINS ? sizeof(WORD) : kBinNameChars * sizeof(wchar_t));
    auto add = [&](const SourceRow& row) {
        if (index == DC_BINS) {
            const WORD id = static_cast<WORD>(row.id);
            answer.Add(&id);
        } else {
            answer.AddText(row.name, kBinNameChars);
        }
    };
    CriticalSectionLock lock(&Module().modelTableLock);  // the names may be reloaded meanwhile
    for (const OfferedSource& source : SourcesOffered(info, static_cast<uint16_t>(record_->priv.SourceOption)))
        add(*source.row);
    const int types = std::min<int>(info.paperTypeCount, kMaxListItems);
    for (int i = 0; i < types; ++i) {
        const int row = info.paperTypeList[i];
        if (row >= 0 && row < kPaperTypeRows)
            add(PaperTypeRows()[row]);
    }
    return answer.CopyTo(output);
}

// The dpi of the quality levels up to the first one the model does not offer, each once, in
// ascending order. Models whose default is a quality level answer -1.
DWORD CapabilityQuery::Resolutions(void* output) {
    if (DefaultResolution(model_) < 0)
        return kNotAnswered;
    std::vector<int> dpis;
    for (int level = -4; level <= -1; ++level) {
        const int row = model_->info.QualityType[level + 4];
        if (row < 0 || row >= kResolutionRows)
            break;
        const int dpi = ResolutionRows()[row].dpi;
        if (std::find(dpis.begin(), dpis.end(), dpi) == dpis.end())
            dpis.push_back(dpi);
    }
    std::sort(dpis.begin(), dpis.end());
    AnswerBuffer answer(2 * sizeof(LONG));
    for (int dpi : dpis) {
        const LONG pair[2] = {dpi, dpi};
        answer.Add(pair);
    }
    return answer.CopyTo(output);
}

DWORD CapabilityQuery::Collate() {
    if (Module().osVersion.dwMajorVersion <= 4)
        return kNotAnswered;
    if (record_->priv.dmMonoCollate != 0)
        return 1;
    return printer_.Spool().Accepts(name_) ? 1 : kNotAnswered;
}

DWORD CapabilityQuery::MediaReady(void* output) {
    AnswerBuffer answer(kPaperNameChars * sizeof(wchar_t));
    answer.AddText(IsInchCountry(UserCountryCode()) ? L"Letter" : L"A4", kPaperNameChars);
    return answer.CopyTo(output);
}

}  // namespace

DWORD DeviceCapabilitiesWorker(HANDLE printer,
                               const wchar_t* deviceName,
                               WORD index,
                               void* output,
                               const DEVMODEW* devmode) {
    CapabilityQuery query(printer, deviceName);
    if (!query.Assemble(devmode))
        return 0;
    return query.Answer(index, output);
}

}  // namespace qelt
