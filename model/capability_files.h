// The driver's capability, version and colour-matching files: which outside modules and colour
// data belong to a driver, the version text, the colour and gamma settings offered for printing,
// and the colour profiles of each colour-matching mode.
#pragma once

#include <windows.h>

#include <string>

namespace qelt {

class IniFile;

// The first dependent file of the printer's driver whose name ends in "." + extension (three
// letters, any case) and is at least five characters long, as a path in the driver directory;
// empty when there is none.
std::wstring DriverDataFile(HANDLE printer, const wchar_t* extension);

// A key of the driver's section of a capability file ("Capability" maps the driver name to the
// section). "JobInfoDll", "UA_DLL" and "CCMInfoFile" name files of the driver directory and come
// back with that directory prefixed; empty when anything is missing.
std::wstring CapabilityValue(const std::wstring& capabilityFile, const wchar_t* driverName, const wchar_t* key);

// The version text of a version file: unless jobForm, a non-empty "OptionVer" as it stands;
// otherwise the version part of "DriverVer" followed by the tail of "InternalVer" after its second
// hyphen outside quotes (left out when longer than size - 10). At most size - 1 characters.
std::wstring VersionText(const IniFile& versionFile, bool jobForm, size_t size);

// A colour-matching setting of table "Color" or "Gamma": the id at a setting index and its
// display name. The id is remembered for the index (RememberedColourSettingId). False when the
// index has no setting.
struct ColourSetting {
    int id = -1;
    std::wstring name;
};
bool ReadColourSetting(const IniFile& ccmFile, const wchar_t* table, int index, ColourSetting* out);
int RememberedColourSettingId(const wchar_t* table, int index);

// The two profile files ("_NT" and "_NV") of a colour-matching mode 0..5, looked up in the model's
// CustomFile first and DefaultFile second. False for another mode or a misspelled keyword.
bool ColourProfiles(const IniFile& customFile, const IniFile& defaultFile, int mode, std::wstring* nt,
                    std::wstring* nv);
bool ColourProfilesOfDriver(const wchar_t* driverName, int mode, std::wstring* nt, std::wstring* nv);

}  // namespace qelt
