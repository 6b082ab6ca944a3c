// Verb papers: the user-defined papers every user of the machine shares, listed, added to and
// removed from through the driver's user paper store in its QELT.INI (the same rewrite the
// user paper dialog does on OK).
#include <windows.h>

#include <algorithm>
#include <vector>

#include "host/installed_options.h"
#include "host/verbs.h"
#include "model/user_papers.h"
#include "platform/module_state.h"
#include "sheets/dialogs/length_values.h"
#include "sheets/dialogs/paper_size_values.h"

namespace qelt::host {
namespace {

// Lists, adds and removes the shared user-defined papers. RunPapers reads the list once and hands
// it to the chosen action, which checks its arguments against it. A change is not made in that
// list but described as UserPaperEdits, with the papers to add, the ids to delete and the
// resulting order, and RewriteUserPaperStore applies it to the file. A new paper has no id until
// then, so -1 stands for it in the edits.
constexpr VerbOption kPaperOptions[] = {{L"inch", false}, {L"free", false}};
constexpr size_t kMostNameChars = 12;  // as the user paper dialog's name field

void ShowList(const std::vector<UserPaper>& list) {
    if (list.empty()) {
        OutLine(L"no user-defined papers");
        return;
    }
    // The gaps match the row format below, with 4 columns and a blank for the id, 5 and a blank
    // for the kind.
    OutLine(L"ID   KIND  NAME");
    for (const UserPaper& p : list)
        OutLine(Format(L"%-4d %-5ls %ls", static_cast<int>(p.id), p.freeSize ? L"free" : L"fixed",
                       FormatUserPaperName(p).c_str()));
}

// Keeps the order of the list, since the result serves as the order handed to the rewrite.
std::vector<int> Ids(const std::vector<UserPaper>& list) {
    std::vector<int> ids;
    for (const UserPaper& p : list)
        ids.push_back(p.id);
    return ids;
}

// "WxH" in millimetres (one decimal) or, with --inch, inches (two decimals), as tenths of a
// millimetre.
bool ParseSize(const std::wstring& text, bool inches, int* width, int* length) {
    // The first x in either case splits the text, so a further one ends up in the length part.
    size_t x = text.find_first_of(L"xX");
    if (x == std::wstring::npos)
        return false;
    // In millimetres 100.5x148 gives 1005 and 1480. With nothing after the x, as in 100x, the
    // second part is an empty view, because substr accepts a start equal to the size.
    std::optional<int> w = ReadTypedLength(std::wstring_view(text).substr(0, x), inches, InchRounding::kUserPaper);
    std::optional<int> l = ReadTypedLength(std::wstring_view(text).substr(x + 1), inches, InchRounding::kUserPaper);
    // Both sides must be above zero and at most 32767 tenths, or 3276.7 mm, because they are later
    // stored in 16-bit signed fields. The outputs are written only when both sides pass.
    if (!w || !l || *w <= 0 || *l <= 0 || *w > 0x7FFF || *l > 0x7FFF)
        return false;
    *width = *w;
    *length = *l;
    return true;
}

// Every check comes before the rewrite, so a refused argument leaves the store as it was.
int AddPaper(const std::wstring& ini, const ParsedArgs& args, const std::vector<UserPaper>& list) {
    if (args.positional.size() != 3)
        return UsageError(L"add takes the name and the size WxH");
    if (list.size() >= static_cast<size_t>(kMostListedUserPapers))
        return Fail(kExitFailed, Format(L"the store already holds %d papers", kMostListedUserPapers));
    const std::wstring& name = args.positional[1];
    if (name.size() > kMostNameChars)
        return UsageError(Format(L"a name has at most %u characters", unsigned(kMostNameChars)));
    // The names already in the store, against which the new one is compared. The search after the
    // rewrite relies on the name being unique.
    std::vector<std::wstring> others;
    for (const UserPaper& p : list)
        others.emplace_back(p.name);
    switch (CheckUserPaperName(name, {}, others)) {
        case kNameTaken:
            return UsageError(L"another user-defined paper has the name " + name);
        case kNameHasComma:
            return UsageError(L"a name needs 1 to 12 characters without a comma (the store separates values by commas)");
        default:
            break;
    }
    // Decides how the size is read and which unit is recorded with the paper; width and length are
    // kept in tenths of a millimetre either way.
    const bool inches = args.Has(L"inch");
    UserPaper p = {};
    int width = 0, length = 0;
    if (!ParseSize(args.positional[2], inches, &width, &length))
        return UsageError(inches ? L"the size is WxH in inches, e.g. 4x6 or 8.50x13"
                                 : L"the size is WxH in millimetres, e.g. 100x200 or 100.5x148");
    // A placeholder that links this pending paper with the -1 entry in the order below; both must
    // use the same value.
    p.id = -1;
    // No terminating null is written; the zeroed structure supplies it, and the length was checked
    // against the same constant above.
    name.copy(p.name, kMostNameChars);
    // The narrowing keeps the value, since ParseSize refuses anything above 0x7FFF.
    p.width = static_cast<int16_t>(width);
    p.length = static_cast<int16_t>(length);
    p.freeSize = args.Has(L"free") ? 1 : 0;
    p.unit = inches ? 1 : 0;
    UserPaperEdits edits;
    edits.pending = {p};
    // The existing papers keep their places and the new one goes last: ids 356 and 357 give the
    // order 356, 357, -1.
    edits.order = Ids(list);
    edits.order.push_back(-1);
    if (!RewriteUserPaperStore(ini.c_str(), edits))
        return Fail(kExitFailed, L"the user paper store could not be written to " + ini);
    // The file is read again because the rewrite assigns the id. If the name is not found there,
    // the line shows 0 and the name as typed.
    std::vector<UserPaper> after = ReadUserPaperFile(ini.c_str());
    auto added = std::find_if(after.begin(), after.end(), [&](const UserPaper& e) { return name == e.name; });
    OutLine(Format(L"added %d %ls", added == after.end() ? 0 : int(added->id),
                   added == after.end() ? name.c_str() : FormatUserPaperName(*added).c_str()));
    return kExitOk;
}

int RemovePaper(const std::wstring& ini, const ParsedArgs& args, const std::vector<UserPaper>& list) {
    long id = 0;
    // The count is tested first, so the second argument is read only when it exists.
    if (args.positional.size() != 2 || !ParseBoundedInt(args.positional[1], 1, 0x7FFF, &id))
        return UsageError(L"remove takes the id of a user-defined paper");
    std::vector<int> ids = Ids(list);
    auto it = std::find(ids.begin(), ids.end(), static_cast<int>(id));
    if (it == ids.end())
        return Fail(kExitFailed, Format(L"no user-defined paper has the id %ld", id));
    // The id leaves the order and is also named as deleted, so the two lists agree: removing 357
    // from 356, 357, 358 gives deleted 357 and the order 356, 358.
    ids.erase(it);
    UserPaperEdits edits;
    edits.deleted = {static_cast<int>(id)};
    edits.order = ids;
    if (!RewriteUserPaperStore(ini.c_str(), edits))
        return Fail(kExitFailed, L"the user paper store could not be written to " + ini);
    OutLine(Format(L"removed %ld", id));
    return kExitOk;
}

int RunPapers(const ParsedArgs& args) {
    InitModuleBasics(GetModuleHandleW(nullptr));
    std::wstring ini = UserIniPath();
    if (ini.empty())
        return Fail(kExitFailed, L"the common application-data folder is not available");
    std::vector<UserPaper> list = ReadUserPaperFile(ini.c_str());
    // Without any argument the verb lists the papers.
    const std::wstring action = args.positional.empty() ? L"list" : args.positional[0];
    if (action == L"list") {
        if (args.positional.size() > 1)
            return UsageError(L"list takes no arguments");
        ShowList(list);
        return kExitOk;
    }
    if (action == L"add")
        return AddPaper(ini, args, list);
    if (action == L"remove")
        return RemovePaper(ini, args, list);
    return UsageError(L"unknown action \"" + action + L"\" (list, add or remove)");
}

}  // namespace

// Up to three words are accepted because add takes its own name, the paper's name and the size.
const Verb kPapersVerb = {
    L"papers",
    L"[list | add NAME WxH [--inch] [--free] | remove ID]",
    L"Lists the user-defined papers every user of the machine shares (the driver's QELT.INI), adds\n"
    L"one (a name of 1 to 12 characters without a comma, not taken by another; the size in\n"
    L"millimetres, or inches with --inch; --free makes it a free size) or removes one by its id.\n"
    L"A new paper takes the id after the highest, or once that passed 611 the lowest free from 356.\n",
    kPaperOptions,
    0,
    3,
    RunPapers};

}  // namespace qelt::host
