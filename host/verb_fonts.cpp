// Verb fonts: a printer's font substitution table (which TrueType faces the printer replaces by its
// resident fonts), shown and changed through the driver's table routines in the host's process
// over the printer's installed driver files.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/font_subst_table.h"
#include "host/settings_check.h"
#include "host/verbs.h"
#include "model/model_table.h"
#include "sheets/dialogs/font_values.h"

namespace qelt::host {
namespace {

// The true marks an option that takes a value, unlike the plain flags of the install verb.
constexpr VerbOption kFontOptions[] = {{L"map", true}};

void ShowTable(const FontSubstitutions& s) {
    if (s.entries.empty()) {
        OutLine(L"no substitutions: every TrueType font is downloaded");
        return;
    }
    for (const FontSubstEntry& e : s.entries) {
        // -1, which ApplyMapping sets for "-", stands for a downloaded face. An index past the end
        // of the font list is shown the same way instead of being read.
        const bool mapped = e.printerFont >= 0 && static_cast<size_t>(e.printerFont) < s.fonts.size();
        OutLine(Format(L"%-31ls -> %ls", e.faceName,
                       mapped ? s.fonts[e.printerFont].displayName.c_str() : L"(downloaded)"));
    }
}

// "FACE=FONT": FONT a resident font that may stand in for TrueType faces, or "-" to download FACE.
bool ApplyMapping(FontSubstitutions* s, const std::wstring& text, std::wstring* error) {
    std::wstring face, font;
    // The comma expression stores the message and then returns false. An empty face or font is
    // refused along with a text that does not split.
    if (!SplitAssignment(text, &face, &font) || face.empty() || font.empty())
        return *error = L"--map expects FACE=FONT (or FACE=- to download the face), got \"" + text + L"\"", false;
    // Tested before the font names, so "-" is taken as the download mark and is not looked up.
    if (font == L"-") {
        ChooseTarget(s, face, -1);
        return true;
    }
    for (size_t i = 0; i < s->fonts.size(); ++i) {
        const ResidentFont& f = s->fonts[i];
        // A font without the target flag is passed over even when its name matches, and then ends
        // in the error below. Case is ignored, the first match wins, and its position in the list
        // is what the table keeps.
        if ((f.flags & kResidentFontTarget) && _wcsicmp(f.displayName.c_str(), font.c_str()) == 0) {
            ChooseTarget(s, face, static_cast<int32_t>(i));
            return true;
        }
    }
    return *error = L"the printer has no resident font \"" + font + L"\" that can stand in for TrueType fonts", false;
}

// The order matters: the driver state is attached before the model is asked for, and the resident
// fonts are loaded before the mappings, which look their targets up in that list.
int RunFonts(const ParsedArgs& args) {
    std::vector<std::wstring> maps = args.Values(L"map");
    PrinterLink printer;
    std::wstring error;
    if (!OpenPrinterLink(args.positional[0], false, &printer, &error))
        return Fail(kExitFailed, error);
    if (!AttachDriverState(printer, &error))
        return Fail(kExitFailed, error);
    EnsureModel(printer.driverName.c_str());
    auto model = std::make_unique<ModelEntry>();
    if (!CopyModelEntry(printer.driverName.c_str(), model.get()))
        return Fail(kExitFailed, L"the driver has no model for " + printer.driverName);
    // Without this capability there are no resident fonts to substitute, so the run ends before
    // the table is loaded.
    if (!(model->info.dwCaps & Cap::ResidentFont))
        return Fail(kExitFailed, printer.name + L" has no resident fonts: TrueType fonts are always downloaded");
    FontSubstitutions s;
    InitFontSubstitutions(&s, printer.handle.get(), *model);
    // Zero means success here.
    if (LoadFontSubstitutions(&s) != 0)
        return Fail(kExitFailed, L"the resident fonts of " + printer.name + L" could not be read from its data file");
    // The mappings change the table in memory. A bad one returns before the save, so the good ones
    // given before it are not stored either.
    for (const std::wstring& map : maps) {
        if (!ApplyMapping(&s, map, &error))
            return UsageError(error);
    }
    // Without --map the verb just shows the table and writes nothing.
    if (!maps.empty())
        SaveFontSubstitutions(s);
    ShowTable(s);
    return kExitOk;
}

}  // namespace

// One positional argument is both the least and the most, which is why RunFonts reads
// positional[0] without a test.
const Verb kFontsVerb = {
    L"fonts",
    L"PRINTER [--map FACE=FONT ...]",
    L"Shows the printer's font substitution table: which TrueType faces the printer replaces by its\n"
    L"resident fonts (the model's defaults merged in). --map FACE=FONT maps a face to a resident font\n"
    L"that may stand in for TrueType faces, FACE=- downloads it again; the table is then stored in\n"
    L"the driver's QELT.INI, as OK in the font dialog stores it.\n",
    kFontOptions,
    1,
    1,
    RunFonts};

}  // namespace qelt::host
