// Verb overlays: the overlay definitions every user of the machine shares, listed, added to and
// removed from through the driver's overlay store in its QELT.INI, with the overlay dialogs' rules.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "host/installed_options.h"
#include "host/verbs.h"
#include "model/overlay_store.h"
#include "sheets/dialogs/overlay_values.h"

namespace qelt::host {
namespace {

// Runs the list, add and remove actions on the shared overlay definitions. RunOverlays reads the
// whole list first, changes that copy in memory and writes the whole list back, so a refused
// command ends before the store is written. NewDefinition turns the arguments of add into a
// checked definition. The checks it calls answer with a dialog message number, zero meaning
// accepted, and Refusal puts that number into words.
constexpr VerbOption kOverlayOptions[] = {{L"forms", true}, {L"pages", true}};
// The position in this table is the value kept in a definition's pages field, so reordering the
// entries would change the meaning of definitions already stored.
constexpr const wchar_t* kSelections[] = {L"all", L"first", L"odd", L"even"};

// A pages value below four indexes the table, so 2 shows as odd; any other value is taken to mean
// that the definition carries its own page list.
std::wstring PagesOf(const OverlayDefinition& d) {
    if (d.pages < std::size(kSelections))
        return kSelections[d.pages];
    return d.customPages;
}

void ShowList(const std::vector<OverlayDefinition>& list) {
    if (list.empty()) {
        OutLine(L"no overlays defined");
        return;
    }
    // The gaps match the row format below: 11 columns and a blank for the id, 13 and a blank for
    // the forms and for the pages.
    OutLine(L"ID          FORMS         PAGES         NAME");
    for (const OverlayDefinition& d : list)
        OutLine(Format(L"%-11lu %-13ls %-13ls %ls", static_cast<unsigned long>(d.id), d.forms, PagesOf(d).c_str(), d.name));
}

// The dialog's refusals, in words for the command line.
std::wstring Refusal(UINT message) {
    switch (message) {
        case kMsgNameEmpty:
            return L"the overlay needs a name";
        case kMsgNameHasBang:
            return L"an overlay name cannot hold \"!\"";
        case kMsgFormsEmpty:
        case kMsgNoFormNumber:
            return L"--forms needs one to three form numbers";
        case kMsgFormsBadCharacter:
            return L"--forms takes digits separated by commas or blanks";
        case kMsgFormTooHigh:
            return L"a form number cannot be higher than 32767";
        case kMsgTooManyForms:
            return L"an overlay uses at most three forms";
        case kMsgPagesBadCharacter:
            return L"--pages takes all, first, odd, even, or a page list such as 1,3-5,9-";
        case kMsgPageTooHigh:
            return L"pages are numbered from 1 to 999";
        case kMsgCustomPagesEmpty:
            return L"the page list is empty";
        default:
            return L"refused";
    }
}

// Fills d and returns true, or sets error and returns false with d left cleared. The caller must
// have made sure that a second positional argument exists. The variable refused holds the first
// nonzero message and later checks are skipped once it is set, so problems are reported in the
// order name, forms, pages.
bool NewDefinition(const ParsedArgs& args, const std::vector<OverlayDefinition>& list, OverlayDefinition* d,
                   std::wstring* error) {
    *d = {};
    const std::wstring& name = args.positional[1];
    std::wstring forms, pages;
    UINT refused = CheckOverlayName(name);
    // The copy into the fixed field further down stops at its limit without reporting it, so an
    // overlong name has to be refused here.
    if (!refused && name.size() > 63)
        return *error = L"an overlay name has at most 63 characters", false;
    const std::wstring* formsGiven = args.Value(L"forms");
    // A missing --forms is passed on as an empty text, so the normalizer judges both cases alike.
    if (!refused)
        refused = NormalizeFormNumbers(formsGiven ? *formsGiven : L"", &forms);
    uint32_t selection = 0;
    // Without --pages the selection stays 0, which is all, and the custom list stays empty.
    if (const std::wstring* p = args.Value(L"pages"); !refused && p) {
        auto named = std::find_if(std::begin(kSelections), std::end(kSelections),
                                  [&](const wchar_t* s) { return _wcsicmp(s, p->c_str()) == 0; });
        if (named != std::end(kSelections)) {
            // The table position becomes the stored value: ODD matches the third entry regardless
            // of case and gives 2.
            selection = static_cast<uint32_t>(named - std::begin(kSelections));
        } else {
            // Whatever is not a keyword is treated as a page list, so a mistyped keyword is also
            // judged by the list's rules. What gets stored is the normalized text, not the typed
            // one.
            selection = kCustomPageSelection;
            refused = NormalizeCustomPages(*p, &pages);
            if (!refused)
                refused = CheckPageSelection(selection, pages);
        }
    }
    if (refused)
        return *error = Refusal(refused), false;
    // The list must not yet contain the new definition, because its id is chosen from those the
    // list leaves free.
    d->id = LowestFreeOverlayId(list);
    // The copy member of wstring writes no terminating null. The definition was zeroed at the
    // start and each copy stops one short of the field's size, so the last element stays zero and
    // ends the text.
    name.copy(d->name, std::size(d->name) - 1);
    forms.copy(d->forms, std::size(d->forms) - 1);
    d->pages = selection;
    pages.copy(d->customPages, std::size(d->customPages) - 1);
    return true;
}

int RunOverlays(const ParsedArgs& args) {
    std::wstring ini = UserIniPath();
    if (ini.empty())
        return Fail(kExitFailed, L"the common application-data folder is not available");
    std::vector<OverlayDefinition> list = ReadOverlayDefinitions(ini.c_str());
    const std::wstring action = args.positional.empty() ? L"list" : args.positional[0];
    if (action == L"list") {
        if (args.positional.size() > 1)
            return UsageError(L"list takes no arguments");
        ShowList(list);
        return kExitOk;
    }
    if (action == L"add") {
        if (args.positional.size() != 2)
            return UsageError(L"add takes the overlay's name");
        // Tested before the arguments are examined, so a full store is reported even when the new
        // definition would be refused as well.
        if (list.size() >= kMaxOverlayDefinitions)
            return Fail(kExitFailed, Format(L"%u overlays are defined already", unsigned(kMaxOverlayDefinitions)));
        OverlayDefinition d;
        std::wstring error;
        if (!NewDefinition(args, list, &d, &error))
            return UsageError(error);
        // The store is written as a whole, so the new definition is appended to everything that
        // was read.
        list.push_back(d);
        if (!WriteOverlayDefinitions(ini.c_str(), list))
            return Fail(kExitFailed, L"the overlay definitions could not be written to " + ini);
        OutLine(Format(L"added overlay %lu", static_cast<unsigned long>(d.id)));
        return kExitOk;
    }
    if (action == L"remove") {
        long id = 0;
        // The count is tested first, so the second argument is read only when it exists. The upper
        // bound keeps the id within a 32-bit long, and the cast to uint32_t below cannot change
        // its value.
        if (args.positional.size() != 2 || !ParseBoundedInt(args.positional[1], 1, 0x7FFFFFFF, &id))
            return UsageError(L"remove takes the id of an overlay");
        auto it = std::find_if(list.begin(), list.end(), [&](const OverlayDefinition& d) { return d.id == uint32_t(id); });
        if (it == list.end())
            return Fail(kExitFailed, L"no overlay has the id " + args.positional[1]);
        list.erase(it);
        if (!WriteOverlayDefinitions(ini.c_str(), list))
            return Fail(kExitFailed, L"the overlay definitions could not be written to " + ini);
        OutLine(L"removed overlay " + args.positional[1]);
        return kExitOk;
    }
    return UsageError(L"unknown action \"" + action + L"\" (list, add or remove)");
}

}  // namespace

// The two numbers fit the words the actions take: none for a plain listing, two for add NAME or
// remove ID. Limits spelled out in the help text are literals and have to follow the constants
// used by the code.
const Verb kOverlaysVerb = {
    L"overlays",
    L"[list | add NAME --forms N[,N[,N]] [--pages all|first|odd|even|LIST] | remove ID]",
    L"Lists the overlays every user of the machine shares (the driver's QELT.INI), defines one (one to\n"
    L"three form numbers 0..32767 of forms stored in the printer; pages default all, or a list such\n"
    L"as 1,3-5,9- kept in its normal form; its id the lowest free one) or removes one by its id, with\n"
    L"the checks of the overlay dialog. At most 32 overlays can be defined.\n",
    kOverlayOptions,
    0,
    2,
    RunOverlays};

}  // namespace qelt::host
