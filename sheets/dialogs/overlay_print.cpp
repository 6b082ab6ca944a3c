// The overlay test page: one page in overlay test mode with the chosen overlay alone, through a
// printer DC of the printer's own driver.
#include <windows.h>

#include <cstring>

#include "platform/escape_seam.h"
#include "platform/unique.h"
#include "sheets/dialogs/overlay_dlg.h"
#include "sheets/dialogs/overlay_values.h"

namespace qelt {
namespace {

constexpr int kPassThrough = 19;
// The 16-bit length, then two escape characters: the page carries no data of its own.
constexpr BYTE kTestPageData[] = {0x02, 0x00, 0x1B, 0x1B};
constexpr int16_t kOverlayTestMode = 2;

// The fields the test page changes, put back by the destructor whatever happened.
class OverlayFieldsKept {
public:
    explicit OverlayFieldsKept(PrivateSettings* p) : p_(p), mode_(p->wOverlayMode), watermark_(p->wWatermarkFlags) {
        std::memcpy(ids_, p->dwOverlayIds, sizeof ids_);
    }
    ~OverlayFieldsKept() {
        p_->wOverlayMode = mode_;
        p_->wWatermarkFlags = watermark_;
        std::memcpy(p_->dwOverlayIds, ids_, sizeof ids_);
    }
    OverlayFieldsKept(const OverlayFieldsKept&) = delete;
    OverlayFieldsKept& operator=(const OverlayFieldsKept&) = delete;

private:
    PrivateSettings* p_;
    int16_t mode_;
    int16_t watermark_;
    uint32_t ids_[kOverlaySlots];
};

}  // namespace

int OverlayTestPrint(SheetContext* c, uint32_t id) {
    if (!c || !c->currentRecord || !id)
        return 0;
    SettingsRecord* record = c->currentRecord;
    OverlayFieldsKept kept(&record->priv);
    record->priv.wOverlayMode = kOverlayTestMode;
    record->priv.wWatermarkFlags = 0;
    std::memset(record->priv.dwOverlayIds, 0, sizeof record->priv.dwOverlayIds);
    record->priv.dwOverlayIds[0] = id;

    wchar_t driver[ARRAYSIZE(record->priv.szDriverName) + 1] = {};
    wchar_t device[ARRAYSIZE(record->dm.dmDeviceName) + 1] = {};
    wcsncpy(driver, record->priv.szDriverName, ARRAYSIZE(record->priv.szDriverName));
    wcsncpy(device, record->dm.dmDeviceName, ARRAYSIZE(record->dm.dmDeviceName));
    // The record names its printer by the first 31 characters; the sheet knows the whole name.
    const wchar_t* printer = c->printerName[0] ? c->printerName : device;
    UniqueDc dc(CreateDCW(driver, printer, nullptr, &record->dm));
    if (!dc)
        return 0;
    DOCINFOW doc = {sizeof doc, L"Overlay Test Print", nullptr, nullptr, 0};
    if (CurrentJobCalls().StartDocument(dc.get(), &doc) <= 0)
        return 0;
    if (StartPage(dc.get()) <= 0) {
        CurrentJobCalls().AbortDocument(dc.get());
        return 0;
    }
    DriverEscape(dc.get(), kPassThrough, sizeof kTestPageData, kTestPageData);
    const bool sent = EndPage(dc.get()) > 0;
    const bool ended = EndDoc(dc.get()) > 0;
    return sent && ended ? 1 : 0;
}

}  // namespace qelt
