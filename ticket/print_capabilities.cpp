#include "ticket/print_capabilities.h"

#include <iterator>
#include <string>

#include "model/master_paper.h"
#include "model/master_tables.h"
#include "model/offered_lists.h"
#include "model/paper_tables.h"
#include "platform/module_state.h"
#include "resources/driver_resources.h"
#include "resources/resource_lookup.h"
#include "resources/resource_modules.h"
#include "ticket/base64.h"
#include "ticket/provider_identity.h"
#include "ticket/schema_document.h"
#include "ticket/schema_markup.h"
#include "ticket/schema_tables.h"
#include "ticket/ticket_to_settings.h"

namespace qelt {
namespace {

using W = SchemaWord;

const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

// Takes long long so that the widened micron products of the paper sizes are not narrowed again
// before they become text.
std::wstring Number(long long value) {
    return std::to_wstring(value);
}

// Page sizes are in 0.1 mm in the record and in microns in the documents.
constexpr int kMicronsPerTenthMm = 100;
// The imageable area leaves a fixed margin of 1/6 inch on every side.
constexpr int kMarginMicrons = 4233;
// The longest snapshot text the capabilities allow (a record is 3464 characters).
constexpr int kSnapshotMaxLength = 174760;

// A display text of the string module, or null for an item without one.
class DisplayText {
public:
    // The text lives inside the object, so the pointer from get() is good only as long as the
    // object. The callers here use temporaries, which last until the call that receives the
    // pointer has returned.
    DisplayText(const DisplayStrings& strings, UINT id) : id_(id) { LoadDisplayText(strings, id, text_); }
    const wchar_t* get() const { return id_ ? text_ : nullptr; }

private:
    UINT id_;
    wchar_t text_[kDisplayTextSize];
};

// An option with its display name (none for null); the caller closes it.
void OpenOption(SchemaMarkup& m, const SchemaItem& item, const wchar_t* displayText) {
    m.Open(W::Option, item.ns, item.name);
    m.DisplayName(displayText);
}

void AddOption(SchemaMarkup& m, const SchemaItem& item, const wchar_t* displayText) {
    OpenOption(m, item, displayText);
    m.Close();
}

// A feature with psf:SelectionType psk:PickOne and its display name; the caller closes it.
void OpenPickOneFeature(SchemaMarkup& m, const DisplayStrings& strings, const SchemaItem& item) {
    m.Open(W::Feature, item.ns, item.name);
    m.QNameProperty(W::Psf, W::SelectionType, W::Psk, W::PickOne);
    m.DisplayName(DisplayText(strings, item.displayId).get());
}

// The properties in the order consumers expect them: data type, unit, the limits of the type,
// default, mandatory, and the display name when the item has one.
void WriteParameterDef(SchemaMarkup& m, const DisplayStrings& strings, const SchemaItem& item,
                       const ParameterShape& shape) {
    m.Open(W::ParameterDef, item.ns, item.name);
    m.QNameProperty(W::Psf, W::DataType, W::Xsd, shape.dataType);
    m.Property(W::Psf, W::UnitType, W::String, Word(shape.unit));
    if (shape.dataType == W::Integer) {
        m.Property(W::Psf, W::Multiple, W::Integer, Number(shape.multiple));
        m.Property(W::Psf, W::MaxValue, W::Integer, Number(shape.maxValue));
        m.Property(W::Psf, W::MinValue, W::Integer, Number(shape.minValue));
    } else {
        m.Property(W::Psf, W::MaxLength, W::Integer, Number(shape.maxLength));
        m.Property(W::Psf, W::MinLength, W::Integer, Number(0));
    }
    m.Property(W::Psf, W::DefaultValue, shape.dataType, shape.defaultText);
    m.QNameProperty(W::Psf, W::Mandatory, W::Psk, shape.mandatory);
    if (item.displayId != 0)
        m.DisplayName(DisplayText(strings, item.displayId).get());
    m.Close();
}

// A PickOne feature with the first option of the table, and the second one too when
// offerSecondOption.
void WritePickOneFeatureFromTable(SchemaMarkup& m, const DisplayStrings& strings, const SchemaItem& feature,
                                  std::span<const SchemaOptionItem> options, bool offerSecondOption) {
    OpenPickOneFeature(m, strings, feature);
    const size_t count = offerSecondOption && options.size() > 1 ? 2 : 1;
    for (size_t i = 0; i < count && i < options.size(); ++i)
        AddOption(m, options[i].item, DisplayText(strings, options[i].item.displayId).get());
    m.Close();
}

HRESULT WritePageDevmodeSnapshot(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    std::wstring text;
    RETURN_IF_FAILED(Base64Encode(reinterpret_cast<const BYTE*>(&s.boundSettings), sizeof s.boundSettings, &text));
    WriteParameterDef(m, strings, kSnapshotItem,
                      {W::String, W::Base64, 0, 0, 0, kSnapshotMaxLength, text.c_str(), W::Conditional});
    return S_OK;
}

// The custom size shown for the model's free-size paper: the printer default's, when the spooler
// holds a complete record of this driver, otherwise the bound settings'.
struct CustomSize {
    int width;
    int length;
    int dispType;
};

CustomSize PrinterCustomSize(InfoBlock& level2, const PRINTER_INFO_2W& info, const ProviderState& s) {
    SettingsRecord stored;
    const DWORD available = RecordBytesInBlock(level2, info.pDevMode);
    ReadPaddedRecord(info.pDevMode, available, &stored);
    // The size is checked before the record is trusted as this driver's, so a truncated record is
    // passed over even when its header looks right. The reference may point at the local record,
    // which is why the three values are copied out in the return.
    const PrivateSettings& p =
        available >= kRecordSize && IsDriverRecord(&stored.dm) ? stored.priv : s.boundSettings.priv;
    return {p.wCustomWidth, p.wCustomLength, p.DispType};
}

void WritePaperOption(SchemaMarkup& m, const SchemaItem& item, PaperSize size, const std::wstring& displayName) {
    m.Open(W::Option, item.ns, item.name);
    m.ScoredProperty(W::Psk, W::MediaSizeWidth, static_cast<long long>(size.width) * kMicronsPerTenthMm);
    m.ScoredProperty(W::Psk, W::MediaSizeHeight, static_cast<long long>(size.length) * kMicronsPerTenthMm);
    m.Property(W::Psk, W::DisplayName, W::String, displayName);
    m.Close();
}

// The papers of the model's list that the paper table names, with their sizes. Also settles the
// current page (pageWidth, pageHeight): the ticket's page when the list offers it, otherwise the
// bound paper in the bound orientation.
HRESULT WritePageMediaSize(SchemaMarkup& m, const DisplayStrings& strings, ProviderState& s, InfoBlock& level2) {
    const auto* info2 = level2.As<PRINTER_INFO_2W>();
    if (!info2)
        return E_FAIL;
    OpenPickOneFeature(m, strings, kPaperFeature);
    if (!s.model) {
        m.Close();
        return S_OK;
    }
    const ModelEntry& model = *s.model;
    const ModelInfo& info = model.info;
    const CustomSize custom = PrinterCustomSize(level2, *info2, s);
    const DEVMODEW& bound = s.boundSettings.dm;

    PaperSize current = PaperDimensionsOfIndex(info, 0);
    bool ticketPageOffered = false;
    for (const int i : PapersOffered(model, FinisherInstalled(s))) {
        const PaperRow* row = PaperRowOfIndex(info, i);
        const SchemaOptionItem* option = FindOptionByValue(PaperOptions(), row->id);
        if (!option)
            continue;
        std::wstring name = PaperNameOfIndex(info, i, custom.width, custom.length, custom.dispType);
        if (const UINT nameId = (info.dwCaps & Cap::EnvMode) ? EnvelopeModeNameId(row->id) : 0) {
            wchar_t envelope[64];
            if (strings.module && LoadLanguageString(strings.module, nameId, envelope, std::size(envelope)) > 0)
                name = envelope;
            else
                name.clear();
        }
        PaperSize size =
            (row->kind & kPaperKindFreeSize) ? PaperSize{custom.width, custom.length} : PaperDimensions(*row);
        if (row->id == 82 && size.width < size.length)
            std::swap(size.width, size.length);
        if (row->id == bound.dmPaperSize)
            current = bound.dmOrientation == DMORIENT_PORTRAIT ? size : PaperSize{size.length, size.width};
        if (row->id == s.ticketPaper &&
            ((s.ticketOrientation == DMORIENT_PORTRAIT && size.width == s.pageWidth && size.length == s.pageHeight) ||
             (s.ticketOrientation == DMORIENT_LANDSCAPE && size.width == s.pageHeight && size.length == s.pageWidth)))
            ticketPageOffered = true;
        WritePaperOption(m, option->item, size, name);
    }
    m.Close();
    if (!ticketPageOffered) {
        s.pageWidth = SaturateToShort(current.width);
        s.pageHeight = SaturateToShort(current.length);
    }
    return S_OK;
}

void WriteCustomSizeParameters(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    int maxWidth = 297000, minWidth = 64000, maxLength = 1320800, minLength = 90000;
    if (s.model) {
        const LimitSet limits = LimitsInForce(*s.model, FinisherInstalled(s));
        maxWidth = limits.maxWidth * kMicronsPerTenthMm;
        minWidth = limits.minWidth * kMicronsPerTenthMm;
        maxLength = limits.maxLength * kMicronsPerTenthMm;
        minLength = limits.minLength * kMicronsPerTenthMm;
    }
    WriteParameterDef(m, strings, kCustomWidthItem,
                      {W::Integer, W::Microns, 1, maxWidth, minWidth, 0, L"210000", W::Optional});
    WriteParameterDef(m, strings, kCustomHeightItem,
                      {W::Integer, W::Microns, 1, maxLength, minLength, 0, L"297000", W::Optional});
}

// The resolutions of the model's quality levels in level order, up to the first level not offered.
// The feature has no selection type.
void WritePageResolution(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    m.Open(W::Feature, kResolutionFeature.ns, kResolutionFeature.name);
    m.DisplayName(DisplayText(strings, kResolutionFeature.displayId).get());
    if (s.model) {
        for (const int16_t row : s.model->info.QualityType) {
            if (row < 0)
                break;
            if (!HasResolutionName(row))
                continue;
            const ResolutionOption& r = ResolutionOptions()[row];
            OpenOption(m, r.item, DisplayText(strings, r.item.displayId).get());
            m.ScoredProperty(W::Private, W::ResolutionX, r.resolutionX);
            m.ScoredProperty(W::Private, W::ResolutionY, r.resolutionY);
            m.ScoredProperty(W::Private, W::Level, r.level);
            m.Close();
        }
    }
    m.Close();
}

void WritePageImageableSize(SchemaMarkup& m, const ProviderState& s) {
    const int width = s.pageWidth * kMicronsPerTenthMm;
    const int height = s.pageHeight * kMicronsPerTenthMm;
    auto addInteger = [&](W name, int value) { m.Property(W::Psk, name, W::Integer, Number(value)); };
    m.Open(W::Property, W::Psk, W::PageImageableSize);
    addInteger(W::ImageableSizeWidth, width);
    addInteger(W::ImageableSizeHeight, height);
    m.Open(W::Property, W::Psk, W::ImageableArea);
    addInteger(W::OriginWidth, kMarginMicrons);
    addInteger(W::OriginHeight, kMarginMicrons);
    addInteger(W::ExtentWidth, width - 2 * kMarginMicrons);
    addInteger(W::ExtentHeight, height - 2 * kMarginMicrons);
    m.Close();
    m.Close();
}

// The sources the model offers, each with the model's name of the source.
void WriteJobInputBin(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    OpenPickOneFeature(m, strings, kBinFeature);
    if (!s.model) {
        m.Close();
        return;
    }
    const ModelInfo& info = s.model->info;
    for (const OfferedSource& source : SourcesOffered(info, s.sourceOption))
        AddOption(m, InputBinOptionOfSource(source.row->id).item, source.row->name);
    m.Close();
    if (info.dwCaps & Cap::A3Printer)
        WriteParameterDef(m, strings, kLongEdgeFeedItem, {W::Integer, W::Microns, 1, 1, 0, 0, L"1", W::Conditional});
}

void WritePageMediaType(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    OpenPickOneFeature(m, strings, kMediaFeature);
    if (s.model) {
        const ModelEntry& model = *s.model;
        for (int i = 0; i < model.info.mediaCount && i < kMaxListItems; ++i) {
            // A media type without a ticket name would repeat the option psk:None of media type 0.
            const SchemaOptionItem* option = FindOptionByValue(MediaTypeOptions(), MediaIdOfIndex(model, i));
            if (!option)
                continue;
            wchar_t display[kDisplayTextSize];
            LoadDisplayText(strings, static_cast<UINT>(MediaNameIdOfIndex(model, i)), display);
            AddOption(m, option->item, display);
        }
    }
    m.Close();
}

// With the duplex unit every row; without it the three public ones, the two-sided ones labelled as
// manual duplex.
void WriteJobDuplexAllDocumentsContiguously(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    OpenPickOneFeature(m, strings, kDuplexFeature);
    const auto rows = DuplexOptions();
    const bool unit = (s.deviceOption & 0x08) != 0;
    const size_t count = unit ? rows.size() : 3;
    for (size_t i = 0; i < count; ++i) {
        const UINT displayId = unit || i == 0 ? rows[i].item.displayId : rows[i + 2].item.displayId;
        AddOption(m, rows[i].item, DisplayText(strings, displayId).get());
    }
    m.Close();
}

void WriteJobCopiesAllDocuments(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    const int maxCopies = s.boundSettings.priv.sDup_Manual ? 1 : 999;
    WriteParameterDef(m, strings, kCopiesItem, {W::Integer, W::Copies, 1, maxCopies, 1, 0, L"1", W::Unconditional});
}

void WritePageScaling(SchemaMarkup& m, const DisplayStrings& strings) {
    OpenPickOneFeature(m, strings, kScalingFeature);
    const auto options = ScalingOptions();
    OpenOption(m, options[0].item, DisplayText(strings, options[0].item.displayId).get());
    m.ScoredPropertyRef(kScaleProperty.ns, kScaleProperty.name, kScaleParameter.ns, kScaleParameter.name);
    m.Close();
    AddOption(m, options[1].item, DisplayText(strings, options[1].item.displayId).get());
    m.Close();
    WriteParameterDef(m, strings, kScaleParameter, {W::Integer, W::Percent, 1, 400, 25, 0, L"100", W::Optional});
}

void WritePageOutputColor(SchemaMarkup& m, const DisplayStrings& strings, const ProviderState& s) {
    OpenPickOneFeature(m, strings, kColorFeature);
    const bool grayscaleOnly = s.model && s.boundSettings.dm.dmColor == DMCOLOR_MONOCHROME;
    for (const ColorOption& color : ColorOptions()) {
        if (grayscaleOnly && color.value == DMCOLOR_COLOR)
            continue;
        OpenOption(m, color.item, DisplayText(strings, color.item.displayId).get());
        m.ScoredProperty(W::Psk, W::DeviceBitsPerPixel, color.bitsPerPixel);
        m.ScoredProperty(W::Psk, W::DriverBitsPerPixel, color.bitsPerPixel);
        m.Close();
    }
    m.Close();
}

// The string module of the bound driver, kept by the provider from its first request after a bind.
// Null when it cannot be loaded: texts loaded from it are then empty.
HMODULE StringModule(ProviderState& s) {
    CapabilitiesMemo& memo = s.capabilities;
    if (memo.stringModuleLoaded && memo.stringModuleDriver == s.driverName)
        return memo.stringModule.get();
    memo.stringModule.reset();
    memo.stringModuleLoaded = true;
    memo.stringModuleDriver = s.driverName;
    wchar_t directory[MAX_PATH];
    if (ModuleDirectory(Module().instance, directory, std::size(directory)))
        memo.stringModule.reset(
            LoadDriverResourceModule(directory, s.driverName.c_str(), ResourceModuleRole::Strings));
    return memo.stringModule.get();
}

CapabilitiesInputs InputsOf(const ProviderState& s, const CustomSize& custom, bool spooledOptions) {
    CapabilitiesInputs in;
    in.model = s.model;
    in.deviceOption = s.deviceOption;
    in.sourceOption = s.sourceOption;
    in.ticketPaper = s.ticketPaper;
    in.ticketOrientation = s.ticketOrientation;
    in.pageWidth = s.pageWidth;
    in.pageHeight = s.pageHeight;
    in.spooledOptions = spooledOptions;
    in.customWidth = custom.width;
    in.customLength = custom.length;
    in.customDispType = custom.dispType;
    in.boundSettings = s.boundSettings;
    return in;
}

// A copy of a document with the settings of the provider's documents: the caller owns and may
// change it.
HRESULT CopyDocument(IXMLDOMDocument2* document, ComPtr<IXMLDOMDocument2>* copy) {
    ComPtr<IXMLDOMNode> node;
    RETURN_IF_FAILED(document->cloneNode(VARIANT_TRUE, node.put()));
    ComPtr<IXMLDOMDocument2> copied;
    RETURN_IF_FAILED(node.query(__uuidof(IXMLDOMDocument2), &copied));
    RETURN_IF_FAILED(ConfigureSchemaDomDocument(copied.get()));
    *copy = std::move(copied);
    return S_OK;
}

// The document written whole and loaded once. The paper and source names of the master tables are
// reloaded from the string module first.
HRESULT WriteDocument(ProviderState& state, InfoBlock& level2, bool spooledOptions,
                      ComPtr<IXMLDOMDocument2>* capabilities) {
    HMODULE stringModule = StringModule(state);
    if (stringModule) {
        ReloadMasterPaperNames(stringModule);
        LoadSourceNames(stringModule);
    }
    const DisplayStrings strings{stringModule, LoadLanguageString};
    SchemaMarkup m(W::PrintCapabilities);
    RETURN_IF_FAILED(WritePageDevmodeSnapshot(m, strings, state));
    RETURN_IF_FAILED(WritePageMediaSize(m, strings, state, level2));
    WriteCustomSizeParameters(m, strings, state);
    WritePageResolution(m, strings, state);
    WritePageImageableSize(m, state);
    WriteJobInputBin(m, strings, state);
    WritePageMediaType(m, strings, state);
    WriteJobDuplexAllDocumentsContiguously(m, strings, state);
    WritePickOneFeatureFromTable(m, strings, kCollateFeature, CollateOptions(), spooledOptions);
    WriteJobCopiesAllDocuments(m, strings, state);
    WritePickOneFeatureFromTable(m, strings, kOrientationFeature, OrientationOptions(), spooledOptions);
    WritePageScaling(m, strings);
    WritePageOutputColor(m, strings, state);
    ComPtr<IXMLDOMDocument2> document;
    RETURN_IF_FAILED(CreateSchemaDomDocument(&document));
    RETURN_IF_FAILED(m.LoadInto(document.get()));
    *capabilities = std::move(document);
    return S_OK;
}

}  // namespace

// Records the ticket's page for WritePageMediaSize to compare. A ticket without a readable media
// size is not an error: the state stays as it was and the result is S_OK.
HRESULT ReadTicketPage(ProviderState& state, IXMLDOMDocument2* ticket) {
    SchemaDocument doc;
    RETURN_IF_FAILED(OpenSchemaDocument(doc, ticket));
    DEVMODEW page = {};
    if (ReadPageMediaSize(doc, &page)) {
        ReadPageOrientation(doc, &page);
        state.ticketPaper = page.dmPaperSize;
        if (page.dmOrientation == DMORIENT_PORTRAIT) {
            state.pageWidth = page.dmPaperWidth;
            state.pageHeight = page.dmPaperLength;
            state.ticketOrientation = DMORIENT_PORTRAIT;
        } else {
            // The sides are exchanged so that the state holds the page as turned: paper of 2100 x
            // 2970 is stored as 2970 wide and 2100 high. WritePageMediaSize relies on this when it
            // compares crosswise.
            state.pageWidth = page.dmPaperLength;
            state.pageHeight = page.dmPaperWidth;
            state.ticketOrientation = DMORIENT_LANDSCAPE;
        }
    }
    CloseSchemaDocument(doc);
    return S_OK;
}

// The printer's information is read for every request; a request whose inputs are those of the
// last one gets a copy of the last document.
HRESULT BuildPrintCapabilities(ProviderState& state, ComPtr<IXMLDOMDocument2>* capabilities) {
    if (!capabilities)
        return E_INVALIDARG;
    EnsureProviderModel(state);
    InfoBlock level2 = QueryPrinter(state.printer, 2);
    const auto* info2 = level2.As<PRINTER_INFO_2W>();
    if (!info2)
        return E_FAIL;
    const bool spooledOptions = OffersSpooledOptions(info2->Attributes);
    const CapabilitiesInputs inputs = InputsOf(state, PrinterCustomSize(level2, *info2, state), spooledOptions);
    CapabilitiesMemo& memo = state.capabilities;
    if (!memo.document || !(memo.inputs == inputs)) {
        memo.document.reset();
        ComPtr<IXMLDOMDocument2> written;
        RETURN_IF_FAILED(WriteDocument(state, level2, spooledOptions, &written));
        memo.document = std::move(written);
        memo.inputs = inputs;
        memo.pageWidth = state.pageWidth;
        memo.pageHeight = state.pageHeight;
    }
    RETURN_IF_FAILED(CopyDocument(memo.document.get(), capabilities));
    state.pageWidth = memo.pageWidth;
    state.pageHeight = memo.pageHeight;
    return S_OK;
}

}  // namespace qelt
