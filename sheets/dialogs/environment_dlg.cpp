// Dialog 1700: how the printing environment is judged. The document contents choose which of the
// record's minimums count; the dialog shows the free spool space, memory and page file and says
// whether they suffice.
#include <string>

#include "platform/spool_space.h"
#include "resources/resource_lookup.h"
#include "sheets/dialogs/device_dialogs.h"
#include "sheets/dialogs/device_options_values.h"
#include "sheets/page_frame.h"

namespace qelt {
namespace {

constexpr UINT kTitleString = 2012;
constexpr DWORD kHelpTopic = 5309;
constexpr UINT kMegabytesFormat = 12428;
constexpr UINT kNotMeasured = 12429;
constexpr LabelEntry kLabels[] = {
    {1720, 12420}, {kEnvGeneral, 12421}, {kEnvDtp, 12422}, {kEnvWarning, 12423}, {1710, 12424},
    {1711, 12425}, {1714, 12426},        {1717, 12427},    {kDefaultsButton, 2207}, {kAllDefaultsButton, 2208},
    {IDOK, 12430}, {IDCANCEL, 12431},    {kHelpButton, 2209},
};

EnvironmentMeasure g_measure = nullptr;

EnvironmentFigures MeasureEnvironment() {
    EnvironmentFigures f;
    f.diskKnown = FreeSpoolSpace(&f.diskMb);
    f.memoryKnown = FreeMemory(&f.memoryMb, &f.pageFileMb);
    return f;
}

struct EnvironmentDialog {
    SheetContext* context;
    int16_t docContents;  // the values before the dialog, for Cancel
    int16_t warning;
    EnvironmentFigures figures;
};

std::wstring Megabytes(HMODULE strings, bool known, DWORD value) {
    if (!known)
        return LoadLanguageText(strings, kNotMeasured);
    std::wstring format = LoadLanguageText(strings, kMegabytesFormat);
    const size_t at = format.find(L"%u");
    return at == std::wstring::npos ? std::to_wstring(value) : format.replace(at, 2, std::to_wstring(value));
}

void Fill(HWND dialog, const EnvironmentDialog& d) {
    const PrivateSettings& p = d.context->currentRecord->priv;
    HMODULE strings = d.context->stringModule;
    CheckRadioButton(dialog, kEnvGeneral, kEnvDtp, p.DocContents == 1 ? kEnvDtp : kEnvGeneral);
    CheckDlgButton(dialog, kEnvWarning, p.EnvWarningDlg ? BST_CHECKED : BST_UNCHECKED);
    const EnvironmentFigures& f = d.figures;
    SetDlgItemTextW(dialog, kEnvDiskSpace, Megabytes(strings, f.diskKnown, f.diskMb).c_str());
    SetDlgItemTextW(dialog, kEnvMemory, Megabytes(strings, f.memoryKnown, f.memoryMb).c_str());
    SetDlgItemTextW(dialog, kEnvPageFile, Megabytes(strings, f.memoryKnown, f.pageFileMb).c_str());
    // Figures that could not be measured are not judged short.
    const std::vector<UINT> verdict = EnvironmentVerdict(p, f.diskKnown ? f.diskMb : MAXDWORD,
                                                         f.memoryKnown ? f.memoryMb : MAXDWORD / 2,
                                                         f.memoryKnown ? f.pageFileMb : MAXDWORD / 2);
    std::wstring text;
    for (size_t i = 0; i < verdict.size(); ++i)
        text += (i ? L"\r\n" : L"") + LoadLanguageText(strings, verdict[i]);
    SetDlgItemTextW(dialog, kEnvVerdict, text.c_str());
    if (!d.context->canEdit)
        for (int id : {int{kEnvGeneral}, int{kEnvDtp}, int{kEnvWarning}, int{kDefaultsButton}, int{kAllDefaultsButton}})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
}

void RestoreFromUserDefaults(const EnvironmentDialog& d) {
    PrivateSettings& p = d.context->currentRecord->priv;
    p.DocContents = d.context->model.userDefaults.UDDocContents;
    p.EnvWarningDlg = d.context->model.userDefaults.UDEnvWarningDlg;
}

INT_PTR CALLBACK EnvironmentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* start = reinterpret_cast<EnvironmentDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        StartSheetDialog(dialog, *start->context, kTitleString, kLabels, ARRAYSIZE(kLabels));
        Fill(dialog, *start);
        return TRUE;
    }
    auto* d = reinterpret_cast<EnvironmentDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!d || message != WM_COMMAND)
        return FALSE;
    PrivateSettings& p = d->context->currentRecord->priv;
    switch (LOWORD(wParam)) {
    case kEnvGeneral:
    case kEnvDtp:
        p.DocContents = LOWORD(wParam) == kEnvDtp ? 1 : 0;
        break;
    case kEnvWarning:
        p.EnvWarningDlg = IsDlgButtonChecked(dialog, kEnvWarning) == BST_CHECKED ? 1 : 0;
        break;
    case kDefaultsButton:
    case kAllDefaultsButton:
        RestoreFromUserDefaults(*d);
        break;
    case kHelpButton:
        OpenSheetHelp(dialog, kHelpTopic);
        return TRUE;
    case IDOK:
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        p.DocContents = d->docContents;
        p.EnvWarningDlg = d->warning;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
    Fill(dialog, *d);
    return TRUE;
}

}  // namespace

INT_PTR RunEnvironmentDialog(HWND owner, SheetContext* c) {
    if (!c || !c->currentRecord)
        return IDCANCEL;
    EnvironmentDialog d{c, c->currentRecord->priv.DocContents, c->currentRecord->priv.EnvWarningDlg,
                        (g_measure ? g_measure : MeasureEnvironment)()};
    const INT_PTR result = DialogFromModule(c->dialogModule, kEnvironmentDialogId, owner, EnvironmentDlgProc,
                                            reinterpret_cast<LPARAM>(&d));
    return result == IDOK ? IDOK : IDCANCEL;
}

void SetEnvironmentMeasureForTesting(EnvironmentMeasure measure) {
    g_measure = measure;
}

}  // namespace qelt
