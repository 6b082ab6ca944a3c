#include "sheets/setting_selector.h"

#include <cwchar>
#include <iterator>

#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"

namespace qelt {
namespace {

constexpr UINT kIdsModifiedEntry = 9606;

void SetSelectionName(PrivateSettings* priv, const wchar_t* name) {
    wmemset(priv->szDriverSettingName, 0, std::size(priv->szDriverSettingName));
    wcsncpy(priv->szDriverSettingName, name, std::size(priv->szDriverSettingName) - 1);
}

}  // namespace

void MarkModified(HWND page, SheetContext* c) {
    if (!c || !c->currentRecord)
        return;
    PrivateSettings& p = c->currentRecord->priv;
    p.wDriverSettingIndex = kSelectionModified;
    HWND list = page ? GetDlgItem(page, kSettingList) : nullptr;
    wchar_t text[kSettingNameChars + 1] = {};
    if (list && SendMessageW(list, CB_GETLBTEXTLEN, kSelectionModified, 0) <= kSettingNameChars) {
        SendMessageW(list, CB_SETCURSEL, kSelectionModified, 0);
        SendMessageW(list, CB_GETLBTEXT, kSelectionModified, reinterpret_cast<LPARAM>(text));
    }
    if (!text[0])
        LoadLanguageString(c->stringModule, kIdsModifiedEntry, text, static_cast<int>(std::size(text)));
    SetSelectionName(&p, text);
}

bool PaperChangeMarksSetting(const SettingsRecord& record) {
    const int selection = record.priv.wDriverSettingIndex;
    return selection == kSelectionDefaults || (selection >= kFirstSavedSelection && record.priv.DriverSetting_Pinfof);
}

bool RestoreMarksSetting(const SettingsRecord& record) {
    return record.priv.wDriverSettingIndex != kSelectionDefaults;
}

}  // namespace qelt
