// Dialog 1700: how the printing environment is judged. The document contents choose which of the
// record's minimums count; the dialog shows the free spool space, memory and page file and says
// whether they suffice. Defaults (20) takes the model's two values, Restore All (21) every group.
#include <memory>
#include <string>

#include "platform/spool_space.h"
#include "resources/resource_lookup.h"
#include "sheets/dialog_frame.h"
#include "sheets/dialog_kit.h"
#include "sheets/dialogs/device_dialogs.h"
#include "sheets/dialogs/device_options_values.h"

namespace qelt {
namespace {

constexpr UINT kTitleString = 2012;
constexpr DWORD kHelpTopic = 5309;
constexpr UINT kMegabytesFormat = 12428;
constexpr UINT kNotMeasured = 12429;

const ControlRow kControls[] = {
    {1720, 12420},
    {kEnvGeneral, 12421, 5309, true, RadioOf(QELT_FIELD(priv.DocContents), 0)},
    {kEnvDtp, 12422, 5309, true, RadioOf(QELT_FIELD(priv.DocContents), 1)},
    {kEnvWarning, 12423, 5309, true, BitOf(QELT_FIELD(priv.EnvWarningDlg), 1)},
    {1710, 12424},
    {1711, 12425},
    {1714, 12426},
    {1717, 12427},
    {kDefaultsButton, 2207, 0, true},
    {kAllDefaultsButton, 2208, 0, true},
    {IDOK, 12430},
    {IDCANCEL, 12431},
    {kHelpButton, 2209},
};

EnvironmentMeasure g_measure = nullptr;

EnvironmentFigures MeasureEnvironment() {
    EnvironmentFigures f;
    f.diskKnown = FreeSpoolSpace(&f.diskMb);
    f.memoryKnown = FreeMemory(&f.memoryMb, &f.pageFileMb);
    return f;
}

struct EnvironmentState : DialogState {
    EnvironmentFigures figures;  // measured when the dialog opens
};

std::unique_ptr<DialogState> NewState(Dialog&) {
    auto state = std::make_unique<EnvironmentState>();
    state->figures = (g_measure ? g_measure : MeasureEnvironment)();
    return state;
}

std::wstring Megabytes(HMODULE strings, bool known, DWORD value) {
    if (!known)
        return StringText(strings, kNotMeasured);
    std::wstring format = StringText(strings, kMegabytesFormat);
    const size_t at = format.find(L"%u");
    return at == std::wstring::npos ? std::to_wstring(value) : format.replace(at, 2, std::to_wstring(value));
}

void Fill(Dialog& d) {
    const EnvironmentFigures& f = d.State<EnvironmentState>().figures;
    SetDlgItemTextW(d.window, kEnvDiskSpace, Megabytes(d.strings, f.diskKnown, f.diskMb).c_str());
    SetDlgItemTextW(d.window, kEnvMemory, Megabytes(d.strings, f.memoryKnown, f.memoryMb).c_str());
    SetDlgItemTextW(d.window, kEnvPageFile, Megabytes(d.strings, f.memoryKnown, f.pageFileMb).c_str());
    // Figures that could not be measured are not judged short.
    const std::vector<UINT> verdict =
        EnvironmentVerdict(d.Priv(), f.diskKnown ? f.diskMb : MAXDWORD, f.memoryKnown ? f.memoryMb : MAXDWORD / 2,
                           f.memoryKnown ? f.pageFileMb : MAXDWORD / 2);
    std::wstring text;
    for (size_t i = 0; i < verdict.size(); ++i)
        text += (i ? L"\r\n" : L"") + StringText(d.strings, verdict[i]);
    SetDlgItemTextW(d.window, kEnvVerdict, text.c_str());
}

bool Command(Dialog& d, int id, int code, LPARAM) {
    if (id == kEnvGeneral || id == kEnvDtp) {
        Refill(d);  // the verdict follows the contents
        return false;
    }
    if (id != kDefaultsButton || code != BN_CLICKED || !d.context)
        return false;
    d.Priv().DocContents = d.context->model.userDefaults.UDDocContents;
    d.Priv().EnvWarningDlg = d.context->model.userDefaults.UDEnvWarningDlg;
    Refill(d);
    Changed(d, SettingChange::kRestore);
    return true;
}

const DialogDescription kEnvironmentDialog = {
    .kind = DialogKind::kModal,
    .templateId = kEnvironmentDialogId,
    .title = kTitleString,
    .topic = kHelpTopic,
    .controls = kControls,
    .newState = NewState,
    .fill = Fill,
    .command = Command,
};

INT_PTR CALLBACK EnvironmentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return FrameMessage(dialog, message, wParam, lParam, kEnvironmentDialog);
}

}  // namespace

INT_PTR RunEnvironmentDialog(HWND owner, SheetContext* c) {
    if (!c || !c->currentRecord)
        return IDCANCEL;
    return RunFrameDialog(owner, kEnvironmentDialog, EnvironmentDlgProc, {.context = c});
}

void SetEnvironmentMeasureForTesting(EnvironmentMeasure measure) {
    g_measure = measure;
}

}  // namespace qelt
