#include "model/settings_merge.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

#include "model/descriptors.h"
#include "model/ini_file.h"
#include "model/master_tables.h"
#include "model/option_store.h"
#include "model/paper_tables.h"
#include "model/record_fields.h"
#include "model/record_rules.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "platform/profile.h"
#include "platform/spooler.h"

namespace qelt {
namespace {

constexpr int kPaperFree263 = 263;
constexpr int kPaperFree264 = 264;
constexpr int16_t kDensityAsOnPrinter = -3;
// The position in this list is what ApplyScale stores in Expand, so the order matters: 141 gives
// 1, and a scale that is not listed gives 6, the length of the list.
constexpr int16_t kScalePresets[] = {100, 141, 115, 86, 81, 70};

// A user paper as the store holds it now: another process may have changed the store since the
// cache was last brought up to date.
bool FindCurrentUserPaper(int id, UserPaper* out) {
    RefreshUserPaperCache();
    return FindUserPaper(id, out);
}

// With several bits in the second argument, one of them being set is enough; MergePaper asks about
// width and length together in that way.
bool Has(DWORD fields, DWORD bit) {
    return (fields & bit) != 0;
}

template <class T>
bool OneOf(T value, std::initializer_list<T> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The dpi of a resolution value (a level steps down when it is not offered).
int DpiOf(const ModelInfo& info, int value) {
    // value is this function's own copy, so a level stepped down through the pointer does not
    // reach the caller.
    return ResolveResolution(info, &value).dpi;
}

// A quality level that is not offered steps down while there is a lower one.
int StepDownLevel(const ModelInfo& info, int level) {
    // The walk goes downwards from -1 towards -4 and ends at -4 even when that level is not
    // offered either, so the loop cannot run on.
    while (!IsQualityOffered(info, level) && level > -4)
        --level;
    return level;
}

// Merges a requested resolution v, where a negative value is a quality level and any other a dpi
// value. The model's default d decides the form of the result: if d is a level, dmPrintQuality and
// UiQuality both get the same level; if d is a dpi value, dmPrintQuality gets dpi and UiQuality
// the level that goes with it.
void ApplyResolutionRule(SettingsRecord* r, int v, const ModelEntry& m) {
    const ModelInfo& info = m.info;
    const int d = DefaultResolution(&m);
    const int ud = m.userDefaults.UDUiQuality;
    // g is the level to fall back on: the user default when it is a real level from -4 to -1,
    // otherwise -3.
    const int g = ud >= -4 && ud <= -1 ? ud : -3;
    auto offered = [&](int x) { return IsQualityOffered(info, x); };

    if (d < 0) {
        int result;
        if (v < 0) {
            result = v >= -4 ? StepDownLevel(info, v) : d;
        } else {
            // t is the level found from the dpi asked for, u the level the record already has.
            // When both print at the same dpi, u wins, so a level chosen earlier is not swapped
            // for another one of equal resolution.
            int t = offered(v) ? QualityLevelOfResolution(info, v) : d;
            int u = offered(r->priv.UiQuality) ? r->priv.UiQuality : g;
            if (DpiOf(info, t) == DpiOf(info, u))
                result = u;
            else if (v == DpiOf(info, d))
                result = d;
            else
                result = t;
        }
        r->dm.dmPrintQuality = static_cast<short>(result);
        r->priv.UiQuality = static_cast<int16_t>(result);
        return;
    }
    if (v < 0) {
        // A level is stepped down to an offered one and its dpi goes into dmPrintQuality. Values
        // below -4 are no level, so they take the fallback level and the dpi found through the
        // model's default.
        if (v >= -4) {
            v = StepDownLevel(info, v);
            r->priv.UiQuality = static_cast<int16_t>(v);
            r->dm.dmPrintQuality = static_cast<short>(DpiOf(info, v));
        } else {
            r->priv.UiQuality = static_cast<int16_t>(g);
            r->dm.dmPrintQuality = static_cast<short>(DpiOf(info, QualityLevelOfResolution(info, d)));
        }
        return;
    }
    int u;
    // An offered dpi value stays and the record's level is a candidate to go with it; one that is
    // not offered is replaced by the default together with the fallback level.
    if (offered(v)) {
        u = r->priv.UiQuality;
    } else {
        v = d;
        u = g;
    }
    if (!offered(u))
        u = g;
    r->dm.dmPrintQuality = static_cast<short>(v);
    // The level is kept only if it really prints at v. If not, the model's default resolution
    // takes the fallback level, and any other resolution takes the level looked up for it.
    if (v == DpiOf(info, u))
        r->priv.UiQuality = static_cast<int16_t>(u);
    else if (v == d)
        r->priv.UiQuality = static_cast<int16_t>(g);
    else
        r->priv.UiQuality = static_cast<int16_t>(QualityLevelOfResolution(info, v));
}

void SetPaperDimensions(SettingsRecord* r, PaperSize size) {
    r->dm.dmPaperWidth = static_cast<short>(size.width);
    r->dm.dmPaperLength = static_cast<short>(size.length);
}

// The default paper's id and dimensions.
void SetDefaultPaper(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    int id = DefaultPaperId(m.info);
    r->dm.dmPaperSize = static_cast<short>(id);
    SetPaperDimensions(r, PaperDimensionsOfIndex(m.info, PaperIndexOfId(m, id, finisher)));
}

void ApplyPaperRule(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m, bool finisher) {
    const int id = in.dm.dmPaperSize;
    const int index = PaperIndexOfId(m, id, finisher);
    UserPaper user;
    if (index >= 0) {
        r->dm.dmPaperSize = static_cast<short>(id);
        if (id == kPaperCustom || id == kPaperFree263 || id == kPaperFree264) {
            r->dm.dmPaperWidth = in.dm.dmPaperWidth;
            r->dm.dmPaperLength = in.dm.dmPaperLength;
            r->priv.wCustomWidth = in.dm.dmPaperWidth;
            r->priv.wCustomLength = in.dm.dmPaperLength;
        } else {
            SetPaperDimensions(r, PaperDimensionsOfIndex(m.info, index));
        }
    } else if (index == -2 && id >= kFirstUserPaper && FindCurrentUserPaper(id, &user)) {
        r->dm.dmPaperSize = static_cast<short>(id);
        SetPaperDimensions(r, {user.width, user.length});
    } else {
        SetDefaultPaper(r, m, finisher);
    }

    PrivateSettings& p = r->priv;
    if (p.dwFinishingMode == 1) {
        // A booklet is printed on its output paper: fit to page whenever the size needs it.
        if (!(p.fitpage & 0x01) && FitPaperOfId(m, r->dm.dmPaperSize, finisher) != r->dm.dmPaperSize)
            p.fitpage |= 0x01;
        if (p.fitpage & 0x01) {
            int fit = FitPaperOfId(m, p.dwFitPaper, finisher);
            if (fit != p.dwFitPaper) {
                p.dwFitPaper = fit;
                p.fitpage &= ~0x10u;
            }
        }
    } else if (r->dm.dmDuplex != DMDUP_SIMPLEX) {
        int u = (p.fitpage & 0x01) ? p.dwFitPaper : r->dm.dmPaperSize;
        if (u > kFirstUserPaper)
            u = kPaperCustom;
        int allowed;
        if (p.sDup_Manual == 0) {
            allowed = FitPaperOfId(m, u, finisher);
        } else {
            int listed = PaperIndexOfId(m, u, finisher) >= 0 ? u : DefaultPaperId(m.info);
            allowed = (PaperDescriptorOfIndex(m, PaperIndexOfId(m, listed, finisher)) & Tray::ManualDuplex) ? listed
                                                                                                  : DefaultPaperId(m.info);
        }
        if (allowed != u)
            r->dm.dmDuplex = DMDUP_SIMPLEX;
    }
}

// Settles the paper source in two steps: first an id the model knows, then manual feed for small
// papers. The second step reads the paper and fit-paper sizes in r, so the paper has to be merged
// before.
void ApplySourceRule(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m) {
    int s = in.dm.dmDefaultSource;
    // An id counts as known when it is either a source or a paper type. An unknown manual feed
    // goes to source 257 if the model has that, and everything else unknown to the default source.
    if (SourceIndexOfId(m.info, s) < 0 && PaperTypeIndexOfId(m.info, s) < 0)
        s = (s == DMBIN_MANUAL && SourceIndexOfId(m.info, 257) >= 0) ? 257 : DefaultSourceId(m.info);
    r->dm.dmDefaultSource = static_cast<short>(s);

    // Small papers go to manual feed.
    const PrivateSettings& p = r->priv;
    const bool fit = p.fitpage & 0x01;
    // Sizes are in tenths of a millimetre, and the 5 added gives half a millimetre of tolerance: a
    // width of 995 becomes 1000 and passes the limit of 1000, while 994 becomes 999 and goes to
    // manual feed.
    const int w = (fit ? p.wFitPaperWidth : r->dm.dmPaperWidth) + 5;
    const int l = (fit ? p.wFitPaperLength : r->dm.dmPaperLength) + 5;
    // The test uses the source the caller asked for, not the one settled above, so a small paper
    // goes to manual feed even if the id was just replaced.
    const int asked = in.dm.dmDefaultSource;
    const bool firstLarge = m.info.dwCaps & Cap::FirstLarge;
    if (asked == DMBIN_UPPER && !firstLarge) {
        if (w < 1000 || l < 1480)
            r->dm.dmDefaultSource = DMBIN_MANUAL;
    } else if (asked == 259 || (asked == DMBIN_UPPER && firstLarge)) {
        if (w < 1480 || l < 2100)
            r->dm.dmDefaultSource = DMBIN_MANUAL;
    }
}

void ApplyScale(SettingsRecord* r, const SettingsRecord& in) {
    if (Has(in.dm.dmFields, DM_SCALE)) {
        // A scale of 0 leaves the record's own scale in place. Others are clamped, so 500 becomes
        // 400 and 10 becomes 25.
        if (in.dm.dmScale != 0)
            r->dm.dmScale = std::clamp<short>(in.dm.dmScale, 25, 400);
        const auto* preset = std::find(std::begin(kScalePresets), std::end(kScalePresets), r->dm.dmScale);
        r->priv.Expand = static_cast<int16_t>(preset - std::begin(kScalePresets));
    } else {
        r->dm.dmScale = 100;
    }
    // The DM_SCALE bit follows the input, whatever the record had before.
    r->dm.dmFields = (r->dm.dmFields & ~DM_SCALE) | (in.dm.dmFields & DM_SCALE);
}

void ApplyCollation(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m, const SpoolAcceptance& spool) {
    // With dmMonoCollate set, the input's dmCollate is taken even without DM_COLLATE, and anything
    // but 1 counts as off. fCollate is reduced to 0 or 1 before the rule reads it, because the
    // rule compares it with 0.
    if (in.priv.dmMonoCollate != 0) {
        r->dm.dmCollate = in.dm.dmCollate == 1 ? 1 : 0;
        if (r->priv.fCollate != 0 && r->priv.fCollate != 1)
            r->priv.fCollate = 0;
        ApplyCollationRule(r, nullptr, spool, &m.userDefaults);
    } else if (Has(in.dm.dmFields, DM_COLLATE) && (in.dm.dmCollate == 0 || in.dm.dmCollate == 1)) {
        // The rule takes a pointer because null means that no choice was made; here the caller did
        // make one.
        int choice = in.dm.dmCollate;
        ApplyCollationRule(r, &choice, spool, &m.userDefaults);
    } else {
        r->dm.dmFields &= ~DM_COLLATE;
        r->dm.dmCollate = 0;
        r->priv.fCollate = 0;
    }
}

// Paper dimensions in 1/300 inch.
int To300(int tenthsMm) {
    // There are 254 tenths of a millimetre to an inch, and adding 1270, half the divisor, rounds
    // to the nearest unit: 2970 gives 8911270 / 2540, that is 3508.
    return (tenthsMm * 3000 + 1270) / 2540;
}

// These papers have their size in the record instead of the model's tables, so PosterDirection
// must take the record's dimensions for them.
bool IsRecordSizedPaper(int id) {
    return id == kPaperCustom || id == kPaperFree263 || id == kPaperFree264 || id >= kFirstUserPaper;
}

// Finishing bit a finishing option needs at an output bin; 0 when the combination has none.
uint32_t RequiredFinishingBit(int outputBin, uint32_t option) {
    // The whole option word has to match, not just a bit of it: at bin 17, 0x10000 needs
    // 0x2000000, but 0x30000 matches no case and gives 0, which makes the caller drop the option.
    if (outputBin == 17) {
        switch (option) {
            case 0x10000: return 0x2000000;
            case 0x20000: return 0x1000000;
            case 0x100000:
            case 0x1000000: return 0x8000000;
            case 0x200000:
            case 0x2000000: return 0x4000000;
            default: return 0;
        }
    }
    if (outputBin == 18 && OneOf<uint32_t>(option, {0x1, 0x10000, 0x10001, 0x100000, 0x100001, 0x1000000, 0x1000001}))
        return 0x10000000;
    return 0;
}

// Clamps the record's free size to the limits in force, writing clamped values to the custom
// size too.
void ClampFreeSize(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    const LimitSet lim = LimitsInForce(m, finisher);
    // std::clamp is undefined when its lower bound exceeds the upper one. Raising the upper bound
    // to at least the minimum rules that out, and the minimum then wins.
    const short w = static_cast<short>(std::clamp<int>(r->dm.dmPaperWidth, lim.minWidth, std::max(lim.minWidth, lim.maxWidth)));
    const short l = static_cast<short>(std::clamp<int>(r->dm.dmPaperLength, lim.minLength, std::max(lim.minLength, lim.maxLength)));
    // The custom size is written only when clamping changed something, so a size within the limits
    // leaves it alone.
    if (w != r->dm.dmPaperWidth)
        r->dm.dmPaperWidth = r->priv.wCustomWidth = w;
    if (l != r->dm.dmPaperLength)
        r->dm.dmPaperLength = r->priv.wCustomLength = l;
}

// The normalisation of the tray, output bin and finishing fields against the descriptors of the
// paper and the medium.
void NormalizePaperHandling(SettingsRecord* r, const ModelEntry& m, bool finisherInstalled) {
    PrivateSettings& p = r->priv;
    int paper = (p.fitpage & 0x01) ? p.dwFitPaper : r->dm.dmPaperSize;
    // An id the user-paper store does not know is not a user paper: it is not in the list either,
    // so the default paper's descriptor applies below.
    UserPaper user = {};
    if (paper >= kFirstUserPaper && FindCurrentUserPaper(paper, &user)) {
        p.fUserDefPaper = user.freeSize;
        p.DispType = user.unit ? 1 : 0;
        paper = user.freeSize ? kPaperFree264 : kPaperCustom;
    }
    int paperIndex = PaperIndexOfId(m, paper, finisherInstalled);
    if (paperIndex < 0)
        paperIndex = PaperIndexOfId(m, DefaultPaperId(m.info), finisherInstalled);
    const uint32_t s = PaperDescriptorOfIndex(m, paperIndex);
    uint32_t v = MediaDescriptorOfIndex(m, MediaIndexOfId(m, p.wMediaType));
    uint32_t t = TrayBitOfSource(r->dm.dmDefaultSource);
    if (!(s & t)) {
        r->dm.dmDefaultSource = 257;
        t = Tray::Mpt;
    }
    if (!(v & t)) {
        p.wMediaType = 0;
        v = MediaDescriptorOfIndex(m, MediaIndexOfId(m, 0));
    }

    const bool finisher = p.DeviceOption & 0x01;
    const uint32_t bin = BinBitOfOutputBin(p.OutputBin);
    if (!(s & bin) || !(v & bin))
        p.OutputBin = finisher ? (p.OutputBin != 17 ? 17 : 0) : 1;

    if (p.dwFinisherOption != 0) {
        uint32_t required = RequiredFinishingBit(p.OutputBin, p.dwFinisherOption);
        if (!required || !(s & required) || !(v & required))
            p.dwFinisherOption = 0;
    }

    // Long-edge feed of the long papers fed by hand, as the output bin and finishing need it.
    const int source = r->dm.dmDefaultSource;
    const int paperSize = r->dm.dmPaperSize;
    const bool manualOrMpt = source == DMBIN_MANUAL || source == 257;
    if (manualOrMpt && OneOf(paperSize, {9, 1, 13})) {
        if (p.OutputBin == 18 || (p.dwFinisherOption & 0x01110000))
            p.wPaperCheckFlags |= 0x2;
        if (p.dwFinisherOption & 0x02220000)
            p.wPaperCheckFlags &= ~0x2;
    }
    if (m.info.dwCaps & Cap::EnvMode) {
        const bool longPaper = OneOf(paperSize, {1, 9, 13, 256}) || (paperSize >= 356 && paperSize <= 533);
        p.wAux1706 = ((p.wPaperCheckFlags & 0x2) && manualOrMpt && longPaper && (m.info.dwCaps & Cap::A3Printer)) ? 2 : 0;
    }

    if (p.sDup_Manual == 1) {
        const bool keep = (s & Tray::ManualDuplex) && r->dm.dmDuplex != DMDUP_SIMPLEX &&
                          OneOf<int>(source, {1, 4, 259, 260}) && p.dwFinishingMode == 0 && p.multipage == 0 &&
                          (v & Tray::ManualDuplex) && r->dm.dmCopies == 1;
        if (!keep)
            p.sDup_Manual = 0;
    }
    if (p.sTonerSaveItem < -1 || p.sTonerSaveItem > 3)
        p.sTonerSaveItem = -1;
    if (p.sizechk_MPT != 0 && p.sizechk_MPT != 1)
        p.sizechk_MPT = 0;
}

// Texts of a record from outside end within their fields, whatever the record held.
template <class T, size_t N>
void TerminateText(T (&field)[N]) {
    // The type test is made at compile time, so arrays of bytes or numbers pass through untouched
    // and the caller need not sort them out.
    if constexpr (std::is_same_v<T, wchar_t> || std::is_same_v<T, char>)
        field[N - 1] = 0;
}

void TerminateTexts(SettingsRecord* r) {
    TerminateText(r->dm.dmDeviceName);
    TerminateText(r->dm.dmFormName);
// The field list is expanded with only the array entry producing code. A text array added to the
// list is thus terminated without a change here.
#define QELT_TERMINATE_FIELD(type, name, offset)
#define QELT_TERMINATE_ARRAY(type, name, offset, count) TerminateText(r->priv.name);
#define QELT_TERMINATE_RESERVED(name, offset, bytes)
    QELT_PRIVATE_FIELDS(QELT_TERMINATE_FIELD, QELT_TERMINATE_ARRAY, QELT_TERMINATE_RESERVED)
#undef QELT_TERMINATE_FIELD
#undef QELT_TERMINATE_ARRAY
#undef QELT_TERMINATE_RESERVED
}

// The field is already read when ok is worked out by the caller, so the argument may test the very
// field that is then replaced.
template <class T, class U>
void ResetUnless(T* field, bool ok, U value) {
    if (!ok)
        *field = static_cast<T>(value);
}

template <class T>
bool InRange(T v, long lo, long hi) {
    return v >= lo && v <= hi;
}

}  // namespace

bool ModelIdUsesTray257ForManualFeed(int id) {
    return (id >= 38 && id <= 40) || id == 42 || id == 43 || (id >= 45 && id <= 51) || (id >= 58 && id <= 60);
}

int16_t EffectiveSourceOf(const SettingsRecord& r, const ModelInfo& info) {
    // The record's dmDefaultSource is left as it is; manual feed is turned into 257 only in the
    // result, and only for the listed models while MPFisManual is 0.
    const bool mptAsManual = ModelIdUsesTray257ForManualFeed(info.wModelID) &&
                             r.dm.dmDefaultSource == DMBIN_MANUAL && r.priv.MPFisManual == 0;
    return mptAsManual ? 257 : r.dm.dmDefaultSource;
}

// Returns 1 or 2 for the direction of a poster. Without flag 0x1 the stored flag 0x2 decides. With
// it, the enlargement each direction allows is worked out as a percentage of the page, and the
// direction with the larger usable one wins; a tie gives 1.
int PosterDirection(const SettingsRecord& r, const ModelEntry& m, bool finisherInstalled) {
    const PrivateSettings& p = r.priv;
    if (!(p.dwPosterFlags & 0x1))
        return (p.dwPosterFlags & 0x2) ? 1 : 2;
    const bool landscape = r.dm.dmOrientation == DMORIENT_LANDSCAPE;
    auto pageOf = [&](int id, int width, int length) -> PaperSize {
        if (IsRecordSizedPaper(id))
            return {To300(width), To300(length)};
        return PrintableAreaOfIndex(m.info, PaperIndexOfId(m, id, finisherInstalled), landscape);
    };
    const PaperSize page = pageOf(r.dm.dmPaperSize, r.dm.dmPaperWidth, r.dm.dmPaperLength);
    const long long f = landscape ? page.length : page.width;
    const long long e = landscape ? page.width : page.length;
    // Without fit to page the poster is put together from sheets of the document's own size.
    const PaperSize tile = (p.fitpage & 0x01) ? pageOf(p.dwFitPaper, p.wFitPaperWidth, p.wFitPaperLength) : page;
    // A page without a size has no better direction.
    if (f <= 0 || e <= 0)
        return 1;
    // x tiles in a row share x - 1 overlaps: two tiles of 2400 with an overlap of 118 cover 4682.
    // The products are formed in 64 bits before the division, since a factor of 100 comes on top.
    const long long o = To300(p.OverlapWidth), x = p.CstmX, y = p.CstmY;
    const long long a = (x * tile.width - (x - 1) * o) * 100 / f;
    const long long b = (y * tile.length - (y - 1) * o) * 100 / e;
    const long long c = (x * tile.length - (x - 1) * o) * 100 / f;
    const long long d = (y * tile.width - (y - 1) * o) * 100 / e;
    // The tighter side limits each direction. Portrait page and tile of 2400 by 3200, 1 by 2 tiles
    // and no overlap give a = 100, b = 200, c = 133 and d = 150; 100 is less than 133, so the
    // result is 2.
    return std::min(a, b) < std::min(c, d) ? 2 : 1;
}

namespace {

// The dithering word, the image adjustments and the image words that are fixed.
void NormalizeImageFields(SettingsRecord* r) {
    PrivateSettings& p = r->priv;
    NormalizeDithering(&p);
    ApplyFieldRanges(RangeStep::ImageFields, r);
    // Surplus bits are cut off here instead of bringing in a fallback, so 9 becomes 1.
    p.wAux424 &= 7;
    p.fColor &= 3;
    p.wAux428 = 0;
}

// Free sizes stay within the limits in force (263 and 264 as well as 256).
void ClampFreeSizes(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    DEVMODEW& dm = r->dm;
    // Either bit is enough to claim both dimensions. Papers 263 and 264 need the second branch
    // because MergePaper clears both bits for everything but the custom paper.
    if (Has(dm.dmFields, DM_PAPERWIDTH) || Has(dm.dmFields, DM_PAPERLENGTH)) {
        dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        ClampFreeSize(r, m, finisher);
    } else if (dm.dmPaperSize == kPaperFree263 || dm.dmPaperSize == kPaperFree264) {
        ClampFreeSize(r, m, finisher);
    }
}

// Page border, the effective HBR mode, density, media and installed sources, toner saving.
void NormalizePrintDetails(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    PrivateSettings& p = r->priv;
    ApplyFieldRanges(RangeStep::PrintDetails, r);
    p.wAux448 = 1;
    // The print mode is still the caller's here: its range is settled with the device details.
    int quality = p.UiQuality;
    // At 1200 dpi in print mode 1 the effective value is doubled, so fHbrMode 1 gives 2. The
    // resolution is resolved on a copy, which leaves UiQuality unchanged.
    const bool hbr1200 = p.PrintMode == 1 && ResolveResolution(m.info, &quality).dpi == 1200;
    p.fHbrModeEff = static_cast<int16_t>(hbr1200 ? p.fHbrMode * 2 : p.fHbrMode);
    if (PaperIndexOfId(m, kPaperFree264, finisher) < 0)
        p.fUserDefPaper = 0;
    // A density outside 1..5 leaves the density to the printer.
    ResetUnless(&p.PrDensity, InRange(p.PrDensity, 1, 5), kDensityAsOnPrinter);
    p.wMediaType &= 0xFF;
    p.SourceOption &= 0x0107;
    NormalizeAux462(&p);
    p.wAux468 = 0;
}

// A watermark flag word of another form drops the selection.
void NormalizeWatermark(PrivateSettings& p) {
    // Valid are 0, 1 and any value with bit 0x2, such as 3. A value of 4 is not, and the key is
    // emptied with it so that flag and key agree.
    if (p.wWatermarkFlags != 0 && p.wWatermarkFlags != 1 && !(p.wWatermarkFlags & 0x2)) {
        p.wWatermarkFlags = 0;
        p.szWatermarkKey[0] = L'\0';
    }
}

// Offsets, the print time-out, orientation details, bands, print mode and printer fonts.
void NormalizeDeviceDetails(SettingsRecord* r, uint32_t caps) {
    PrivateSettings& p = r->priv;
    ApplyFieldRanges(RangeStep::DeviceDetails, r);
    if (p.PrTimeOut > 300)
        p.PrTimeOut = 300;
    // The fallback of these two fields depends on the model's capabilities, which the fixed
    // fallback of a range row cannot express.
    ResetUnless(&p.PortDirect, InRange(p.PortDirect, 0, 1), (caps & Cap::ReversePortrait) ? 1 : 0);
    ResetUnless(&p.UsePrinterFont, InRange(p.UsePrinterFont, 0, 1), (caps & Cap::FontSubstitution) ? 1 : 0);
}

// N-up and poster layout; the poster direction follows the page when it is automatic.
void NormalizeLayout(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    PrivateSettings& p = r->priv;
    ApplyFieldRanges(RangeStep::Layout, r);
    // multipage and, further down, Enlarge index tables without a check of their own, so the
    // layout ranges must have been applied first.
    SetNupCounts(&p, p.multipage);
    // Only the low four bits of each half may be set. One stray bit replaces the whole value
    // rather than being masked off.
    ResetUnless(&p.dwMultiOrder, !(p.dwMultiOrder & ~0x000F000Fu), 0x00020001);
    ResetUnless(&p.dwSignature, p.dwSignature == -1 || InRange(p.dwSignature, 1, 4), -1);
    ResetUnless(&p.dwLayoutFlags, !(p.dwLayoutFlags & 0x3FFFFF08u), 0);
    static constexpr int32_t kPosterPages[] = {2, 4, 9, -1};
    p.dwPosterPages = kPosterPages[p.Enlarge];
    if (p.dwPosterFlags > 15)
        p.dwPosterFlags = 15;
    p.dwRegistColor &= 0x00FFFFFF;
    if (p.dwPosterFlags & 0x1) {
        // The automatic direction is stored in flag 0x2 with the meaning PosterDirection reads
        // when flag 0x1 is off: set for 1, clear for 2.
        if (PosterDirection(*r, m, finisher) == 1)
            p.dwPosterFlags |= 0x2;
        else
            p.dwPosterFlags &= ~0x2u;
    }
}

// Colour printing (never on a monochrome model) and the colour adjustments.
void NormalizeColour(SettingsRecord* r, uint32_t caps) {
    PrivateSettings& p = r->priv;
    if (caps & Cap::Monochrome)
        p.wColorPrint = 0;
    else
        ResetUnless(&p.wColorPrint, InRange(p.wColorPrint, 0, 1), 1);
    ApplyFieldRanges(RangeStep::Colour, r);
}

// Job type, output bin, finishing option, automatic colour and the detail flags.
void NormalizeJobDetails(SettingsRecord* r, const ModelEntry& m) {
    PrivateSettings& p = r->priv;
    ApplyFieldRanges(RangeStep::JobDetails, r);
    ResetUnless(&p.OutputBin, OneOf<int16_t>(p.OutputBin, {0, 1, 17, 18}), 0);
    ResetUnless(&p.dwFinisherOption, !(p.dwFinisherOption & 0xFCCCFFFEu), 0);
    int quality = r->dm.dmPrintQuality;
    // wAux452 stays only below 600 dpi. The dpi is resolved on a copy, so dmPrintQuality keeps its
    // value.
    if (ResolveResolution(m.info, &quality).dpi > 599 || !InRange(p.wAux452, 0, 1))
        p.wAux452 = 0;
    if (p.dwJobTypeOption > 7)
        p.dwJobTypeOption &= 7;
    // A single bit outside the permitted ones discards the word as a whole: 0x0004 becomes 0x8018,
    // not 0.
    ResetUnless(&p.wDetailFlags, !(p.wDetailFlags & 0x7604), 0x8018);
    ResetUnless(&p.wBlackFinishFlags, !(p.wBlackFinishFlags & 0xFEC8), (m.info.dwCaps & Cap::MKK) ? 1 : 0);
}

// Black finish, overprint and compression as the renderer takes them; the output bin's mirror and
// the effective source.
void NormalizeRenderingDetails(SettingsRecord* r, const ModelEntry& m) {
    PrivateSettings& p = r->priv;
    // This builds on wBlackFinishFlags, which NormalizeJobDetails has checked just before.
    ApplyBlackFinishUpdate(&p);
    ApplyFieldRanges(RangeStep::RenderingDetails, r);
    p.CompressionLo = m.userDefaults.compressionLo;
    if (m.info.dwCaps & Cap::DirectRaster)
        p.wAux1712 = 2;
    p.wOutputBinMirror = p.OutputBin;
    p.wEffectiveSource = EffectiveSourceOf(*r, m.info);
}

}  // namespace

// Brings a complete record into a consistent state, in place. The order counts: the print details
// still need the caller's print mode, which the device details settle; the rendering details
// derive values from the checked job details; and the paper handling comes last, because it tests
// the output bin and finishing option against the descriptors once their own values are valid.
void NormalizeSettings(SettingsRecord* r, const ModelEntry& m, bool finisher) {
    const uint32_t caps = m.info.dwCaps;
    NormalizeImageFields(r);
    ClampFreeSizes(r, m, finisher);
    NormalizePrintDetails(r, m, finisher);
    NormalizeWatermark(r->priv);
    NormalizeDeviceDetails(r, caps);
    NormalizeLayout(r, m, finisher);
    NormalizeColour(r, caps);
    NormalizeJobDetails(r, m);
    NormalizeRenderingDetails(r, m);
    NormalizePaperHandling(r, m, finisher);
}

namespace {

// The input as a whole record. Its private fields count only when the private part is this
// driver's own; another driver's private bytes mean nothing here. Returns the private bytes taken.
DWORD ReadInput(const DEVMODEW* input, const SettingsRecord& current, SettingsRecord* in) {
    ReadPaddedRecord(input, StatedRecordBytes(input), in);
    const DWORD accepted = AcceptedPrivateBytes(input, current);
    // With the private part zeroed, later steps that look at the input find no manual duplex and
    // no dmMonoCollate, so the copies are merged and the plain collation branch is taken.
    if (!accepted)
        std::memset(&in->priv, 0, sizeof in->priv);
    return accepted;
}

// The input's private part and the public fields taken as they stand; texts end in their fields.
void TakeInputAsItStands(SettingsRecord* r, const SettingsRecord& in, DWORD accepted) {
    DEVMODEW& dm = r->dm;
    // The copy is limited by what was accepted and by the room the record states. If the input's
    // private part is shorter, the fields behind it keep the record's previous values.
    if (accepted)
        std::memcpy(&r->priv, &in.priv, std::min<DWORD>(accepted, dm.dmDriverExtra));
    // These public fields are copied without looking at dmFields. The device name is not among
    // them, so the record keeps its own.
    std::memcpy(dm.dmFormName, in.dm.dmFormName, sizeof dm.dmFormName);
    dm.dmLogPixels = in.dm.dmLogPixels;
    dm.dmBitsPerPel = in.dm.dmBitsPerPel;
    dm.dmPelsWidth = in.dm.dmPelsWidth;
    dm.dmPelsHeight = in.dm.dmPelsHeight;
    dm.dmNup = in.dm.dmNup;
    dm.dmDisplayFrequency = in.dm.dmDisplayFrequency;
    // The terminators go in after the copies, which could otherwise bring in a text that fills its
    // whole array.
    TerminateTexts(r);
}

// Layout modes and installed options: job types that need the hard disk go without it.
void SettleModesAndOptions(SettingsRecord* r) {
    PrivateSettings& p = r->priv;
    ApplyFieldRanges(RangeStep::MergedModes, r);
    ResetUnless(&p.fitpage, !(p.fitpage & ~0x13u), 0);
    // 0xFFD4 is the complement of 0x2B in 16 bits, so this keeps just the option bits in 0x2B.
    if (p.DeviceOption & 0xFFD4)
        p.DeviceOption &= 0x2B;
    // Bit 0x02 reports the hard disk. It is tested after the mask above and before the job fields
    // are used by any later step.
    if (!(p.DeviceOption & 0x02)) {
        if (p.wJobType == 2)
            p.wJobType = 0;
        p.dwJobTypeOption &= ~0x4u;
    }
}

// Duplex follows the duplex unit.
void MergeDuplex(SettingsRecord* r, const SettingsRecord& in) {
    DEVMODEW& dm = r->dm;
    // Bit 0x08 reports the duplex unit. With it, an invalid dmDuplex turns duplex off even without
    // DM_DUPLEX, while a valid one without that bit leaves the record's own setting in force.
    if (r->priv.DeviceOption & 0x08) {
        dm.dmFields |= DM_DUPLEX;
        if (!InRange(in.dm.dmDuplex, 1, 3))
            dm.dmDuplex = DMDUP_SIMPLEX;
        else if (Has(in.dm.dmFields, DM_DUPLEX))
            dm.dmDuplex = in.dm.dmDuplex;
    } else {
        dm.dmFields &= ~DM_DUPLEX;
        // Manual duplex keeps the caller's choice, when it is one.
        dm.dmDuplex = r->priv.sDup_Manual && InRange(in.dm.dmDuplex, 1, 3) ? in.dm.dmDuplex : DMDUP_SIMPLEX;
    }
}

// Orientation, and copies unless the input duplexes by hand.
void MergeOrientationAndCopies(SettingsRecord* r, const SettingsRecord& in) {
    DEVMODEW& dm = r->dm;
    if (Has(in.dm.dmFields, DM_ORIENTATION))
        dm.dmOrientation = InRange(in.dm.dmOrientation, 1, 2) ? in.dm.dmOrientation : DMORIENT_PORTRAIT;
    // If the input duplexes by hand, the record keeps its own number of copies. Otherwise the
    // request is clamped: 0 becomes 1 and 1500 becomes 999.
    if (in.priv.sDup_Manual == 0 && Has(in.dm.dmFields, DM_COPIES))
        dm.dmCopies = std::clamp<short>(in.dm.dmCopies, 1, 999);
}

// Resolution; an unavailable quality level steps down.
void MergeResolution(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m) {
    if (Has(in.dm.dmFields, DM_PRINTQUALITY))
        ApplyResolutionRule(r, in.dm.dmPrintQuality, m);
    // This runs even when the input asks for no resolution, so a value the record already held is
    // resolved against the model as well. The int is needed because the field is a short and the
    // function takes a pointer to int.
    int quality = r->dm.dmPrintQuality;
    ResolveResolution(m.info, &quality);
    r->dm.dmPrintQuality = static_cast<short>(quality);
}

// Paper, and the custom size's dimensions when they lie within the limits in force.
void MergePaper(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m, bool finisher) {
    DEVMODEW& dm = r->dm;
    if (Has(in.dm.dmFields, DM_PAPERSIZE))
        ApplyPaperRule(r, in, m, finisher);
    // For every paper but the custom one the id alone describes the size, so the two dimension
    // bits are withdrawn.
    if (dm.dmPaperSize != kPaperCustom) {
        dm.dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
        return;
    }
    dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    if (Has(in.dm.dmFields, DM_PAPERWIDTH | DM_PAPERLENGTH)) {
        const LimitSet lim = LimitsInForce(m, finisher);
        // Width and length are taken together or not at all. If one is out of its limits, both
        // keep what the record has at this point, and NormalizeSettings clamps that afterwards.
        if (InRange(in.dm.dmPaperWidth, lim.minWidth, lim.maxWidth) &&
            InRange(in.dm.dmPaperLength, lim.minLength, lim.maxLength)) {
            dm.dmPaperWidth = in.dm.dmPaperWidth;
            dm.dmPaperLength = in.dm.dmPaperLength;
        }
    }
}

// Source, scale, TrueType option, colour, collation and the y resolution.
void MergeOutputFields(SettingsRecord* r, const SettingsRecord& in, const ModelEntry& m, const SpoolAcceptance& spool) {
    DEVMODEW& dm = r->dm;
    // The source follows the paper because ApplySourceRule sends small papers to manual feed by
    // the size in the record.
    if (Has(in.dm.dmFields, DM_DEFAULTSOURCE))
        ApplySourceRule(r, in, m);
    ApplyScale(r, in);
    // An invalid value becomes DMTT_DOWNLOAD. DM_TTOPTION is not consulted, so the input's value
    // counts even without it.
    dm.dmTTOption = InRange(in.dm.dmTTOption, 1, 4) ? in.dm.dmTTOption : DMTT_DOWNLOAD;
    if (Has(in.dm.dmFields, DM_COLOR) && InRange(in.dm.dmColor, 1, 2))
        dm.dmColor = in.dm.dmColor;
    ApplyCollation(r, in, m, spool);
    if (Has(in.dm.dmFields, DM_YRESOLUTION))
        dm.dmYResolution = in.dm.dmYResolution;
}

}  // namespace

// For callers that have only a printer handle; the temporary SpoolAcceptance lives until the merge
// returns, and the spooler is asked only if the collation rule needs it.
void MergeSettings(SettingsRecord* r, const DEVMODEW* input, const ModelEntry& model, HANDLE printer) {
    MergeSettings(r, input, model, SpoolAcceptance(printer));
}

// Overlays the input on r, whose previous values stand in for what the input leaves out. The
// private part goes in first, because the following steps read installed options, fit to page and
// manual duplex from r while comparing with the public fields of in. Duplex comes before paper,
// and paper before source, since each of them reads the result of the one before.
void MergeSettings(SettingsRecord* r, const DEVMODEW* input, const ModelEntry& m, const SpoolAcceptance& spool) {
    SettingsRecord in;
    const DWORD accepted = ReadInput(input, *r, &in);
    TakeInputAsItStands(r, in, accepted);
    SettleModesAndOptions(r);
    // The paper filter and the free-size limits follow the finisher these options report.
    const bool finisher = r->priv.DeviceOption & 0x01;
    MergeDuplex(r, in);
    MergeOrientationAndCopies(r, in);
    MergeResolution(r, in, m);
    MergePaper(r, in, m, finisher);
    MergeOutputFields(r, in, m, spool);
    NormalizeSettings(r, m, finisher);
}

namespace {

// The printer's name as the spooler reports it, for callers that name no printer.
std::wstring SpoolerName(HANDLE printer) {
    // If the query fails the name is empty, and an empty name makes the INI functions below do
    // nothing.
    InfoBlock block = QueryPrinter(printer, 2);
    const auto* info = block.As<PRINTER_INFO_2W>();
    return info && info->pPrinterName ? std::wstring(info->pPrinterName) : std::wstring();
}

std::wstring OptionSection(const std::wstring& printerName) {
    return printerName.empty() ? std::wstring() : printerName + L", Device Option";
}

bool NewerSystem() {
    return Module().osVersion.dwMajorVersion >= 6;
}

// Option values as decimal text in the printer's section of the user INI file.
void WriteOptionTexts(const std::wstring& printerName,
                      std::initializer_list<std::pair<const wchar_t*, int>> values) {
    const wchar_t* ini = Module().userIniPath;
    std::wstring section = OptionSection(printerName);
    // Nothing is written without a printer name, without a path to the INI file or when the file
    // cannot be prepared as Unicode; callers are not told.
    if (section.empty() || !ini[0] || !EnsureUnicodeProfile(ini))
        return;
    for (const auto& [key, value] : values)
        WriteProfileText(ini, section.c_str(), key, std::to_wstring(value).c_str());
}

void StorePrinterOptions(HANDLE printer, const std::wstring& printerName, const SettingsRecord& r) {
    WriteStoredOptions(printer, printerName.c_str(), NewerSystem() ? Module().userIniPath : nullptr,
                       static_cast<uint16_t>(r.priv.DeviceOption), static_cast<uint16_t>(r.priv.SourceOption));
    SetPrinterDword(printer, L"EnvDocContents", static_cast<uint16_t>(r.priv.DocContents));
    SetPrinterDword(printer, L"EnvWarningDisplay", static_cast<uint16_t>(r.priv.EnvWarningDlg));
}

}  // namespace

void StorePrinterOptions(HANDLE printer, const SettingsRecord& r) {
    StorePrinterOptions(printer, SpoolerName(printer), r);
}

// Changes only the DM_DUPLEX bit, following the duplex unit; the value of dmDuplex stays as it is.
void MatchDuplexField(SettingsRecord* r) {
    if (r->priv.DeviceOption & 0x08)
        r->dm.dmFields |= DM_DUPLEX;
    else
        r->dm.dmFields &= ~DM_DUPLEX;
}

// Writes one option to the printer's data and to the user INI file, both under the same key, so
// that ReadInstalledOptions finds the new value whichever of the two it uses.
void StoreInstalledOption(HANDLE printer, const wchar_t* key, DWORD value) {
    SetPrinterDword(printer, key, value);
    WriteOptionTexts(SpoolerName(printer), {{key, static_cast<int>(value)}});
}

InstalledOptions ReadInstalledOptions(HANDLE printer, const wchar_t* printerName, OptionValues values) {
    const std::wstring section = NewerSystem() && printerName ? OptionSection(printerName) : std::wstring();
    // The user INI file's value first, the printer's data second. The file is parsed once for the
    // process and read again when it changed on disk.
    const wchar_t* ini = Module().userIniPath;
    const std::shared_ptr<const IniFile> user = section.empty() || !ini[0] ? nullptr : IniFile::Shared(ini);
    auto read = [&](const wchar_t* key) -> std::optional<DWORD> {
        const int value = user ? user->Int(section, key, -1) : -1;
        if (value != -1)
            return static_cast<DWORD>(value);
        return GetPrinterDword(printer, key);
    };
    InstalledOptions o;
    o.values = values;
    if (!(o.deviceOption = read(L"DeviceOption")))
        return o;
    *o.deviceOption &= 0x2B;
    if (!(o.sourceOption = read(L"SourceOption")) || values == OptionValues::Installed)
        return o;
    if (!(o.docContents = GetPrinterDword(printer, L"EnvDocContents")))
        return o;
    o.envWarning = GetPrinterDword(printer, L"EnvWarningDisplay");
    return o;
}

void RefreshPrinterOptions(HANDLE printer,
                           const wchar_t* printerName,
                           const InstalledOptions& options,
                           SettingsRecord* r) {
    const std::wstring name = printerName ? printerName : L"";
    if (!options.deviceOption)
        return StorePrinterOptions(printer, name, *r);
    r->priv.DeviceOption = static_cast<int16_t>(*options.deviceOption);
    MatchDuplexField(r);
    if (!options.sourceOption)
        return StorePrinterOptions(printer, name, *r);
    r->priv.SourceOption = static_cast<int16_t>(*options.sourceOption);
    if (options.values == OptionValues::Installed)
        return;
    if (!options.docContents)
        return StorePrinterOptions(printer, name, *r);
    r->priv.DocContents = static_cast<int16_t>(*options.docContents);
    if (!options.envWarning)
        return StorePrinterOptions(printer, name, *r);
    r->priv.EnvWarningDlg = static_cast<int16_t>(*options.envWarning);
}

// Copies a record into a caller's buffer that may be of another size, and returns the bytes copied
// or -1. Before the call the destination must state its own dmSize and dmDriverExtra, because
// these decide how much is written.
int CopyOutSettings(const DEVMODEW* source, DEVMODEW* destination) {
    if (!source || !destination)
        return -1;
    // A source is accepted if its public size is one of the three known ones or if it states a
    // specification version.
    if (!OneOf<WORD>(source->dmSize, {188, 212, 220}) && source->dmSpecVersion == 0)
        return -1;
    const WORD size = destination->dmSize, extra = destination->dmDriverExtra;
    const WORD driverVersion = destination->dmDriverVersion;
    WORD specVersion = destination->dmSpecVersion;
    // A known size determines the version and overrides what the destination states; for another
    // size its own version is used and must not be 0.
    if (size == 188)
        specVersion = 0x0320;
    else if (size == 212)
        specVersion = 0x0400;
    else if (size == 220)
        specVersion = 0x0401;
    // The header words must lie inside both records.
    if (specVersion == 0 || size < offsetof(DEVMODEW, dmFields) || size > kPublicSize || source->dmSize > kPublicSize)
        return -1;
    const WORD publicBytes = std::min(source->dmSize, size);
    std::memcpy(destination, source, publicBytes);
    // The copy has overwritten the destination's header words, so the saved ones go back to
    // describe its own layout again.
    destination->dmSize = size;
    destination->dmDriverExtra = extra;
    destination->dmDriverVersion = driverVersion;
    destination->dmSpecVersion = specVersion;
    const WORD privateBytes = std::min(source->dmDriverExtra, extra);
    // Each private part begins after its own record's public part. From 220 public and 1000
    // private bytes to a destination of 188 and 500, the second copy reads at offset 220, writes
    // at 188, and the function returns 688.
    std::memcpy(reinterpret_cast<BYTE*>(destination) + size, reinterpret_cast<const BYTE*>(source) + source->dmSize,
                privateBytes);
    return publicBytes + privateBytes;
}

void SettleResolution(SettingsRecord* record, const ModelEntry& model) {
    ApplyResolutionRule(record, record->dm.dmPrintQuality, model);
    int quality = record->dm.dmPrintQuality;
    ResolveResolution(model.info, &quality);
    record->dm.dmPrintQuality = static_cast<short>(quality);
}

}  // namespace qelt
