// What the model description needs to know about its surroundings: the driver directory (where
// "QELT.DAT" and the data files are), the folder of the binary cache files, the user's country
// and whether the system is a Japanese one. Each answer can be fixed by a test.
#pragma once

#include <string>

namespace qelt {

// The directory of the driver module's own file (no trailing backslash); the system directory
// when the module path is not available.
std::wstring DriverDirectory();

// The folder of the cache files: the common application-data folder + "\Varnelco\Drv\QELT".
// The folder is not created here.
std::wstring CacheDirectory();

// The country code of the user's default locale (LOCALE_ICOUNTRY).
int UserCountryCode();

// True for the countries whose paper sizes are in inches (1, 2, 51, 52, 54, 56-58, 501-507,
// 591, 593, 595, 598).
bool IsInchCountry(int countryCode);

// True on a Japanese system: the version resource of "USER.EXE" in the system directory carries
// the translation language 1041, code page 932.
bool IsJapaneseSystem();

// Test seams: a non-empty directory or a non-zero country replaces the system's answer; the
// Japanese flag -1 asks the system again. Not for production use.
void SetDriverDirectoryForTesting(const std::wstring& dir);
void SetCacheDirectoryForTesting(const std::wstring& dir);
void SetCountryCodeForTesting(int countryCode);
void SetJapaneseSystemForTesting(int japanese);

}  // namespace qelt
