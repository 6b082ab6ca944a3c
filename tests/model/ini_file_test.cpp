#include "model/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_profile.h"

namespace qelt {
namespace {

// One file with the shapes the platform's parser has opinions about.
const char kTricky[] =
    "Loose=before any section\r\n"
    "[Model]\r\n"
    "Name=Varnelco QL\r\n"
    "  Padded   =   value with blanks   \r\n"
    "Quoted=\"Arial\"\n"
    "Single='x y'\n"
    "HalfQuoted=\"Arial\",\"Courier\",0\n"
    "EmptyQuotes=\"\"\n"
    "OneQuote=\"\n"
    "Empty=\n"
    "NoEquals\n"
    "Twice=first\n"
    "twice=second\n"
    "Equals=a=b\n"
    "Comment=12 ; trailing comment\n"
    "; a comment line=with an equals sign\n"
    "Number=  42  \n"
    "Negative=-17\n"
    "Plus=+5\n"
    "Hex=0x1F\n"
    "Mixed=12abc\n"
    "QuotedNumber=\"77\"\n"
    "Huge=99999999999\n"
    "Long=0123456789012345678901234567890123456789\n"
    "\n"
    "[ Spaced ]\n"
    "Key=spaced section\n"
    "[Broken\n"
    "Key=after a broken header\n"
    "[model]\n"
    "Late=second section of the same name\n"
    "Name=shadowed\n"
    "[Other]\rCR=only carriage returns\rNext=line\r";

struct Case {
    const wchar_t* section;
    const wchar_t* key;
};

const Case kCases[] = {
    {L"Model", L"Name"},         {L"MODEL", L"name"},     {L" Model ", L" Name "},   {L"Model", L"Padded"},
    {L"Model", L"Quoted"},       {L"Model", L"Single"},   {L"Model", L"HalfQuoted"}, {L"Model", L"EmptyQuotes"},
    {L"Model", L"OneQuote"},     {L"Model", L"Empty"},    {L"Model", L"NoEquals"},   {L"Model", L"Twice"},
    {L"Model", L"Equals"},       {L"Model", L"Comment"},  {L"Model", L"Missing"},    {L"Missing", L"Name"},
    {L"Model", L"Number"},       {L"Model", L"Negative"}, {L"Model", L"Plus"},       {L"Model", L"Mixed"},
    {L"Model", L"QuotedNumber"}, {L"Model", L"Huge"},     {L"Model", L"Long"},       {L" Spaced ", L"Key"},
    {L"Spaced", L"Key"},         {L"Model", L"Key"},      {L"Model", L"[Broken"},    {L"Model", L"Late"},
    {L"model", L"Late"},         {L"Other", L"CR"},       {L"Other", L"Next"},       {L"Model", L"Loose"},
};

// The in-memory reader answers like the platform's profile calls, key by key and for every
// capacity from 1 to past the value, for ANSI and UTF-16 files.
TEST(IniFile, AnswersLikeThePlatformProfileCalls) {
    test::ScratchFolder dir;
    std::wstring wide;
    for (const char* p = kTricky; *p; ++p)
        wide += static_cast<wchar_t>(*p);
    ASSERT_TRUE(dir.WriteAnsi(L"ansi.ini", kTricky));
    ASSERT_TRUE(dir.WriteUnicode(L"wide.ini", wide));
    for (const wchar_t* name : {L"ansi.ini", L"wide.ini"}) {
        std::wstring path = dir.File(name);
        IniFile ini;
        ASSERT_TRUE(ini.Load(path.c_str()));
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(name)) << " ["
                                            << testing::PrintToString(std::wstring(c.section)) << "] "
                                            << testing::PrintToString(std::wstring(c.key)));
            // The platform writes one character before the buffer for some quoted values at
            // capacity 1; give it room.
            wchar_t expectedStore[129], got[128];
            wchar_t* expected = expectedStore + 1;
            for (DWORD cap = 1; cap < 50; ++cap) {
                wmemset(expected, 0xDE, 128);
                wmemset(got, 0xDE, 128);
                DWORD n = GetPrivateProfileStringW(c.section, c.key, L"", expected, cap, path.c_str());
                // The platform's copy drops one character too many when a quoted value exactly
                // fills the buffer; our reader keeps it. Compare the other capacities.
                std::wstring_view full = ini.Value(c.section, c.key, 1000);
                std::wstring key = c.key;
                bool quoted =
                    (key == L"Quoted" || key == L"Single" || key == L"QuotedNumber") && cap == full.size() + 1;
                if (quoted)
                    continue;
                DWORD mine = ini.Read(c.section, c.key, got, cap);
                if (mine != n || std::wstring(got) != std::wstring(expected)) {
                    ADD_FAILURE() << "cap " << cap << ": platform " << n << " "
                                  << testing::PrintToString(std::wstring(expected)) << ", reader " << mine << " "
                                  << testing::PrintToString(std::wstring(got));
                    break;
                }
            }
            for (int fallback : {-1, 0, 1234}) {
                EXPECT_EQ(ini.Int(c.section, c.key, fallback),
                          static_cast<int>(GetPrivateProfileIntW(c.section, c.key, fallback, path.c_str())))
                    << "fallback " << fallback;
            }
        }
    }
}

TEST(IniFile, HexIntegersAreNotParsed) {
    // The platform of this test parses "0x1F" as 31, other systems read 0; the driver's own
    // integer keys are decimal, so the reader gives 0 wherever it runs.
    IniFile ini;
    ini.Parse(L"[A]\nHex=0x1F\n");
    EXPECT_EQ(ini.Int(L"A", L"Hex", -1), 0);
}

TEST(IniFile, MissingFileIsEmpty) {
    test::ScratchFolder dir;
    IniFile ini;
    EXPECT_FALSE(ini.Load(dir.File(L"none.ini").c_str()));
    EXPECT_FALSE(ini.loaded());
    EXPECT_TRUE(ini.Value(L"A", L"B").empty());
    EXPECT_EQ(ini.Int(L"A", L"B", 7), 7);
    EXPECT_FALSE(ini.Load(L""));
    EXPECT_FALSE(ini.Load(nullptr));
}

TEST(IniFile, ReadsUtf8WithByteOrderMark) {
    test::ScratchFolder dir;
    ASSERT_TRUE(dir.WriteAnsi(L"utf8.ini", "\xEF\xBB\xBF[Fonts]\nFace=\xE6\x98\x8E\xE6\x9C\x9D\n"));
    IniFile ini;
    ASSERT_TRUE(ini.Load(dir.File(L"utf8.ini").c_str()));
    EXPECT_EQ(ini.Value(L"fonts", L"face"), L"\u660e\u671d");
}

void SetWriteTime(const std::wstring& path, ULONGLONG ageSeconds) {
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG t = ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - ageSeconds * 10000000ull;
    FILETIME old = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
}

// Shared data files are read again whenever what identifies their content changed, and a file
// written a moment ago is never taken from memory.
TEST(IniFile, SharedFilesFollowTheirChanges) {
    test::ScratchFolder dir;
    std::wstring path = dir.File(L"shared.ini");
    ASSERT_TRUE(dir.WriteAnsi(L"shared.ini", "[VERSION]\nVer=1\n"));
    EXPECT_EQ(IniFile::Shared(path)->Int(L"VERSION", L"Ver", 0), 1);
    // Rewritten at once with the same size: still seen.
    ASSERT_TRUE(dir.WriteAnsi(L"shared.ini", "[VERSION]\nVer=2\n"));
    EXPECT_EQ(IniFile::Shared(path)->Int(L"VERSION", L"Ver", 0), 2);
    // An old file is kept in memory: the same object comes back.
    SetWriteTime(path, 3600);
    auto first = IniFile::Shared(path);
    EXPECT_EQ(IniFile::Shared(path), first);
    // A changed size or write time reads it again.
    ASSERT_TRUE(dir.WriteAnsi(L"shared.ini", "[VERSION]\nVer=30\n"));
    SetWriteTime(path, 3600);
    EXPECT_EQ(IniFile::Shared(path)->Int(L"VERSION", L"Ver", 0), 30);
    ASSERT_TRUE(dir.WriteAnsi(L"shared.ini", "[VERSION]\nVer=40\n"));
    SetWriteTime(path, 1800);
    EXPECT_EQ(IniFile::Shared(path)->Int(L"VERSION", L"Ver", 0), 40);
    // A missing file is empty.
    DeleteFileW(path.c_str());
    EXPECT_FALSE(IniFile::Shared(path)->loaded());
    EXPECT_FALSE(IniFile::Shared(L"")->loaded());
    EXPECT_FALSE(IniFile::Shared(dir.path())->loaded());
}

}  // namespace
}  // namespace qelt
