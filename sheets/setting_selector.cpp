/*
 * Runs the driver-setting list of a page: two fixed entries, the defaults and "modified", followed
 * by the saved settings. The list position, the index in the record and the name in the record
 * describe the same choice, and Select and MarkModified keep them in step. Saved settings are
 * found by the name in the record, so an entry must be selected before LoadSettingFile is called,
 * and the file must be loaded before the setting is compared or applied. The loaded setting in the
 * sheet context is shared by loading, comparing, applying and saving. The page reaches the
 * operations through the hook table at the end.
 */
#include "sheets/setting_selector.h"

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/setting_name_dlg.h"
#include "sheets/setting_capture.h"
#include "sheets/settings_conflict.h"
#include "sheets/settings_groups.h"

namespace qelt {
namespace {

constexpr UINT kIdsDefaultsEntry = 9604;
constexpr UINT kIdsModifiedEntry = 9606;
constexpr UINT kIdsTooMany = 10301;
constexpr UINT kIdsConfirmDelete = 4119;
// The count includes the two fixed entries. With 15 entries, 13 of them saved, one more save is
// let through; with 16 it is refused.
constexpr int kMostEntriesBeforeSave = 15;

// The fields a setting's groups restore that the selector compares; the paper ones only where
// the setting carries them.
constexpr FieldRef kPaperFields[] = {
    QELT_FIELD(dm.dmPaperSize),      QELT_FIELD(dm.dmDefaultSource), QELT_FIELD(priv.wMediaType),
    QELT_FIELD(priv.dwFinishingMode), QELT_FIELD(priv.multipage),     QELT_FIELD(dm.dmOrientation),
    QELT_FIELD(priv.PortDirect),     QELT_FIELD(priv.wLandNormal),   QELT_FIELD(priv.OutputBin),
    QELT_FIELD(priv.dwFinisherOption),
};
// A field that a group restores but that is missing here can change without the selection turning
// to "modified". Duplex and the watermark key are compared separately in SettingDiffers, as they
// need their own rules.
constexpr FieldRef kComparedFields[] = {
    QELT_FIELD(priv.UiQuality),      QELT_FIELD(priv.TonerSave),
    QELT_FIELD(priv.sTonerSaveItem), QELT_FIELD(priv.wJobType),       QELT_FIELD(dm.dmCopies),
    QELT_FIELD(priv.fCollate),       QELT_FIELD(dm.dmScale),          QELT_FIELD(priv.BlankPaper_Skip),
    QELT_FIELD(priv.PrintMode),      QELT_FIELD(priv.Dizaling),       QELT_FIELD(priv.Darkness),
    QELT_FIELD(priv.Contrast),       QELT_FIELD(priv.ColorDarkness),  QELT_FIELD(priv.ColorContrast),
    QELT_FIELD(priv.halftone),       QELT_FIELD(priv.coloradjust),    QELT_FIELD(priv.wColorPrint),
    QELT_FIELD(priv.wAutoColorMode), QELT_FIELD(priv.ImageThinOut),   QELT_FIELD(priv.wDetailFlags),
    QELT_FIELD(priv.fHbrMode),       QELT_FIELD(priv.PrDensity),      QELT_FIELD(priv.OffsetX),
    QELT_FIELD(priv.OffsetY),        QELT_FIELD(priv.PrTimeOut),      QELT_FIELD(priv.wWatermarkFlags),
    QELT_FIELD(dm.dmTTOption),       QELT_FIELD(priv.UsePrinterFont),
};

void SetSelectionName(PrivateSettings* priv, const wchar_t* name) {
    // Clearing the whole array first supplies the terminator, as the copy stops one character
    // short of the end. For the same reason name must not point into this array.
    wmemset(priv->szDriverSettingName, 0, std::size(priv->szDriverSettingName));
    wcsncpy(priv->szDriverSettingName, name, std::size(priv->szDriverSettingName) - 1);
}

HWND ListOf(HWND page) {
    return page ? GetDlgItem(page, kSettingList) : nullptr;
}

std::wstring EntryText(HWND list, int position) {
    // The length is CB_ERR, a negative number, for a position the list does not have. That case,
    // an empty entry and one longer than a setting name can be all give an empty text.
    LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, position, 0);
    if (length <= 0 || length > kSettingNameChars)
        return {};
    // The extra character takes the terminator the list box writes; the resize then drops it
    // again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, CB_GETLBTEXT, position, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Selects an entry of the list and takes it into the record.
void Select(HWND page, SheetContext* c, int position) {
    PrivateSettings& p = c->currentRecord->priv;
    p.wDriverSettingIndex = static_cast<int16_t>(position);
    HWND list = ListOf(page);
    SendMessageW(list, CB_SETCURSEL, position, 0);
    // The name is read back from the list, so the entry must already be there. The two fixed
    // entries can never be deleted, which the button state shows.
    SetSelectionName(&p, EntryText(list, position).c_str());
    EnableControl(page, kSettingDelete, position >= kFirstSavedSelection && c->canEdit);
}

// The index of the sheet's driver; none (empty file base) when the driver's data do not name one.
SettingIndex IndexOf(const SheetContext& c) {
    return SettingIndexOfDriver(c.currentRecord->priv.szDriverName);
}

bool HasIndex(const SettingIndex& index) {
    return !index.iniFile.empty() && !index.fileBase.empty();
}

bool Equal(const SettingsRecord& a, const SettingsRecord& b, FieldRef f) {
    return ReadField(a, f) == ReadField(b, f);
}

// The conflict check of a setting saved without its paper group, for its duplex choice.
bool SettingFitsThePaper(HWND page, SheetContext* c) {
    const UserDefaults& b = c->loadedSetting.settings;
    // The duplex choice is worked out on a scratch copy that differs from the current record only
    // in the setting's two duplex fields. The rest of the combination is the current one, because
    // the setting brings no paper of its own.
    SettingsRecord saved = *c->currentRecord;
    saved.dm.dmDuplex = b.UDdmDuplex;
    saved.priv.sDup_Manual = b.UDsDup_Manual;
    ConflictSetting setting = CurrentCombination(c->model, *c->currentRecord);
    setting.duplexChoice = DuplexChoiceOf(saved);
    ConflictState state;
    state.change = {kChangeDuplex, static_cast<uint16_t>(c->currentRecord->priv.dwNupPages)};
    ConflictEnvironment env{&c->model, c->stringModule, c->dialogModule};
    // Only a result of 1 counts as accepted; SelectSetting takes back the selection on anything
    // else.
    return CheckSettingsConflict(page, env, &state, c->currentRecord, setting) == 1;
}

}  // namespace

void MarkModified(HWND page, SheetContext* c) {
    if (!c || !c->currentRecord)
        return;
    PrivateSettings& p = c->currentRecord->priv;
    // The record is marked even when the page has no list, so a page without the selector can
    // report a change as well.
    p.wDriverSettingIndex = kSelectionModified;
    HWND list = ListOf(page);
    std::wstring text = list ? EntryText(list, kSelectionModified) : std::wstring();
    if (list && !text.empty()) {
        SendMessageW(list, CB_SETCURSEL, kSelectionModified, 0);
        EnableControl(page, kSettingDelete, false);
    }
    // Without a list, or before it is filled, the name comes from the string resource that
    // FillSettingList also uses for this entry.
    if (text.empty())
        text = LoadLanguageText(c->stringModule, kIdsModifiedEntry);
    SetSelectionName(&p, text.c_str());
}

void FillSettingList(HWND page, SheetContext* c, bool verify) {
    HWND list = ListOf(page);
    if (!list || !c || !c->currentRecord)
        return;
    PrivateSettings& p = c->currentRecord->priv;
    const std::wstring defaults = LoadLanguageText(c->stringModule, kIdsDefaultsEntry);
    const std::wstring modified = LoadLanguageText(c->stringModule, kIdsModifiedEntry);
    // The positions are fixed: these two must stay in front and in this order, because the
    // selection constants are used directly as list positions.
    std::vector<std::wstring> names = {defaults, modified};
    const SettingIndex index = IndexOf(*c);
    if (HasIndex(index)) {
        // A true result puts the selection back to the defaults, so an index kept in the record
        // from before is not applied to the list.
        if (EnsureSettingIndex(index, defaults.c_str(), modified.c_str()))
            p.wDriverSettingIndex = kSelectionDefaults;
        for (const SettingEntry& entry : SavedSettings(index))
            names.push_back(entry.name);
    }
    std::vector<ListItem> entries;
    for (const std::wstring& name : names)
        entries.push_back({name, 0});
    FillList(page, kSettingList, entries, SelectedPosition(page, kSettingList));
    // The list is what can be selected: a count that disagrees with it ("numDefine" edited by
    // hand) never lets the selection point past it.
    c->settingCount = static_cast<int>(names.size());
    // An index outside the list, for instance one left from a setting that is gone, falls back to
    // the defaults.
    int selection = p.wDriverSettingIndex;
    if (selection < 0 || selection >= c->settingCount)
        selection = kSelectionDefaults;
    Select(page, c, selection);
    if (!verify)
        return;
    // SettingDiffers compares a saved entry with the loaded setting, so the file has to be read
    // first. The defaults need no file.
    if (selection >= kFirstSavedSelection)
        LoadSettingFile(c);
    // The record's values are kept as they are; only the selection changes to "modified" when they
    // no longer match the entry.
    if (SettingDiffers(*c))
        Select(page, c, kSelectionModified);
}

int LoadSettingFile(SheetContext* c) {
    const SettingIndex index = IndexOf(*c);
    // Slot 0 means there is no such setting, either because the driver has no index or because the
    // name is not in it.
    const int slot = HasIndex(index) ? SlotOfSetting(index, c->currentRecord->priv.szDriverSettingName) : 0;
    if (slot && ReadSettingFile(SettingFilePath(SettingFolder(), index, slot).c_str(), &c->loadedSetting))
        return 1;
    // On failure the loaded setting is filled from the model and the user defaults, so callers
    // that ignore the result still work on complete data and not on the setting loaded before.
    c->loadedSetting.model = {c->model.info, {}};
    c->loadedSetting.settings = c->model.userDefaults;
    return 0;
}

bool SettingDiffers(const SheetContext& c) {
    const SettingsRecord& record = *c.currentRecord;
    const int selection = record.priv.wDriverSettingIndex;
    // The "modified" entry stands for no stored values, so there is nothing to compare it with.
    if (selection == kSelectionModified)
        return true;
    const int source = selection == kSelectionDefaults ? kFromUserDefaults : kFromLoadedSetting;
    // The stored groups are applied to a copy of the record. What a group does not touch therefore
    // stays equal and cannot count as a difference.
    SettingsRecord expected = record;
    for (SettingsGroup group : {SettingsGroup::kSetup, SettingsGroup::kPaperFeed, SettingsGroup::kJobOptions,
                                SettingsGroup::kImage, SettingsGroup::kAdvanced, SettingsGroup::kWatermark,
                                SettingsGroup::kFonts})
        ApplyGroupTo(c, &expected, group, source);
    for (FieldRef f : kComparedFields)
        if (!Equal(record, expected, f))
            return true;
    // The user defaults always take part with their paper fields; a saved setting does so only
    // when it was stored with its paper group.
    const bool paper = source == kFromUserDefaults || c.loadedSetting.settings.UDDriverSetting_Pinfof;
    if (paper)
        for (FieldRef f : kPaperFields)
            if (!Equal(record, expected, f))
                return true;
    // One-sided printing: 0 (never set on a model without duplex) and 1 are the same choice.
    auto duplexOf = [](const SettingsRecord& r) { return r.dm.dmDuplex <= DMDUP_SIMPLEX ? DMDUP_SIMPLEX : r.dm.dmDuplex; };
    // With the values folded, 0 against 1 is equal, while 1 against 2 is a difference.
    if (duplexOf(record) != duplexOf(expected))
        return true;
    // The comparison stops at the terminator, so leftover characters behind it do not count.
    return wcsncmp(record.priv.szWatermarkKey, expected.priv.szWatermarkKey, std::size(record.priv.szWatermarkKey)) != 0;
}

bool SelectSetting(HWND page, SheetContext* c) {
    HWND list = ListOf(page);
    const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (!c || !c->currentRecord || at < 0)
        return false;
    PrivateSettings& p = c->currentRecord->priv;
    // Index and name are kept before Select overwrites them, as a refused setting has to put both
    // back.
    const int previous = p.wDriverSettingIndex;
    const std::wstring previousName(p.szDriverSettingName, wcsnlen(p.szDriverSettingName, std::size(p.szDriverSettingName)));
    const int selection = static_cast<int>(at);
    // The entry is selected before its file is loaded, because LoadSettingFile looks the setting
    // up by the name Select has just written.
    Select(page, c, selection);
    // For the "modified" entry neither branch runs, so the record keeps its values.
    if (selection == kSelectionDefaults) {
        RestoreAllDefaults(c);
    } else if (selection >= kFirstSavedSelection) {
        LoadSettingFile(c);
        // The conflict question comes up only for a setting without its paper group. When it is
        // refused, the index, the list, the name and the Delete button all return to the earlier
        // choice, and nothing has been applied yet.
        if (!c->loadedSetting.settings.UDDriverSetting_Pinfof && !SettingFitsThePaper(page, c)) {
            p.wDriverSettingIndex = static_cast<int16_t>(previous);
            SendMessageW(list, CB_SETCURSEL, previous, 0);
            SetSelectionName(&p, previousName.c_str());
            EnableControl(page, kSettingDelete, previous >= kFirstSavedSelection && c->canEdit);
            return false;
        }
        ApplyLoadedSetting(c);
    }
    // Choosing the same entry again still applies it, but the page is not reported as changed.
    if (selection != previous)
        MarkChanged(page);
    return true;
}

void SaveSetting(HWND page, SheetContext* c) {
    if (!c || !c->currentRecord)
        return;
    // The limit is checked before the name is asked for, so the user does not type a name in vain.
    if (c->settingCount > kMostEntriesBeforeSave) {
        WarningBox(page, c->stringModule, kIdsTooMany, MB_OK, 0);
        return;
    }
    HWND list = ListOf(page);
    SettingNameRequest request;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    // The dialog receives every name in the list, the two fixed ones included.
    for (int i = 0; i < count; ++i)
        request.listed.push_back(EntryText(list, i));
    if (!RunSettingNameDialog(page, c, &request))
        return;
    const SettingIndex index = IndexOf(*c);
    // Slot 0 means nothing was registered, so the function leaves before it touches the list, the
    // count or a file.
    const int slot = HasIndex(index) ? RegisterSetting(index, request.name.c_str()) : 0;
    if (!slot) {
        WarningBox(page, c->stringModule, kIdsTooMany, MB_OK, 0);
        return;
    }
    // The position the list returns becomes the record's index, so new entries must land at the
    // end, in line with the saved settings behind the fixed ones.
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(request.name.c_str()));
    c->settingCount += 1;
    Select(page, c, static_cast<int>(at));
    // Capturing into the loaded setting makes it the one SettingDiffers compares with from now on,
    // without reading the new file back.
    CaptureSetting(*c, &c->loadedSetting);
    WriteSettingFile(SettingFilePath(SettingFolder(), index, slot).c_str(), c->loadedSetting);
    SetFocus(list);
    MarkChanged(page);
}

void DeleteSetting(HWND page, SheetContext* c) {
    if (!c || !c->currentRecord)
        return;
    // The short buffer only tells whether the question text exists. When it does not, no question
    // is asked and the deletion goes ahead.
    wchar_t probe[8] = {};
    if (LoadLanguageString(c->stringModule, kIdsConfirmDelete, probe, static_cast<int>(std::size(probe))) &&
        WarningBox(page, c->stringModule, kIdsConfirmDelete, MB_YESNO) != IDYES)
        return;
    PrivateSettings& p = c->currentRecord->priv;
    // The two fixed entries end here and stay in the list.
    const int selection = p.wDriverSettingIndex;
    if (selection < kFirstSavedSelection)
        return;
    const SettingIndex index = IndexOf(*c);
    // The setting is removed from the index by the name in the record, so this must come before
    // MarkModified, which replaces that name.
    if (HasIndex(index))
        UnregisterSetting(index, p.szDriverSettingName);
    SendMessageW(ListOf(page), CB_DELETESTRING, selection, 0);
    c->settingCount -= 1;
    // The record keeps the values of the deleted setting and is now shown as "modified".
    MarkModified(page, c);
    MarkChanged(page);
    // MarkModified disables the Delete button, which may hold the focus, and a disabled control
    // takes no keys. The default button and the focus therefore move to Save.
    SendMessageW(page, DM_SETDEFID, kSettingSave, 0);
    SetFocus(GetDlgItem(page, kSettingSave));
}

// The functions are matched to the members by position, so their order here must follow the
// declaration of the hooks.
const SettingSelectorHooks kDriverSettingSelector = {
    FillSettingList, SelectSetting, SaveSetting, DeleteSetting, MarkModified,
};

}  // namespace qelt
