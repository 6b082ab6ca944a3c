/*
 * Turns a printer driver's INF into a list of models with the files each one installs, using
 * SetupAPI to parse it. ReadInfModels follows the names from section to section: [Manufacturer]
 * names a models section, each of its lines an install section, and ReadModel sorts that section's
 * files into roles and dependents. A model whose install section is incomplete fails the whole
 * read. The list is usable only when the result is true; otherwise error holds the reason and the
 * list may keep the models read before it.
 */
#include "host/inf_package.h"

#include <windows.h>
#include <setupapi.h>

#include "platform/unique.h"

namespace qelt {
namespace {

struct InfTraits {
    using Handle = HINF;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { SetupCloseInfFile(h); }
};
using UniqueInf = Unique<InfTraits>;

// The platform decoration of the models sections this host installs.
constexpr wchar_t kDecoration[] = L"NTamd64";

// Field 0 is the key of a line, and values start at 1. The first call asks for the size, which
// counts the closing null: for "a.dll" it is 6, and the text is cut back to 5. A missing field
// gives an empty string, the same as an empty one.
std::wstring Field(INFCONTEXT* line, DWORD index) {
    DWORD needed = 0;
    if (!SetupGetStringFieldW(line, index, nullptr, 0, &needed) || needed == 0)
        return {};
    std::wstring text(needed, L'\0');
    if (!SetupGetStringFieldW(line, index, text.data(), needed, nullptr))
        return {};
    text.resize(needed - 1);
    return text;
}

// The first value of a "Key=value" line of a section; empty when there is none.
std::wstring KeyValue(HINF inf, const std::wstring& section, const wchar_t* key) {
    INFCONTEXT line;
    return SetupFindFirstLineW(inf, section.c_str(), key, &line) ? Field(&line, 1) : std::wstring();
}

// Every file of the sections a CopyFiles line names (fields separated by commas; "@file" names
// one file directly).
std::vector<std::wstring> CopiedFiles(HINF inf, const std::wstring& installSection) {
    // With CopyFiles=@a.dll,Extra the result is a.dll and then the first field of each line of
    // [Extra]. An install section may have several CopyFiles lines, and a file named twice is
    // listed twice; ReadModel drops the repeats.
    std::vector<std::wstring> files;
    INFCONTEXT directive;
    if (!SetupFindFirstLineW(inf, installSection.c_str(), L"CopyFiles", &directive))
        return files;
    do {
        DWORD count = SetupGetFieldCount(&directive);
        for (DWORD i = 1; i <= count; ++i) {
            std::wstring name = Field(&directive, i);
            if (name.empty())
                continue;
            if (name[0] == L'@') {
                files.push_back(name.substr(1));
                continue;
            }
            INFCONTEXT line;
            if (!SetupFindFirstLineW(inf, name.c_str(), nullptr, &line))
                continue;
            do {
                std::wstring file = Field(&line, 1);
                if (!file.empty())
                    files.push_back(file);
            } while (SetupFindNextLine(&line, &line));
        }
    } while (SetupFindNextMatchLineW(&directive, L"CopyFiles", &directive));
    return files;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A printer INF's files: the driver, configuration, data and help files have their roles; every
// other copied file is a dependent file.
bool ReadModel(HINF inf, const std::wstring& displayName, const std::wstring& section, InfModel* model,
               std::wstring* error) {
    DriverPackage& p = model->package;
    p.driverName = displayName;
    p.driverFile = KeyValue(inf, section, L"DriverFile");
    p.configFile = KeyValue(inf, section, L"ConfigFile");
    p.dataFile = KeyValue(inf, section, L"DataFile");
    p.helpFile = KeyValue(inf, section, L"HelpFile");
    // HelpFile may be missing; the other three must stand in the install section itself, as no
    // other section is searched.
    if (p.driverFile.empty() || p.configFile.empty() || p.dataFile.empty()) {
        *error = L"model " + displayName + L": install section [" + section +
                 L"] lacks its DriverFile, ConfigFile or DataFile";
        return false;
    }
    p.dependentFiles.clear();
    for (const std::wstring& file : CopiedFiles(inf, section)) {
        // A.DLL as DriverFile and a.dll in CopyFiles are one file, which must not come back as a
        // dependent.
        bool hasRole = SameName(file, p.driverFile) || SameName(file, p.configFile) || SameName(file, p.dataFile) ||
                       (!p.helpFile.empty() && SameName(file, p.helpFile));
        bool listed = false;
        for (const std::wstring& known : p.dependentFiles)
            listed = listed || SameName(known, file);
        if (!hasRole && !listed)
            p.dependentFiles.push_back(file);
    }
    return true;
}

}  // namespace

bool ReadInfModels(const std::wstring& infPath, std::vector<InfModel>* models, std::wstring* error) {
    models->clear();
    UINT errorLine = 0;
    UniqueInf inf(SetupOpenInfFileW(infPath.c_str(), nullptr, INF_STYLE_WIN4, &errorLine));
    if (!inf) {
        // Read before the message is built, since later calls may overwrite the last error.
        DWORD code = GetLastError();
        *error = L"cannot read the driver package " + infPath + L" (error " + std::to_wstring(code) +
                 (errorLine ? L", line " + std::to_wstring(errorLine) : std::wstring()) + L")";
        return false;
    }
    if (KeyValue(inf.get(), L"Version", L"Class") != L"Printer") {
        *error = infPath + L" is no printer driver package (its [Version] names no Class=Printer)";
        return false;
    }
    INFCONTEXT maker;
    if (SetupFindFirstLineW(inf.get(), L"Manufacturer", nullptr, &maker)) {
        do {
            // "%Maker%=Models,NTamd64": the models section for this platform is "Models.NTamd64";
            // a line without that decoration names no section for it.
            std::wstring base = Field(&maker, 1);
            bool forThisPlatform = false;
            // Field 1 is the base name, so decorations start at 2: in %M%=Models,NTx86,NTamd64 the
            // third field matches. The whole text must be equal, so NTamd64.10.0 does not count.
            for (DWORD i = 2; i <= SetupGetFieldCount(&maker); ++i)
                forThisPlatform = forThisPlatform || SameName(Field(&maker, i), kDecoration);
            if (base.empty() || !forThisPlatform)
                continue;
            std::wstring modelsSection = base + L"." + kDecoration;
            INFCONTEXT line;
            if (!SetupFindFirstLineW(inf.get(), modelsSection.c_str(), nullptr, &line))
                continue;
            do {
                InfModel model;
                // A line "Model A"=INST_A,HW_A has the display name as its key, the install
                // section as field 1 and the hardware ID as field 2, which may be empty.
                model.displayName = Field(&line, 0);
                model.hardwareId = Field(&line, 2);
                std::wstring section = Field(&line, 1);
                if (model.displayName.empty() || section.empty())
                    continue;
                if (!ReadModel(inf.get(), model.displayName, section, &model, error))
                    return false;
                models->push_back(std::move(model));
            } while (SetupFindNextLine(&line, &line));
        } while (SetupFindNextLine(&maker, &maker));
    }
    // Also reached when there is no [Manufacturer] section or none of its lines is for this
    // platform.
    if (models->empty()) {
        *error = infPath + L" names no printer model for " + kDecoration;
        return false;
    }
    return true;
}

}  // namespace qelt
