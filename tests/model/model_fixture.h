// Driver data for the model tests: a scratch folder made the driver directory and the cache
// folder of the model, filled with the build's sample data or with files a test writes, and
// the process state the model needs (module lock, OS version, the user INI path).
#pragma once

#include <string>

#include "tests/support/scratch_profile.h"

namespace qelt::test {

// The module state a driver process has after attach, for test programs that link the model
// directly: the model table lock, the OS version, this program as the module instance.
void InitModelModuleState();

class DataSet {
   public:
    // An empty data folder; with sampleData the build's sample data files are copied into it.
    explicit DataSet(bool sampleData = true);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const std::wstring& dir() const { return folder_.path(); }
    std::wstring Path(const std::wstring& name) const { return folder_.File(name); }
    std::wstring CachePath(const std::wstring& name) const { return cacheDir_ + L"\\" + name; }
    const std::wstring& cacheDir() const { return cacheDir_; }
    const std::wstring& userIni() const { return userIni_; }

    void Write(const std::wstring& name, const std::string& text) const;
    std::string Read(const std::wstring& name) const;
    // Sets (or with a null value removes) a key of an INI-form file, adding the section and the
    // key when missing.
    void SetKey(const std::wstring& name, const std::string& section, const std::string& key, const char* value) const;

    // Bytes of a file of the cache folder ("" when missing); writes one.
    std::string ReadCache(const std::wstring& name) const;
    void WriteCache(const std::wstring& name, const std::string& bytes) const;

    // Forgets what the process has loaded, as a new process would start.
    static void ForgetLoadedModels();

   private:
    ScratchFolder folder_;
    std::wstring cacheDir_;
    std::wstring userIni_;
};

// Driver names of the sample family.
inline constexpr wchar_t kMono2410[] = L"Varnelco VQ-2410 PCL5e";
inline constexpr wchar_t kColor2620[] = L"Varnelco VQ-2620C PCL5e";
inline constexpr wchar_t kMono4530[] = L"Varnelco VQ-4530 PCL5e";
inline constexpr wchar_t kColor4235[] = L"Varnelco VQ-4235C PCL5e";

}  // namespace qelt::test
