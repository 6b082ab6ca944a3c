/*
 * Turns a settings record into print ticket features by looking up each setting in the schema
 * tables and adding the matching names to the caller's document. The record is first copied into a
 * zero-filled one, bounded by the sizes it states, and the feature writers read only that copy.
 * Values outside a table or range are mostly replaced by a default, while a paper id that cannot
 * be named ends the conversion. The writers share one open SchemaDocument and run in a fixed order
 * until one fails. The provider state must have been given its model before they run, since paper,
 * duplex and resolution depend on it.
 */
#include "ticket/settings_to_ticket.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/master_tables.h"
#include "model/paper_tables.h"
#include "model/user_papers.h"
#include "ticket/provider_identity.h"
#include "ticket/schema_document.h"
#include "ticket/schema_tables.h"

namespace qelt {
namespace {

using W = SchemaWord;

// The text is constant for the life of the process, so callers may keep the pointer without
// copying.
const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

std::wstring Number(long long value) {
    return std::to_wstring(value);
}

// The record keeps paper sizes in 0.1 mm and the ticket in microns: a width of 2100 (210 mm) is
// written as 210000.
constexpr int kMicronsPerTenthMm = 100;

// The caller's record as a whole settings record: its public part within its stated dmSize, its
// private part only behind a public part of this layout and within dmDriverExtra, nothing beyond
// size bytes; the rest is zero.
void ReadCallerRecord(const DEVMODEW* record, ULONG size, SettingsRecord* out) {
    std::memset(out, 0, sizeof *out);
    const ULONG available = std::min<ULONG>(size, kRecordSize);
    // dmSize and dmDriverExtra lie just before dmFields, so a shorter buffer may not hold them.
    // What is there is copied without consulting either.
    if (available < offsetof(DEVMODEW, dmFields)) {
        std::memcpy(out, record, available);
        return;
    }
    const ULONG publicBytes = std::min<ULONG>({available, record->dmSize, kPublicSize});
    std::memcpy(out, record, publicBytes);
    // The private part is read at offset kPublicSize, which is where it starts only if the public
    // part has exactly that size. The test on available also keeps the subtraction below from
    // wrapping around.
    if (record->dmSize == kPublicSize && available > kPublicSize) {
        const ULONG privateBytes = std::min<ULONG>({available - kPublicSize, record->dmDriverExtra, kPrivateSize});
        std::memcpy(&out->priv, reinterpret_cast<const BYTE*>(record) + kPublicSize, privateBytes);
    }
}

HRESULT AddScoredNumber(SchemaDocument& doc, IXMLDOMElement* option, const wchar_t* ns, W name, long long value) {
    // The temporary string from Number lives until the call returns, so its c_str() is valid
    // throughout.
    return AddScoredProperty(doc, option, ns, Word(name), Number(value).c_str());
}

// The option of the record's paper: the table's name, or for a paper of the user-paper store its
// private "User" name; the size in microns. A record without a size takes the size of the model's
// paper. E_INVALIDARG, with the feature left without option, for any other paper id.
HRESULT WritePageMediaSize(SchemaDocument& doc, const ProviderState& state, const SettingsRecord& r) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddFeature(doc, Word(kPaperFeature.ns), Word(kPaperFeature.name), &feature));
    const int paperId = r.dm.dmPaperSize;
    std::wstring userName;
    // A zero width means that no size is known yet; the model is asked only in that case, so a
    // user paper's own size takes precedence.
    PaperSize known = {0, 0};
    const wchar_t* optionNs = nullptr;
    const wchar_t* optionName = nullptr;
    if (const SchemaOptionItem* row = FindOptionByValue(PaperOptions(), paperId)) {
        optionNs = Word(row->item.ns);
        optionName = Word(row->item.name);
    } else {
        RefreshUserPaperCache();
        UserPaper paper;
        if (paperId < kFirstUserPaper || !FindUserPaper(paperId, &paper))
            return E_INVALIDARG;
        // userName is declared outside this branch because optionName points into it until the
        // option element is added.
        userName = UserPaperOptionName(paperId);
        known = {paper.width, paper.length};
        optionNs = kPrivateNamespaceUri;
        optionName = userName.c_str();
    }
    if (state.model && known.width == 0) {
        const int index = PaperIndexOfId(*state.model, paperId, FinisherInstalled(state));
        if (index >= 0)
            known = PaperDimensionsOfIndex(state.model->info, index);
    }
    // Width and length are replaced as a pair: a record with width 2100 and length 0 takes both
    // from the known paper, never one from each. Without a known size the record's values are
    // written as they stand.
    int width = r.dm.dmPaperWidth, length = r.dm.dmPaperLength;
    if ((width <= 0 || length <= 0) && known.width > 0 && known.length > 0) {
        width = known.width;
        length = known.length;
    }
    ComPtr<IXMLDOMElement> option;
    RETURN_IF_FAILED(AddNamedElement(doc, feature.get(), Word(W::Option), optionNs, optionName, &option));
    RETURN_IF_FAILED(AddScoredNumber(doc, option.get(), kPskNamespaceUri, W::MediaSizeWidth,
                                     static_cast<long long>(width) * kMicronsPerTenthMm));
    return AddScoredNumber(doc, option.get(), kPskNamespaceUri, W::MediaSizeHeight,
                           static_cast<long long>(length) * kMicronsPerTenthMm);
}

HRESULT WriteJobInputBin(SchemaDocument& doc, const SettingsRecord& r) {
    const SchemaItem& option = InputBinOptionOfSource(r.dm.dmDefaultSource).item;
    return WriteSelectedOption(doc, kBinFeature, Word(option.ns), Word(option.name));
}

HRESULT WritePageMediaType(SchemaDocument& doc, const SettingsRecord& r) {
    // A media type without a row takes the table's first row.
    const SchemaOptionItem* row = FindOptionByValue(MediaTypeOptions(), r.priv.wMediaType);
    const SchemaItem& option = row ? row->item : MediaTypeOptions()[0].item;
    return WriteSelectedOption(doc, kMediaFeature, Word(option.ns), Word(option.name));
}

// One-sided without the duplex unit; short-edge binding for booklets; otherwise the record's
// dmDuplex, one-sided for a value that names no row.
HRESULT WriteJobDuplexAllDocumentsContiguously(SchemaDocument& doc,
                                               const ProviderState& state,
                                               const SettingsRecord& r) {
    const auto rows = DuplexOptions();
    size_t row = 0;
    // Bit 0x08 of deviceOption marks the duplex unit. The booklet mode is tested before dmDuplex
    // and overrides it. Otherwise dmDuplex counts from 1 and rows from 0, so DMDUP_HORIZONTAL (3)
    // selects row 2, the row booklets use too.
    if (state.deviceOption & 0x08) {
        if (r.priv.dwFinishingMode == 1)
            row = 2;
        else if (r.dm.dmDuplex >= 1 && static_cast<size_t>(r.dm.dmDuplex) <= rows.size())
            row = static_cast<size_t>(r.dm.dmDuplex) - 1;
    }
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddFeature(doc, Word(kDuplexFeature.ns), Word(kDuplexFeature.name), &feature));
    return AddNamedElement(doc, feature.get(), Word(W::Option), Word(rows[row].item.ns), Word(rows[row].item.name));
}

HRESULT WritePageResolution(SchemaDocument& doc, const ProviderState& state, const SettingsRecord& r) {
    const ResolutionOption& row = ResolutionOptions()[ChooseResolutionRow(state.model, r.dm.dmPrintQuality)];
    ComPtr<IXMLDOMElement> feature, option;
    RETURN_IF_FAILED(AddFeature(doc, Word(kResolutionFeature.ns), Word(kResolutionFeature.name), &feature));
    RETURN_IF_FAILED(
        AddNamedElement(doc, feature.get(), Word(W::Option), Word(row.item.ns), Word(row.item.name), &option));
    // The numbers come from the chosen row, not from the record, so they agree with the option
    // name even when the requested quality was replaced.
    RETURN_IF_FAILED(AddScoredNumber(doc, option.get(), kPrivateNamespaceUri, W::ResolutionX, row.resolutionX));
    RETURN_IF_FAILED(AddScoredNumber(doc, option.get(), kPrivateNamespaceUri, W::ResolutionY, row.resolutionY));
    return AddScoredNumber(doc, option.get(), kPrivateNamespaceUri, W::Level, row.level);
}

HRESULT WriteTableOption(SchemaDocument& doc,
                         const SchemaItem& feature,
                         std::span<const SchemaOptionItem> table,
                         int value) {
    // The row is used without a null check, so value must be one the table holds. Callers reduce
    // the record's field to such a value first.
    const SchemaOptionItem* row = FindOptionByValue(table, value);
    return WriteSelectedOption(doc, feature, Word(row->item.ns), Word(row->item.name));
}

HRESULT WriteJobCopiesAllDocuments(SchemaDocument& doc, const SettingsRecord& r) {
    // Out-of-range counts become 1 rather than the nearest limit: 999 stays 999, but 1000 gives 1.
    const int copies = r.dm.dmCopies <= 0 || r.dm.dmCopies >= 1000 ? 1 : r.dm.dmCopies;
    return AddParameterInit(doc, Word(kCopiesItem.ns), Word(kCopiesItem.name), Number(copies).c_str());
}

HRESULT WritePageScalingScale(SchemaDocument& doc, const SettingsRecord& r) {
    // The range is 25 to 400 inclusive; 24 and 401 both give 100, not the nearest limit.
    const int scale = r.dm.dmScale < 25 || r.dm.dmScale > 400 ? 100 : r.dm.dmScale;
    return AddParameterInit(doc, Word(kScaleParameter.ns), Word(kScaleParameter.name), Number(scale).c_str());
}

HRESULT WritePageOutputColor(SchemaDocument& doc, const SettingsRecord& r) {
    // Only DMCOLOR_MONOCHROME selects row 0; any other value, including an unset 0, counts as
    // colour.
    const ColorOption& color = ColorOptions()[r.dm.dmColor == DMCOLOR_MONOCHROME ? 0 : 1];
    ComPtr<IXMLDOMElement> feature, option;
    RETURN_IF_FAILED(AddFeature(doc, Word(kColorFeature.ns), Word(kColorFeature.name), &feature));
    RETURN_IF_FAILED(
        AddNamedElement(doc, feature.get(), Word(W::Option), Word(color.item.ns), Word(color.item.name), &option));
    RETURN_IF_FAILED(AddScoredNumber(doc, option.get(), kPskNamespaceUri, W::DeviceBitsPerPixel, color.bitsPerPixel));
    return AddScoredNumber(doc, option.get(), kPskNamespaceUri, W::DriverBitsPerPixel, color.bitsPerPixel);
}

// The dpi of a quality level by the model's resolution rule (an unavailable level steps down).
int DpiOfLevel(const ModelInfo& info, int level) {
    // The call receives the address of this function's own copy of level, so a step down does not
    // reach the caller's loop variable.
    return ResolveResolution(info, &level).dpi;
}

// The quality position (0..3 for the levels -4..-1) of a dpi; -1 when no level has it.
int PositionOfDpi(const ModelInfo& info, int dpi) {
    // Several levels can resolve to the same dpi; the search starts at -4, so the lowest level
    // wins.
    for (int level = -4; level <= -1; ++level)
        if (DpiOfLevel(info, level) == dpi)
            return level + 4;
    return -1;
}

int RowAt(const ModelInfo& info, int position) {
    // QualityType is indexed by level + 4. Other positions give -1, so the -1 of PositionOfDpi can
    // be passed in directly.
    return position >= 0 && position < 4 ? info.QualityType[position] : -1;
}

}  // namespace

// The row of the record's quality level (or of the level whose resolution is the record's dpi);
// failing that, the row of the model's default resolution. A row the tickets have no name for (rows
// 2 to 4) gives way to the model's first named row of the same resolution, else row 0.
int ChooseResolutionRow(const ModelEntry* model, int printQuality) {
    if (!model)
        return 0;
    const ModelInfo& info = model->info;
    // Stays -1 for a print quality of 0, which leads to the model's default below. Level -3, for
    // example, reads position 1.
    int row = -1;
    if (printQuality >= -4 && printQuality <= -1)
        row = RowAt(info, printQuality + 4);
    else if (printQuality > 0)
        row = RowAt(info, PositionOfDpi(info, printQuality));
    else if (printQuality < -4)
        row = 0;
    if (HasResolutionName(row))
        return row;

    const int fallback = DefaultResolution(model);
    // The default may be a level or a dpi: -2 gives position 2, while a positive value is searched
    // for. Anything that yields no position uses 1, the level -3.
    int position = fallback < 0 ? fallback + 4 : PositionOfDpi(info, fallback);
    if (position < 0 || position > 3)
        position = 1;
    row = RowAt(info, position);
    // This check must precede the indexing of ResolutionRows below, because the value comes
    // straight from the model's table.
    if (row < 0 || row >= kResolutionOptionRows)
        return 0;
    if (HasResolutionName(row))
        return row;
    const int dpi = ResolutionRows()[row].dpi;
    // Looks through the model's own levels only, so the substitute is a row this model offers at
    // the same dpi.
    for (int p = 0; p < 4; ++p) {
        const int candidate = RowAt(info, p);
        if (HasResolutionName(candidate) && ResolutionRows()[candidate].dpi == dpi)
            return candidate;
    }
    return 0;
}

HRESULT ConvertSettingsToTicket(ProviderState& state, ULONG size, DEVMODEW* record, IXMLDOMDocument2* ticket) {
    if (size == 0 || !record || !ticket)
        return E_INVALIDARG;
    // Must precede the writers, which read state.model and state.deviceOption. The model may still
    // be null afterwards; they handle that case.
    EnsureProviderModel(state);
    SchemaDocument doc;
    RETURN_IF_FAILED(OpenSchemaDocument(doc, ticket));

    SettingsRecord r;
    ReadCallerRecord(record, size, &r);
    // The id is also 0 when the buffer ends before the field. The local copy then gets the bound
    // paper, but the caller's record is written only if size covers the whole field.
    if (r.dm.dmPaperSize == 0) {
        r.dm.dmPaperSize = state.boundSettings.dm.dmPaperSize;
        if (size >= offsetof(DEVMODEW, dmPaperSize) + sizeof record->dmPaperSize)
            record->dmPaperSize = r.dm.dmPaperSize;
    }

    // Each later writer runs only while hr is a success, so the first error is the one returned
    // and no further feature is touched.
    HRESULT hr = WritePageMediaSize(doc, state, r);
    if (SUCCEEDED(hr))
        hr = WriteJobInputBin(doc, r);
    if (SUCCEEDED(hr))
        hr = WritePageMediaType(doc, r);
    if (SUCCEEDED(hr))
        hr = WriteJobDuplexAllDocumentsContiguously(doc, state, r);
    if (SUCCEEDED(hr))
        hr = WritePageResolution(doc, state, r);
    // Any fCollate other than 1 becomes 0, which keeps the value within what WriteTableOption can
    // look up; the orientation below is narrowed likewise.
    if (SUCCEEDED(hr))
        hr = WriteTableOption(doc, kCollateFeature, CollateOptions(), r.priv.fCollate == 1 ? 1 : 0);
    if (SUCCEEDED(hr))
        hr = WriteJobCopiesAllDocuments(doc, r);
    if (SUCCEEDED(hr))
        hr = WriteTableOption(doc, kOrientationFeature, OrientationOptions(),
                              r.dm.dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    if (SUCCEEDED(hr))
        hr = WritePageScalingScale(doc, r);
    if (SUCCEEDED(hr))
        hr = WritePageOutputColor(doc, r);
    // Reached after success and after a writer's failure alike, so a document that was opened is
    // closed on both paths.
    CloseSchemaDocument(doc);
    return hr;
}

}  // namespace qelt
