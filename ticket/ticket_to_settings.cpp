#include "ticket/ticket_to_settings.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/master_tables.h"
#include "model/settings_merge.h"
#include "model/user_papers.h"
#include "ticket/base64.h"
#include "ticket/provider_identity.h"
#include "ticket/schema_tables.h"

namespace qelt {
namespace {

using W = SchemaWord;

const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

// The snapshot the capabilities declare has at most this many characters; a longer text is not a
// snapshot of this provider and is not decoded.
constexpr size_t kSnapshotMaxLength = 174760;

bool FindOption(SchemaDocument& doc,
                const SchemaItem& feature,
                std::wstring* name,
                ComPtr<IXMLDOMElement>* option = nullptr) {
    return FindFeatureOption(doc, Word(feature.ns), Word(feature.name), name, nullptr, option) == S_OK;
}

bool ReadParameterInit(SchemaDocument& doc, const SchemaItem& parameter, int* value) {
    std::wstring text;
    if (ReadParameterInitInteger(doc, Word(parameter.ns), Word(parameter.name), &text) != S_OK)
        return false;
    *value = ParseTicketInteger(text);
    return true;
}

// The snapshot of a settings record that the ticket carries, merged into the record with the
// provider's installed options. A snapshot that does not decode, or that is shorter than a record
// (it is zero-extended), is read only within its bytes. Without a model the snapshot cannot be
// checked and is ignored.
void ApplyPageDevmodeSnapshot(SchemaDocument& doc, const ProviderState& state, SettingsRecord* record) {
    ComPtr<IXMLDOMElement> init, value;
    if (FindNamedChild(doc, doc.root.get(), Word(W::ParameterInit), Word(kSnapshotItem.ns), Word(kSnapshotItem.name),
                       &init) != S_OK)
        return;
    if (FindFirstChild(doc, init.get(), Word(W::Value), &value) != S_OK)
        return;
    UniqueBstr text;
    if (FAILED(value->get_text(text.put())) || !text)
        return;
    const size_t length = SysStringLen(text.get());
    if (length == 0 || length > kSnapshotMaxLength)
        return;
    std::vector<BYTE> bytes;
    if (Base64Decode(std::wstring_view(text.get(), length), &bytes) != S_OK || bytes.empty())
        return;
    if (!state.model)
        return;
    SettingsRecord decoded = {};
    std::memcpy(&decoded, bytes.data(), std::min<size_t>(bytes.size(), sizeof decoded));
    decoded.priv.DeviceOption = static_cast<int16_t>(state.deviceOption);
    decoded.priv.SourceOption = static_cast<int16_t>(state.sourceOption);
    MergeSettings(record, &decoded.dm, *state.model, state.printer);
}

// The input bin names of the ticket: every name the table does not list is automatic selection.
void ReadJobInputBin(SchemaDocument& doc, DEVMODEW* dm) {
    std::wstring name;
    if (!FindOption(doc, kBinFeature, &name))
        return;
    const SchemaOptionItem* row = FindOptionByName(InputBinOptions(), name);
    dm->dmDefaultSource = static_cast<short>(row ? row->value : kSourceAuto);
}

void ReadPageMediaType(SchemaDocument& doc, SettingsRecord* r) {
    std::wstring name;
    if (!FindOption(doc, kMediaFeature, &name))
        return;
    const SchemaOptionItem* row = FindOptionByName(MediaTypeOptions(), name);
    r->priv.wMediaType = static_cast<int16_t>(row ? row->value : 0);
}

void ReadJobDuplexAllDocumentsContiguously(SchemaDocument& doc, DEVMODEW* dm) {
    std::wstring name;
    if (!FindOption(doc, kDuplexFeature, &name))
        return;
    if (const SchemaOptionItem* row = FindOptionByName(DuplexOptions(), name))
        dm->dmDuplex = static_cast<short>(row->value);
}

// A resolution the model offers gives its quality level; any other resolution the level -3.
void ReadPageResolution(SchemaDocument& doc, const ProviderState& state, DEVMODEW* dm) {
    std::wstring name;
    if (!FindOption(doc, kResolutionFeature, &name) || !state.model)
        return;
    dm->dmPrintQuality = -3;
    for (int row = 0; row < kResolutionOptionRows; ++row) {
        if (!HasResolutionName(row) || name != Word(ResolutionOptions()[row].item.name))
            continue;
        const int16_t* levels = state.model->info.QualityType;
        for (int j = 0; j < 4; ++j) {
            if (levels[j] == row) {
                dm->dmPrintQuality = static_cast<short>(j - 4);
                return;
            }
        }
        return;
    }
}

void ReadJobCollateAllDocuments(SchemaDocument& doc, SettingsRecord* r) {
    std::wstring name;
    if (FindOption(doc, kCollateFeature, &name))
        r->priv.fCollate = name == Word(W::Collated) ? 1 : 0;
}

void ReadJobCopiesAllDocuments(SchemaDocument& doc, DEVMODEW* dm) {
    int copies = 0;
    if (ReadParameterInit(doc, kCopiesItem, &copies))
        dm->dmCopies = SaturateToShort(copies);
}

void ReadPageScalingScale(SchemaDocument& doc, DEVMODEW* dm) {
    int scale = 0;
    if (ReadParameterInit(doc, kScaleParameter, &scale))
        dm->dmScale = SaturateToShort(scale);
}

void ReadPageOutputColor(SchemaDocument& doc, DEVMODEW* dm) {
    std::wstring name;
    if (FindOption(doc, kColorFeature, &name))
        dm->dmColor = name == Word(W::Grayscale) ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
}

}  // namespace

// A paper the table does not name is A4, unless it is a paper of the user-paper store in the form
// the provider writes it. Sizes are read in microns and kept in 0.1 mm.
bool ReadPageMediaSize(SchemaDocument& doc, DEVMODEW* dm) {
    std::wstring name;
    ComPtr<IXMLDOMElement> option;
    if (!FindOption(doc, kPaperFeature, &name, &option))
        return false;
    int paperId = 9;
    if (const SchemaOptionItem* row = FindOptionByName(PaperOptions(), name)) {
        paperId = row->value;
    } else if (const std::optional<int> userId = UserPaperIdOfOptionName(name)) {
        RefreshUserPaperCache();
        UserPaper paper;
        if (FindUserPaper(*userId, &paper))
            paperId = *userId;
    }
    dm->dmPaperSize = static_cast<short>(paperId);
    std::wstring text;
    if (ReadScoredPropertyInteger(doc, option.get(), Word(W::MediaSizeWidth), &text) == S_OK)
        dm->dmPaperWidth = SaturateToShort(ParseTicketInteger(text) / 100);
    if (ReadScoredPropertyInteger(doc, option.get(), Word(W::MediaSizeHeight), &text) == S_OK)
        dm->dmPaperLength = SaturateToShort(ParseTicketInteger(text) / 100);
    return true;
}

bool ReadPageOrientation(SchemaDocument& doc, DEVMODEW* dm) {
    std::wstring name;
    if (!FindOption(doc, kOrientationFeature, &name))
        return false;
    dm->dmOrientation = name == Word(W::Landscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return true;
}

HRESULT ConvertTicketToSettings(ProviderState& state,
                                IXMLDOMDocument2* ticket,
                                ULONG inSize,
                                const DEVMODEW* in,
                                ULONG* outSize,
                                DEVMODEW** out) {
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    if (!ticket || inSize == 0 || !in || !outSize || !out)
        return E_INVALIDARG;
    EnsureProviderModel(state);

    auto* record = static_cast<SettingsRecord*>(GlobalAlloc(GPTR, kRecordSize));
    if (!record)
        return E_OUTOFMEMORY;
    std::memcpy(record, in, std::min<ULONG>(inSize, kRecordSize));

    SchemaDocument doc;
    const HRESULT hr = OpenSchemaDocument(doc, ticket);
    if (FAILED(hr)) {
        GlobalFree(record);
        return hr;
    }
    DEVMODEW& dm = record->dm;
    ApplyPageDevmodeSnapshot(doc, state, record);
    ReadPageMediaSize(doc, &dm);
    ReadJobInputBin(doc, &dm);
    ReadPageMediaType(doc, record);
    ReadJobDuplexAllDocumentsContiguously(doc, &dm);
    ReadPageResolution(doc, state, &dm);
    ReadJobCollateAllDocuments(doc, record);
    ReadJobCopiesAllDocuments(doc, &dm);
    ReadPageOrientation(doc, &dm);
    ReadPageScalingScale(doc, &dm);
    ReadPageOutputColor(doc, &dm);
    CloseSchemaDocument(doc);

    // The record handed out never states more than it holds: a header that claims more (from the
    // caller's record or a snapshot) is replaced by the record's own layout.
    if (dm.dmSize > kPublicSize || DWORD{dm.dmSize} + dm.dmDriverExtra > kRecordSize) {
        dm.dmSize = kPublicSize;
        dm.dmDriverExtra = kPrivateSize;
    }
    *outSize = kRecordSize;
    *out = &record->dm;
    return S_OK;
}

}  // namespace qelt
