#include "host/printer_description_file.h"

#include <windows.h>

#include <memory>

#include "model/model_folder.h"
#include "platform/unique.h"

namespace qelt {

bool DescribeDriverModel(const std::wstring& dir, const std::wstring& driverName, PrinterDescription* out,
                         std::wstring* error) {
    auto model = std::make_unique<FolderModel>();
    if (!ReadModelFromFolder(dir, driverName.c_str(), model.get())) {
        *error = L"no model description of " + driverName + L" in " + dir;
        return false;
    }
    UniqueModule strings(LoadLibraryExW((dir + L"\\QELTSENU.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    auto names = [&](int id) -> std::wstring {
        wchar_t text[128] = {};
        return strings && LoadStringW(strings.get(), static_cast<UINT>(id), text, ARRAYSIZE(text)) > 0 ? text : L"";
    };
    *out = WritePrinterDescription(model->entry, model->papers, names);
    return true;
}

bool WriteTextFile(const std::wstring& path, const std::string& text) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

std::wstring WritePrinterDescriptionFile(const std::wstring& modelDir, const std::wstring& outDir,
                                         const std::wstring& driverName, std::vector<std::wstring>* notes,
                                         std::wstring* error) {
    PrinterDescription description;
    if (!DescribeDriverModel(modelDir, driverName, &description, error))
        return {};
    const std::wstring path = outDir + L"\\" + PrinterDescriptionFileName(driverName.c_str());
    if (!WriteTextFile(path, description.text)) {
        *error = L"cannot write " + path + L", error " + std::to_wstring(GetLastError());
        return {};
    }
    notes->insert(notes->end(), description.notes.begin(), description.notes.end());
    return path;
}

}  // namespace qelt
