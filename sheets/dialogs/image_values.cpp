#include "sheets/dialogs/image_values.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <memory>

#include "model/capability_files.h"
#include "model/data_values.h"
#include "model/ini_file.h"
#include "model/model_environment.h"
#include "platform/unique.h"

namespace qelt {
namespace {

constexpr int16_t kNeutralBlackTone = 128;

uint8_t* TableData(PrivateSettings* priv, ColourTable table) {
    return table == ColourTable::A ? priv->bColorTableA : priv->bColorTableB;
}

int16_t* TableCount(PrivateSettings* priv, ColourTable table) {
    return table == ColourTable::A ? &priv->wColorTableACount : &priv->wColorTableBCount;
}

std::wstring_view SwatchSection(const PrivateSettings& priv) {
    return priv.wColorAdjustSub1 == 1 ? L"Gamma" : L"Color";
}

}  // namespace

// --- Colour mode -----------------------------------------------------------------------------

int ColourModeRadioOf(const PrivateSettings& priv) {
    if (!priv.wColorPrint)
        return kMonoRadio;
    switch (priv.wAutoColorMode) {
    case 0:
        return kManualColourRadio;
    case 1:
        return kColourMode1Radio;
    case 2:
        return kColourMode2Radio;
    default:
        return kAutoColourRadio;
    }
}

void ApplyColourModeRadio(SettingsRecord* record, int radio) {
    PrivateSettings& p = record->priv;
    if (radio == kMonoRadio) {
        p.wColorPrint = 0;
        p.wAutoColorMode = 0;
        record->dm.dmColor = (p.fColor & 0x1) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        return;
    }
    p.wColorPrint = 1;
    record->dm.dmColor = DMCOLOR_COLOR;
    switch (radio) {
    case kColourMode1Radio:
        p.wAutoColorMode = 1;
        p.wColorAutoFlag = 0;
        break;
    case kColourMode2Radio:
        p.wAutoColorMode = 2;
        p.wColorAutoFlag = 0;
        break;
    case kAutoColourRadio:
        p.wAutoColorMode = 3;
        p.wColorAutoFlag = 1;
        p.wColorManualFlag = 0;
        break;
    default:
        p.wAutoColorMode = 0;
        p.wColorAutoFlag = 0;
        p.wColorManualFlag = 1;
        break;
    }
}

// --- Dithering -------------------------------------------------------------------------------

const DitherRadioSet kDitherRadioSets[2] = {
    {2594, 2595, 2600, 2598, 2599},
    {2624, 2625, 2626, 2627, 2628},
};

uint8_t EffectiveDitherLevel(uint16_t dizaling, int dpi) {
    const uint8_t level = static_cast<uint8_t>(dizaling >> 8);
    if (level == kLevelDiffusion || level == kLevelLines || level == kLevelDots)
        return level;
    return dpi > 300 ? kLevelDiffusion : kLevelLines;
}

uint8_t EffectiveDitherPattern(uint16_t dizaling) {
    return (dizaling & 0xFF) == kPatternCoarse ? kPatternCoarse : kPatternFine;
}

bool DitherChoiceOf(int radio, DitherChoice* choice) {
    for (const DitherRadioSet& set : kDitherRadioSets) {
        const std::pair<int, DitherChoice> radios[] = {
            {set.fine, {true, kPatternFine}},       {set.coarse, {true, kPatternCoarse}},
            {set.diffusion, {false, kLevelDiffusion}}, {set.lines, {false, kLevelLines}},
            {set.dots, {false, kLevelDots}},
        };
        for (const auto& [id, meaning] : radios) {
            if (id == radio) {
                *choice = meaning;
                return true;
            }
        }
    }
    return false;
}

bool ApplyDitherChoice(PrivateSettings* priv, const DitherChoice& choice, int dpi) {
    const uint16_t d = priv->Dizaling;
    if (choice.pattern) {
        if ((d & 0xFF) == choice.value)
            return false;
        priv->Dizaling = static_cast<uint16_t>((d & 0xFF00) | choice.value);
        return true;
    }
    if (EffectiveDitherLevel(d, dpi) == choice.value)
        return false;
    priv->Dizaling = static_cast<uint16_t>((choice.value << 8) | (d & 0xFF));
    return true;
}

// --- Tone sliders ----------------------------------------------------------------------------

const ToneSlider kToneSliders[4] = {
    {2609, 2610, true, false},
    {2613, 2614, true, true},
    {352, 353, false, false},
    {357, 358, false, true},
};

const ToneSlider* FindToneSlider(int control) {
    for (const ToneSlider& s : kToneSliders)
        if (s.edit == control || s.slider == control)
            return &s;
    return nullptr;
}

int ClampTone(int value) {
    return std::clamp(value, kToneMin, kToneMax);
}

int ShownToneValue(const PrivateSettings& p, const ToneSlider& s) {
    if (s.blackAndWhite) {
        const int stored = s.contrast ? p.Contrast : p.Darkness;
        return stored >= kNeutralBlackTone + kToneMin && stored <= kNeutralBlackTone + kToneMax
                   ? stored - kNeutralBlackTone
                   : 0;
    }
    const int stored = s.contrast ? p.ColorContrast : p.ColorDarkness;
    return stored >= kToneMin && stored <= kToneMax ? stored : 0;
}

void SetToneValue(PrivateSettings* p, const ToneSlider& s, int shown) {
    const int v = ClampTone(shown);
    if (s.blackAndWhite)
        (s.contrast ? p->Contrast : p->Darkness) = static_cast<int16_t>(v + kNeutralBlackTone);
    else
        (s.contrast ? p->ColorContrast : p->ColorDarkness) = static_cast<int16_t>(v);
}

ToneEdit ReadToneEdit(const wchar_t* typed, int shown) {
    ToneEdit r;
    std::wstring_view text(typed ? typed : L"");
    size_t digitsAt = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
    std::wstring_view digits = text.substr(digitsAt);
    const bool accepted =
        std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (!accepted) {
        r.value = ClampTone(shown);
        r.rewrite = true;
        r.text = std::to_wstring(r.value);
        return r;
    }
    if (digits.empty()) {
        r.pending = true;
        return r;
    }
    // Leading zeros can make the text long without making the number large.
    long long n = 0;
    for (wchar_t c : digits)
        n = std::min(n * 10 + (c - L'0'), 1000LL);
    if (text[0] == L'-')
        n = -n;
    r.value = ClampTone(static_cast<int>(n));
    if (r.value != n) {
        r.rewrite = true;
        r.text = std::to_wstring(r.value);
    }
    return r;
}

int ToneValueOfScroll(int code, int thumb, int position, int shown, bool scrollBar) {
    if (scrollBar) {
        switch (code) {
        case SB_LINELEFT:
            return ClampTone(shown - 1);
        case SB_LINERIGHT:
            return ClampTone(shown + 1);
        case SB_PAGELEFT:
            return ClampTone(shown - 5);
        case SB_PAGERIGHT:
            return ClampTone(shown + 5);
        default:
            break;
        }
    }
    const int p = code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? thumb : position;
    return ClampTone(p - 50);
}

// --- Sample picture --------------------------------------------------------------------------

ColourAdjustment ToneRecord(int darkness, int contrast) {
    const auto b = static_cast<int16_t>(-darkness);
    const auto c = static_cast<int16_t>(contrast);
    return {{b, b, b}, {c, c, c}, 0};
}

int DitherSampleBitmap(uint16_t dizaling, int dpi) {
    const uint8_t level = EffectiveDitherLevel(dizaling, dpi);
    const int byLevel = level == kLevelDiffusion ? 2 : level == kLevelLines ? 1 : 0;
    return (EffectiveDitherPattern(dizaling) == kPatternFine ? 403 : 400) + byLevel;
}

SamplePicture BlackAndWhiteSample(const PrivateSettings& p, int dpi) {
    return {DitherSampleBitmap(p.Dizaling, dpi),
            ToneRecord(ShownToneValue(p, kToneSliders[0]), ShownToneValue(p, kToneSliders[1]))};
}

SamplePicture ColourSample(const PrivateSettings& p) {
    switch (p.wAutoColorMode) {
    case 0: {
        int darkness = ShownToneValue(p, kToneSliders[2]);
        if (p.coloradjust == 2)
            darkness -= 5;
        return {200, ToneRecord(darkness, ShownToneValue(p, kToneSliders[3]))};
    }
    case 1:
        return {221, ToneRecord(0, 0)};
    default:
        return {200, ToneRecord(0, 0)};
    }
}

// --- Printer colour settings -----------------------------------------------------------------

PrinterColourSettings ReadPrinterColourSettings(const IniFile& file) {
    PrinterColourSettings s;
    s.colourCount = std::max(0, file.Int(L"Color", L"SettingNum", 0));
    s.gammaCount = std::max(0, file.Int(L"Gamma", L"SettingNum", 0));
    if (!s.offered())
        return s;
    struct Table {
        const wchar_t* name;
        int count;
        std::vector<int>* ids;
    } tables[] = {{L"Color", s.colourCount, &s.colourIds}, {L"Gamma", s.gammaCount, &s.gammaIds}};
    for (const Table& t : tables) {
        for (int index = 0; index < std::min(t.count, kMaxColourSettings); ++index) {
            ColourSetting setting;
            if (!ReadColourSetting(file, t.name, index, &setting) || setting.name.empty())
                continue;
            t.ids->push_back(setting.id);
            s.names.push_back(std::move(setting.name));
        }
    }
    return s;
}

int ColourSettingPosition(const PrinterColourSettings& s, const PrivateSettings& p) {
    const bool gamma = p.wColorAdjustSub1 == 1;
    if (!gamma && p.wColorAdjustSub1 != 0)
        return -1;
    const std::vector<int>& ids = gamma ? s.gammaIds : s.colourIds;
    auto at = std::find(ids.begin(), ids.end(), p.wColorAdjustSub2);
    if (at == ids.end())
        return -1;
    const int offset = gamma ? static_cast<int>(s.colourIds.size()) : 0;
    return offset + static_cast<int>(at - ids.begin());
}

bool ApplyColourSettingPosition(const PrinterColourSettings& s, int position, PrivateSettings* p) {
    const int colours = static_cast<int>(s.colourIds.size());
    if (position < 0 || position >= colours + static_cast<int>(s.gammaIds.size()))
        return false;
    const bool gamma = position >= colours;
    p->wColorAdjustSub1 = gamma ? 1 : 0;
    p->wColorAdjustSub2 = static_cast<int16_t>(gamma ? s.gammaIds[position - colours] : s.colourIds[position]);
    return true;
}

// --- Colour tables A and B -------------------------------------------------------------------

uint8_t ColourCheckByte(const uint8_t* data, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += data[i];
    return static_cast<uint8_t>(0x55 - sum);
}

std::vector<uint8_t> HexBytes(std::wstring_view text, size_t capacity) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size() && bytes.size() < capacity; i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

void StoreColourTable(PrivateSettings* priv, ColourTable table, const std::vector<uint8_t>& data) {
    const size_t n = std::min(data.size(), kColourTableCapacity);
    uint8_t* out = TableData(priv, table);
    std::copy_n(data.begin(), n, out);
    out[n] = ColourCheckByte(out, n);
    *TableCount(priv, table) = static_cast<int16_t>(n);
}

void ClearColourTableCount(PrivateSettings* priv, ColourTable table) {
    *TableCount(priv, table) = 0;
}

bool ReadColourBalanceFile(const std::wstring& path, std::vector<uint8_t>* data) {
    data->clear();
    if (path.empty())
        return false;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    data->resize(kColourTableCapacity);
    DWORD read = 0;
    if (!ReadFile(file.get(), data->data(), static_cast<DWORD>(data->size()), &read, nullptr))
        read = 0;
    data->resize(read);
    return true;
}

void CopyColourBalanceTables(PrivateSettings* priv, const std::wstring& fileA, const std::wstring& fileB) {
    std::vector<uint8_t> data;
    if (!ReadColourBalanceFile(fileA, &data)) {
        ClearColourTableCount(priv, ColourTable::A);
        return;
    }
    StoreColourTable(priv, ColourTable::A, data);
    if (ReadColourBalanceFile(fileB, &data))
        StoreColourTable(priv, ColourTable::B, data);
    else
        ClearColourTableCount(priv, ColourTable::B);
}

void CopySwatchTables(PrivateSettings* priv, const IniFile& file) {
    const std::wstring id = std::to_wstring(priv->wColorAdjustSub2);
    const std::wstring_view section = SwatchSection(*priv);
    const std::vector<uint8_t> a = HexBytes(file.Value(section, L"CCMNT" + id, 1025), kColourTableCapacity);
    if (a.empty()) {
        ClearColourTableCount(priv, ColourTable::A);
        return;
    }
    StoreColourTable(priv, ColourTable::A, a);
    const std::vector<uint8_t> b = HexBytes(file.Value(section, L"CCMNV" + id, 1025), kColourTableCapacity);
    if (b.empty())
        ClearColourTableCount(priv, ColourTable::B);
    else
        StoreColourTable(priv, ColourTable::B, b);
}

void SettleColourTables(PrivateSettings* priv, const ColourTableSources& sources) {
    const bool manualColour = priv->wColorPrint && priv->wAutoColorMode == 0;
    if (manualColour && priv->coloradjust == 1) {
        CopyColourBalanceTables(priv, sources.balanceFileA, sources.balanceFileB);
        return;
    }
    if (manualColour && priv->coloradjust == 3) {
        static const IniFile kNoFile;
        CopySwatchTables(priv, sources.colourSettings ? *sources.colourSettings : kNoFile);
        return;
    }
    ClearColourTableCount(priv, ColourTable::A);
    ClearColourTableCount(priv, ColourTable::B);
}

std::wstring ColourSettingsFileOf(HANDLE printer, const wchar_t* driverName) {
    return CapabilityValue(DriverDataFile(printer, L"CAP"), driverName, L"CCMInfoFile");
}

void CommitColourTables(HANDLE printer, PrivateSettings* priv) {
    ColourTableSources sources;
    std::shared_ptr<const IniFile> colourSettings;
    const bool manualColour = priv->wColorPrint && priv->wAutoColorMode == 0;
    if (manualColour && priv->coloradjust == 1) {
        std::wstring nt, nv;
        if (ColourProfilesOfDriver(priv->szDriverName, priv->coloradjustOpt, &nt, &nv)) {
            sources.balanceFileA = DriverDirectoryFile(DriverDirectory(), nt);
            sources.balanceFileB = DriverDirectoryFile(DriverDirectory(), nv);
        }
    } else if (manualColour && priv->coloradjust == 3) {
        const std::wstring path = ColourSettingsFileOf(printer, priv->szDriverName);
        if (!path.empty()) {
            colourSettings = IniFile::Shared(path);
            sources.colourSettings = colourSettings.get();
        }
    }
    SettleColourTables(priv, sources);
}

std::wstring DriverDirectoryFile(const std::wstring& directory, std::wstring_view name) {
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring_view::npos || name == L"." || name == L"..")
        return {};
    return directory + L"\\" + std::wstring(name);
}

}  // namespace qelt
