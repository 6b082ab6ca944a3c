// The capabilities document as the provider first built it, element by element through the
// XML engine: the reference that the provider's documents are compared with, byte for byte.
#include "tests/ticket/capabilities_reference.h"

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
#include "ticket/schema_tables.h"
#include "ticket/ticket_to_settings.h"

namespace qelt::test::reference {
namespace {

using W = SchemaWord;

const wchar_t* Word(SchemaWord word) {
    return VocabularyText(word);
}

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
    // The text is loaded into the object's own buffer, so the pointer from get() lives only as
    // long as the object. A temporary passed as a call argument is enough, because it lasts until
    // that full call has returned.
    DisplayText(const DisplayStrings& strings, UINT id) : id_(id) { LoadDisplayText(strings, id, text_); }
    const wchar_t* get() const { return id_ ? text_ : nullptr; }

private:
    UINT id_;
    wchar_t text_[kDisplayTextSize];
};

// The label is a parameter of its own instead of item.displayId, because the duplex feature shows
// the same option names under other labels when there is no duplex unit.
HRESULT AddTableOption(SchemaDocument& doc,
                       const DisplayStrings& strings,
                       IXMLDOMElement* feature,
                       const SchemaItem& item,
                       UINT displayId,
                       ComPtr<IXMLDOMElement>* out = nullptr) {
    return AddOption(doc, feature, Word(item.ns), Word(item.name), DisplayText(strings, displayId).get(), out);
}

HRESULT AddItemFeature(SchemaDocument& doc,
                       const DisplayStrings& strings,
                       const SchemaItem& item,
                       ComPtr<IXMLDOMElement>* feature) {
    return AddPickOneFeature(doc, Word(item.ns), Word(item.name), DisplayText(strings, item.displayId).get(), feature);
}

HRESULT WritePageDevmodeSnapshot(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    std::wstring text;
    // The whole bound record is encoded, public and private part together, and becomes the default
    // value of the parameter. The text is passed on by pointer, so it must outlive the call below.
    RETURN_IF_FAILED(Base64Encode(reinterpret_cast<const BYTE*>(&s.boundSettings), sizeof s.boundSettings, &text));
    return WriteParameterDef(doc, strings, kSnapshotItem,
                             {W::String, W::Base64, 0, 0, 0, kSnapshotMaxLength, text.c_str(), W::Conditional});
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
    // Both tests are needed: a short block would supply padding in place of a custom size, and a
    // record of another driver would be read with the wrong private layout. In either case the
    // bound settings supply all three values, never a mixture.
    const PrivateSettings& p =
        available >= kRecordSize && IsDriverRecord(&stored.dm) ? stored.priv : s.boundSettings.priv;
    return {p.wCustomWidth, p.wCustomLength, p.DispType};
}

HRESULT WritePaperOption(SchemaDocument& doc,
                         IXMLDOMElement* feature,
                         const SchemaItem& item,
                         PaperSize size,
                         const std::wstring& displayName) {
    ComPtr<IXMLDOMElement> option;
    RETURN_IF_FAILED(AddNamedElement(doc, feature, Word(W::Option), Word(item.ns), Word(item.name), &option));
    // The factor turns 0.1 mm into microns, so a width of 2100 is written as 210000. Widening to
    // long long before the multiplication keeps a large custom size from overflowing int.
    RETURN_IF_FAILED(AddScoredProperty(doc, option.get(), kPskNamespaceUri, Word(W::MediaSizeWidth),
                                       Number(static_cast<long long>(size.width) * kMicronsPerTenthMm).c_str()));
    RETURN_IF_FAILED(AddScoredProperty(doc, option.get(), kPskNamespaceUri, Word(W::MediaSizeHeight),
                                       Number(static_cast<long long>(size.length) * kMicronsPerTenthMm).c_str()));
    return AddProperty(doc, option.get(), kPskNamespaceUri, Word(W::DisplayName), Word(W::String), nullptr,
                       displayName.c_str());
}

// The papers of the model's list that the paper table names, with their sizes. Also settles the
// current page (pageWidth, pageHeight): the ticket's page when the list offers it, otherwise the
// bound paper in the bound orientation. An error while writing an option ends the list: S_FALSE.
HRESULT WritePageMediaSize(SchemaDocument& doc, const DisplayStrings& strings, ProviderState& s, InfoBlock& level2) {
    const auto* info2 = level2.As<PRINTER_INFO_2W>();
    if (!info2)
        return E_FAIL;
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kPaperFeature, &feature));
    // Without a model the feature stays empty and the page size in the state is left as it was,
    // which WritePageImageableSize then uses.
    if (!s.model)
        return S_OK;
    const ModelEntry& model = *s.model;
    const ModelInfo& info = model.info;
    const CustomSize custom = PrinterCustomSize(level2, *info2, s);
    const DEVMODEW& bound = s.boundSettings.dm;

    // The first paper of the model is the fallback for a bound paper that the loop below does not
    // come across.
    PaperSize current = PaperDimensionsOfIndex(info, 0);
    bool ticketPageOffered = false;
    HRESULT result = S_OK;
    for (const int i : PapersOffered(model, FinisherInstalled(s))) {
        const PaperRow* row = PaperRowOfIndex(info, i);
        const SchemaOptionItem* option = FindOptionByValue(PaperOptions(), row->id);
        // A paper without a ticket name is skipped before the comparisons below, so it can become
        // neither the current page nor the ticket's page.
        if (!option)
            continue;
        std::wstring name = PaperNameOfIndex(info, i, custom.width, custom.length, custom.dispType);
        // In envelope mode a paper that has a name id of its own takes its name from the string
        // module. When that text cannot be loaded the name becomes empty instead of falling back
        // to the table's name, and the option is still written.
        if (const UINT nameId = (info.dwCaps & Cap::EnvMode) ? EnvelopeModeNameId(row->id) : 0) {
            wchar_t envelope[64];
            if (strings.module && LoadLanguageString(strings.module, nameId, envelope, std::size(envelope)) > 0)
                name = envelope;
            else
                name.clear();
        }
        // Free-size papers have no dimensions of their own to use here, so they take the custom
        // size settled before the loop.
        PaperSize size =
            (row->kind & kPaperKindFreeSize) ? PaperSize{custom.width, custom.length} : PaperDimensions(*row);
        // Paper 82 is described with its long side as the width: 1480 by 2000 becomes 2000 by
        // 1480. The swap comes before the comparisons, so the current page, the ticket check and
        // the written option all see the same size.
        if (row->id == 82 && size.width < size.length)
            std::swap(size.width, size.length);
        // The bound paper is kept as the page lies: 2100 by 2970 in landscape becomes 2970 by
        // 2100.
        if (row->id == bound.dmPaperSize)
            current = bound.dmOrientation == DMORIENT_PORTRAIT ? size : PaperSize{size.length, size.width};
        // The state holds the ticket's page as it lies, while the list holds upright sizes, so a
        // landscape ticket is compared crosswise: a page of 2970 by 2100 matches a paper of 2100
        // by 2970. The paper id alone is not enough; a ticket that names this paper with 2000 by
        // 3000 does not match, and the bound paper is used.
        if (row->id == s.ticketPaper &&
            ((s.ticketOrientation == DMORIENT_PORTRAIT && size.width == s.pageWidth && size.length == s.pageHeight) ||
             (s.ticketOrientation == DMORIENT_LANDSCAPE && size.width == s.pageHeight && size.length == s.pageWidth)))
            ticketPageOffered = true;
        if (FAILED(WritePaperOption(doc, feature.get(), option->item, size, name))) {
            // S_FALSE is a success code, so Build carries on with the remaining features after a
            // list that was cut short.
            result = S_FALSE;
            break;
        }
    }
    // When the ticket's page is offered, the size already in the state is kept. Otherwise it is
    // overwritten, and since the state outlives this document, the new size is also what a later
    // build starts from.
    if (!ticketPageOffered) {
        s.pageWidth = SaturateToShort(current.width);
        s.pageHeight = SaturateToShort(current.length);
    }
    return result;
}

HRESULT WriteCustomSizeParameters(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    // These limits, in microns, apply only when no model is known. Model limits are in 0.1 mm and
    // are scaled to match, so a maximum width of 2970 becomes 297000.
    int maxWidth = 297000, minWidth = 64000, maxLength = 1320800, minLength = 90000;
    if (s.model) {
        const LimitSet limits = LimitsInForce(*s.model, FinisherInstalled(s));
        maxWidth = limits.maxWidth * kMicronsPerTenthMm;
        minWidth = limits.minWidth * kMicronsPerTenthMm;
        maxLength = limits.maxLength * kMicronsPerTenthMm;
        minLength = limits.minLength * kMicronsPerTenthMm;
    }
    // The maximum stands before the minimum in this initializer. The default stays at 210000, and
    // at 297000 for the height, whatever the limits are.
    RETURN_IF_FAILED(WriteParameterDef(doc, strings, kCustomWidthItem,
                                       {W::Integer, W::Microns, 1, maxWidth, minWidth, 0, L"210000", W::Optional}));
    return WriteParameterDef(doc, strings, kCustomHeightItem,
                             {W::Integer, W::Microns, 1, maxLength, minLength, 0, L"297000", W::Optional});
}

// The resolutions of the model's quality levels in level order, up to the first level not offered.
HRESULT WritePageResolution(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddDisplayedFeature(doc, Word(kResolutionFeature.ns), Word(kResolutionFeature.name),
                                         DisplayText(strings, kResolutionFeature.displayId).get(), &feature));
    if (!s.model)
        return S_OK;
    for (const int16_t row : s.model->info.QualityType) {
        // A negative entry ends the list, whereas a level without a resolution name is only passed
        // over and later levels are still written. Both checks come before the value is used as an
        // index into the option table.
        if (row < 0)
            break;
        if (!HasResolutionName(row))
            continue;
        const ResolutionOption& r = ResolutionOptions()[row];
        ComPtr<IXMLDOMElement> option;
        RETURN_IF_FAILED(AddTableOption(doc, strings, feature.get(), r.item, r.item.displayId, &option));
        const std::pair<W, int> scores[] = {
            {W::ResolutionX, r.resolutionX}, {W::ResolutionY, r.resolutionY}, {W::Level, r.level}};
        // The scores go into the private namespace, unlike the paper sizes and colour depths,
        // which use the public one.
        for (const auto& [name, value] : scores)
            RETURN_IF_FAILED(
                AddScoredProperty(doc, option.get(), kPrivateNamespaceUri, Word(name), Number(value).c_str()));
    }
    return S_OK;
}

HRESULT WritePageImageableSize(SchemaDocument& doc, const ProviderState& s) {
    // Reads the page that WritePageMediaSize settled, already turned for its orientation, so it
    // has to run after that method.
    const int width = s.pageWidth * kMicronsPerTenthMm;
    const int height = s.pageHeight * kMicronsPerTenthMm;
    ComPtr<IXMLDOMElement> imageable;
    RETURN_IF_FAILED(AddNamedElement(doc, doc.root.get(), Word(W::Property), kPskNamespaceUri,
                                     Word(W::PageImageableSize), &imageable));
    auto addInteger = [&](IXMLDOMElement* parent, W name, int value) {
        return AddProperty(doc, parent, kPskNamespaceUri, Word(name), Word(W::Integer), nullptr, Number(value).c_str());
    };
    RETURN_IF_FAILED(addInteger(imageable.get(), W::ImageableSizeWidth, width));
    RETURN_IF_FAILED(addInteger(imageable.get(), W::ImageableSizeHeight, height));
    ComPtr<IXMLDOMElement> area;
    RETURN_IF_FAILED(
        AddNamedElement(doc, imageable.get(), Word(W::Property), kPskNamespaceUri, Word(W::ImageableArea), &area));
    RETURN_IF_FAILED(addInteger(area.get(), W::OriginWidth, kMarginMicrons));
    RETURN_IF_FAILED(addInteger(area.get(), W::OriginHeight, kMarginMicrons));
    // The margin comes off twice, once for each side: a page 2100 wide gives 210000 - 2 * 4233 =
    // 201534 microns, and a height of 2970 gives 288534.
    RETURN_IF_FAILED(addInteger(area.get(), W::ExtentWidth, width - 2 * kMarginMicrons));
    return addInteger(area.get(), W::ExtentHeight, height - 2 * kMarginMicrons);
}

// The sources the model offers, each with the model's name of the source.
HRESULT WriteJobInputBin(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kBinFeature, &feature));
    if (!s.model)
        return S_OK;
    const ModelInfo& info = s.model->info;
    for (const OfferedSource& source : SourcesOffered(info, s.sourceOption)) {
        const SchemaItem& item = InputBinOptionOfSource(source.row->id).item;
        // The label is the name in the source table, not a text looked up through strings.
        // LoadStringModule refreshes those names, so it must have run before this.
        RETURN_IF_FAILED(AddOption(doc, feature.get(), Word(item.ns), Word(item.name), source.row->name));
    }
    // The long-edge feed parameter is declared only for models with this capability; it ranges
    // from 0 to 1 with 1 as the default.
    if (info.dwCaps & Cap::A3Printer) {
        RETURN_IF_FAILED(WriteParameterDef(doc, strings, kLongEdgeFeedItem,
                                           {W::Integer, W::Microns, 1, 1, 0, 0, L"1", W::Conditional}));
    }
    return S_OK;
}

HRESULT WritePageMediaType(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kMediaFeature, &feature));
    if (!s.model)
        return S_OK;
    const ModelEntry& model = *s.model;
    // The count is capped at kMaxListItems, so a larger mediaCount in the model does not lengthen
    // the list.
    for (int i = 0; i < model.info.mediaCount && i < kMaxListItems; ++i) {
        // A media type without a ticket name would repeat the option psk:None of media type 0.
        const SchemaOptionItem* option = FindOptionByValue(MediaTypeOptions(), MediaIdOfIndex(model, i));
        if (!option)
            continue;
        wchar_t display[kDisplayTextSize];
        LoadDisplayText(strings, static_cast<UINT>(MediaNameIdOfIndex(model, i)), display);
        RETURN_IF_FAILED(AddOption(doc, feature.get(), Word(option->item.ns), Word(option->item.name), display));
    }
    return S_OK;
}

// With the duplex unit every row; without it the three public ones, the two-sided ones labelled as
// manual duplex.
HRESULT WriteJobDuplexAllDocumentsContiguously(SchemaDocument& doc,
                                               const DisplayStrings& strings,
                                               const ProviderState& s) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kDuplexFeature, &feature));
    const auto rows = DuplexOptions();
    const bool unit = (s.deviceOption & 0x08) != 0;
    const size_t count = unit ? rows.size() : 3;
    for (size_t i = 0; i < count; ++i) {
        // Without the unit, row 0 keeps its own label, while rows 1 and 2 borrow the labels of
        // rows 3 and 4. The option names stay those of rows 1 and 2, so a ticket reads the same
        // either way. The table therefore needs at least five rows, in this order.
        const UINT displayId = unit || i == 0 ? rows[i].item.displayId : rows[i + 2].item.displayId;
        RETURN_IF_FAILED(AddTableOption(doc, strings, feature.get(), rows[i].item, displayId));
    }
    return S_OK;
}

HRESULT WriteJobCopiesAllDocuments(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    // Manual duplex in the bound settings limits the job to a single copy; otherwise up to 999 are
    // allowed.
    const int maxCopies = s.boundSettings.priv.sDup_Manual ? 1 : 999;
    return WriteParameterDef(doc, strings, kCopiesItem,
                             {W::Integer, W::Copies, 1, maxCopies, 1, 0, L"1", W::Unconditional});
}

HRESULT WritePageScaling(SchemaDocument& doc, const DisplayStrings& strings) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kScalingFeature, &feature));
    const auto options = ScalingOptions();
    ComPtr<IXMLDOMElement> custom;
    RETURN_IF_FAILED(AddTableOption(doc, strings, feature.get(), options[0].item, options[0].item.displayId, &custom));
    // The custom option holds no scale itself but refers to the parameter declared at the end of
    // this method, so the two must keep using the same kScaleParameter. That parameter runs from
    // 25 to 400 percent and starts at 100.
    RETURN_IF_FAILED(AddScoredPropertyRef(doc, custom.get(), Word(kScaleProperty.ns), Word(kScaleProperty.name),
                                          Word(kScaleParameter.ns), Word(kScaleParameter.name)));
    RETURN_IF_FAILED(AddTableOption(doc, strings, feature.get(), options[1].item, options[1].item.displayId));
    return WriteParameterDef(doc, strings, kScaleParameter,
                             {W::Integer, W::Percent, 1, 400, 25, 0, L"100", W::Optional});
}

HRESULT WritePageOutputColor(SchemaDocument& doc, const DisplayStrings& strings, const ProviderState& s) {
    ComPtr<IXMLDOMElement> feature;
    RETURN_IF_FAILED(AddItemFeature(doc, strings, kColorFeature, &feature));
    // A monochrome default removes the colour option only when the model is known. Without a model
    // every colour option is written.
    const bool grayscaleOnly = s.model && s.boundSettings.dm.dmColor == DMCOLOR_MONOCHROME;
    for (const ColorOption& color : ColorOptions()) {
        if (grayscaleOnly && color.value == DMCOLOR_COLOR)
            continue;
        ComPtr<IXMLDOMElement> option;
        RETURN_IF_FAILED(AddTableOption(doc, strings, feature.get(), color.item, color.item.displayId, &option));
        for (const W name : {W::DeviceBitsPerPixel, W::DriverBitsPerPixel})
            RETURN_IF_FAILED(
                AddScoredProperty(doc, option.get(), kPskNamespaceUri, Word(name), Number(color.bitsPerPixel).c_str()));
    }
    return S_OK;
}

// The string module of the bound driver, with the paper and source names of the master tables
// reloaded from it. Null when it cannot be loaded: names then stay as they were.
UniqueResourceModule LoadStringModule(const ProviderState& s) {
    // The folder is that of Module().instance, so the module state of the process decides which
    // string module is found, and it has to be set up before a document is built.
    wchar_t directory[MAX_PATH];
    if (!ModuleDirectory(Module().instance, directory, std::size(directory)))
        return UniqueResourceModule();
    UniqueResourceModule module(LoadDriverResourceModule(directory, s.driverName.c_str(), ResourceModuleRole::Strings));
    if (module) {
        // This changes the shared master tables, not just this document: names loaded here remain
        // after the module is released and are what the paper and source lists show.
        ReloadMasterPaperNames(module.get());
        LoadSourceNames(module.get());
    }
    return module;
}

}  // namespace

HRESULT CreateDocument(ComPtr<IXMLDOMDocument2>* document) {
    if (!document)
        return E_INVALIDARG;
    ComPtr<IXMLDOMDocument2> created;
    RETURN_IF_FAILED(CreateSchemaDomDocument(&created));
    // The root and its declarations in this order: psf, xsi, xsd, the version, ns0000, psk.
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The order of the declarations shows up in the serialised text, so rearranging them would
    // break a byte-for-byte comparison even though the XML means the same.
    text += std::wstring(L"<psf:PrintCapabilities xmlns:psf=\"") + kPsfNamespaceUri + L"\"";
    text += std::wstring(L" xmlns:xsi=\"") + kXsiNamespaceUri + L"\" xmlns:xsd=\"" + kXsdNamespaceUri + L"\"";
    text += std::wstring(L" version=\"1\" xmlns:ns0000=\"") + kPrivateNamespaceUri + L"\"";
    text += std::wstring(L" xmlns:psk=\"") + kPskNamespaceUri + L"\"/>";
    UniqueBstr xml = AllocBstr(text.c_str(), text.size());
    if (!xml)
        return E_OUTOFMEMORY;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = created->loadXML(xml.get(), &loaded);
    if (FAILED(hr))
        return hr;
    // loadXML reports text it cannot parse with S_FALSE, which FAILED lets through, so the flag
    // has to be checked as well. The caller's pointer is replaced only after both checks have
    // passed.
    if (loaded != VARIANT_TRUE)
        return E_FAIL;
    *document = std::move(created);
    return S_OK;
}

// Fills a document made by CreateDocument. The writers run in the order in which their elements
// appear, and each runs only while the ones before it have succeeded, so a failure returns its
// code and leaves the document partly filled. The state is changed on the way: the model is
// settled first, because nearly all writers depend on it, and the current page is stored for later
// requests.
HRESULT Build(ProviderState& state, IXMLDOMDocument2* capabilities) {
    EnsureProviderModel(state);
    UniqueResourceModule stringModule = LoadStringModule(state);
    // strings holds only a plain handle, so stringModule must stay in scope until the last writer
    // has run.
    const DisplayStrings strings{stringModule.get(), LoadLanguageString};
    SchemaDocument doc;
    RETURN_IF_FAILED(OpenSchemaDocument(doc, capabilities));

    // The printer's information, read once for the document.
    InfoBlock level2 = QueryPrinter(state.printer, 2);
    // The same block serves the queue attributes here and the custom size in WritePageMediaSize,
    // so both come from one reading of the printer. The pointer leads into level2 and is valid
    // only while that block lives.
    const auto* info2 = level2.As<PRINTER_INFO_2W>();
    const bool spooledOptions = info2 ? OffersSpooledOptions(info2->Attributes) : OffersSpooledOptions(state);
    HRESULT hr = WritePageDevmodeSnapshot(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WritePageMediaSize(doc, strings, state, level2);
    if (SUCCEEDED(hr))
        hr = WriteCustomSizeParameters(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WritePageResolution(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WritePageImageableSize(doc, state);
    if (SUCCEEDED(hr))
        hr = WriteJobInputBin(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WritePageMediaType(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WriteJobDuplexAllDocumentsContiguously(doc, strings, state);
    // Collation here and orientation further down depend on the queue's attributes, not on the
    // model: a queue that takes no spooled data offers fewer collate options.
    if (SUCCEEDED(hr))
        hr = WritePickOneFeatureFromTable(doc, strings, kCollateFeature, CollateOptions(), spooledOptions);
    if (SUCCEEDED(hr))
        hr = WriteJobCopiesAllDocuments(doc, strings, state);
    if (SUCCEEDED(hr))
        hr = WritePickOneFeatureFromTable(doc, strings, kOrientationFeature, OrientationOptions(), spooledOptions);
    if (SUCCEEDED(hr))
        hr = WritePageScaling(doc, strings);
    if (SUCCEEDED(hr))
        hr = WritePageOutputColor(doc, strings, state);
    // Reached after a failed writer too, so the document is closed whether or not it was
    // completed.
    CloseSchemaDocument(doc);
    return hr;
}

}  // namespace qelt::test::reference
