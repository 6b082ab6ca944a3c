// Command-line host: installs the driver into the print spooler and drives it the way the print
// system and applications do (winspool calls, the driver's printer event, its print ticket
// provider). Every verb has --help; errors are one line on standard error with a non-zero exit
// status, 2 for a wrong command line.
#include <windows.h>
#include <objbase.h>

#include <span>

#include "host/cli.h"
#include "host/verbs.h"

namespace qelt::host {
namespace {

const Verb* const kVerbs[] = {&kInstallVerb,  &kPrintersVerb, &kCapsVerb,   &kSettingsVerb, &kPrefsVerb,
                              &kPreviewVerb,  &kPrintVerb,    &kTicketVerb, &kOptionsVerb,  &kWatermarksVerb,
                              &kOverlaysVerb, &kFontsVerb,    &kPpdVerb,    &kPapersVerb,   &kGalleryVerb,
                              &kDemoVerb};

const Verb* FindVerb(std::wstring_view name) {
    for (const Verb* verb : kVerbs) {
        if (name == verb->name)
            return verb;
    }
    return nullptr;
}

std::wstring Usage(const Verb& verb) {
    std::wstring text = L"usage: qelthost ";
    text += verb.name;
    if (*verb.synopsis)
        text += std::wstring(L" ") + verb.synopsis;
    return text;
}

void ShowOverview() {
    OutLine(L"usage: qelthost VERB [ARGUMENTS...]   (qelthost VERB --help for a verb's details)");
    OutLine();
    for (const Verb* verb : kVerbs) {
        std::wstring line = Format(L"  %-9ls %ls", verb->name, verb->synopsis);
        OutLine(line.substr(0, line.find_last_not_of(L' ') + 1));
    }
}

int Run(int argc, wchar_t** argv) {
    if (argc < 2) {
        ShowOverview();
        return UsageError(L"no verb given");
    }
    std::wstring_view name = argv[1];
    if (name == L"--help" || name == L"-h" || name == L"help") {
        const Verb* verb = argc > 2 ? FindVerb(argv[2]) : nullptr;
        if (!verb) {
            ShowOverview();
            return argc > 2 ? UsageError(L"unknown verb \"" + std::wstring(argv[2]) + L"\"") : kExitOk;
        }
        OutLine(Usage(*verb));
        OutLine();
        Out(verb->help);
        return kExitOk;
    }
    const Verb* verb = FindVerb(name);
    if (!verb)
        return UsageError(L"unknown verb \"" + std::wstring(name) + L"\"");
    SetCurrentVerb(verb->name);
    ParsedArgs args;
    std::wstring error;
    if (!ParseArgs(argc, argv, 2, verb->options, &args, &error))
        return UsageError(error);
    if (args.help) {
        OutLine(Usage(*verb));
        OutLine();
        Out(verb->help);
        return kExitOk;
    }
    if (args.positional.size() < verb->minPositional || args.positional.size() > verb->maxPositional)
        return UsageError(std::wstring(args.positional.size() < verb->minPositional ? L"missing" : L"too many") +
                          L" arguments; " + Usage(*verb));
    return verb->run(args);
}

}  // namespace
}  // namespace qelt::host

int wmain(int argc, wchar_t** argv) {
    qelt::host::InitConsole();
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int result = qelt::host::Run(argc, argv);
    std::fflush(stdout);
    if (SUCCEEDED(com))
        CoUninitialize();
    return result;
}
