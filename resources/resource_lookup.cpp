#include "resources/resource_lookup.h"

#include <cwchar>

#include "platform/isolation.h"
#include "resources/language.h"
#include "resources/resource_modules_private.h"

namespace qelt {
namespace {

// More languages of one resource than any module carries; the rest are not looked at.
constexpr int kMaxLanguages = 64;

struct LanguageList {
    int count = 0;
    LANGID ids[kMaxLanguages] = {};
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    auto* list = reinterpret_cast<LanguageList*>(param);
    if (list->count < kMaxLanguages)
        list->ids[list->count++] = language;
    return TRUE;
}

bool IsResourceId(int id) {
    return id > 0 && id <= 0xFFFF;
}

// Entry index (0..15) of a string block. The block is a run of counted strings; a block that
// ends early (a damaged module) has no such entry.
int CopyStringEntry(HMODULE module, HRSRC resource, UINT index, wchar_t* buffer, int chars) {
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* p = static_cast<const WCHAR*>(loaded ? LockResource(loaded) : nullptr);
    DWORD size = SizeofResource(module, resource);
    if (!p)
        return 0;
    const WCHAR* end = p + size / sizeof(WCHAR);
    for (UINT i = 0; i < index; ++i) {
        if (p >= end)
            return 0;
        p += 1 + *p;
    }
    if (p >= end || *p > end - p - 1)
        return 0;
    int length = *p < static_cast<unsigned>(chars - 1) ? *p : chars - 1;
    wmemcpy(buffer, p + 1, length);
    buffer[length] = L'\0';
    return length;
}

// The dialog resource in the wanted language where the module has one that fits, else in any.
HRSRC FindDialogResource(HMODULE module, int id, LANGID wanted, LANGID* language) {
    LANGID chosen = 0;
    if (ChooseResourceLanguage(module, RT_DIALOG, MAKEINTRESOURCEW(id), wanted, &chosen)) {
        if (HRSRC resource = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(id), chosen)) {
            *language = chosen;
            return resource;
        }
    }
    *language = 0;
    return FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
}

// The thread locale for the life of the scope.
class ThreadLocaleScope {
public:
    explicit ThreadLocaleScope(LANGID language) : saved_(GetThreadLocale()) {
        SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
    }
    ~ThreadLocaleScope() { SetThreadLocale(saved_); }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    LCID saved_;
};

// The smallest template header (DLGTEMPLATE); anything shorter is not a template.
constexpr DWORD kMinTemplateSize = 18;

bool TakeTemplate(HMODULE module, HRSRC resource, int id, LANGID language, DialogTemplate* found) {
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, resource);
    if (!data || size < kMinTemplateSize)
        return false;
    found->data = static_cast<const DLGTEMPLATE*>(data);
    found->size = size;
    found->id = id;
    found->language = language;
    return true;
}

}  // namespace

bool ChooseResourceLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID wanted, LANGID* chosen) {
    LanguageList languages;
    EnumResourceLanguagesW(module, type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    bool found = false;
    for (int i = 0; i < languages.count; ++i) {
        LANGID candidate = languages.ids[i];
        if (candidate == wanted) {
            *chosen = candidate;
            return true;
        }
        if (PRIMARYLANGID(candidate) != PRIMARYLANGID(wanted))
            continue;
        // Simplified and traditional Chinese share a primary language; the parity of the
        // sublanguage tells the two scripts apart.
        if (PRIMARYLANGID(wanted) == LANG_CHINESE && found && (SUBLANGID(candidate) & 1) != (SUBLANGID(wanted) & 1))
            continue;
        *chosen = candidate;
        found = true;
    }
    return found;
}

// The user's language picks the block among the module's languages; without a fitting block the
// platform's own string lookup decides.
namespace {
TextLoadObserver g_textObserver = nullptr;
}  // namespace

void SetTextLoadObserverForTesting(TextLoadObserver observer) {
    g_textObserver = observer;
}

int LoadLanguageString(HMODULE module, UINT id, wchar_t* buffer, int chars) {
    if (g_textObserver)
        g_textObserver(id);
    if (!buffer || chars <= 0)
        return 0;
    buffer[0] = L'\0';
    if (!module || id > 0xFFFF)
        return 0;
    LPCWSTR block = MAKEINTRESOURCEW(id / 16 + 1);
    LANGID language = 0;
    if (ChooseResourceLanguage(module, RT_STRING, block, UserLanguage(), &language)) {
        if (HRSRC resource = FindResourceExW(module, RT_STRING, block, language))
            return CopyStringEntry(module, resource, id % 16, buffer, chars);
    }
    int copied = LoadStringW(module, id, buffer, chars);
    if (copied <= 0) {
        buffer[0] = L'\0';
        return 0;
    }
    return copied;
}

std::wstring LoadLanguageText(HMODULE module, UINT id, int chars) {
    if (chars <= 0)
        return std::wstring();
    std::wstring text(static_cast<size_t>(chars) + 1, L'\0');
    const int n = LoadLanguageString(module, id, text.data(), chars + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// A language-tagged module is searched in each of its preferred languages in turn (with that
// language as the thread locale, so the platform's fallback also leans to it); a module with
// dialog id offsets at each of its offsets, in the user's language; any other module in the
// user's language. Where the wanted language is missing, any language of the template will do.
bool FindDialogTemplate(HMODULE module, int dialogId, DialogTemplate* found) {
    if (!module || !found || !IsResourceId(dialogId))
        return false;
    ModuleTableEntry entry;
    LANGID language = 0;
    if (!FindModuleTableEntry(module, &entry)) {
        HRSRC resource = FindDialogResource(module, dialogId, UserLanguage(), &language);
        return TakeTemplate(module, resource, dialogId, language, found);
    }
    for (int i = 0; i < entry.count; ++i) {
        if (entry.kind == ModuleKind::LanguageTagged) {
            LANGID wanted = static_cast<LANGID>(entry.list[i]);
            ThreadLocaleScope locale(wanted);
            HRSRC resource = FindDialogResource(module, dialogId, wanted, &language);
            if (TakeTemplate(module, resource, dialogId, language, found))
                return true;
        } else {
            int id = dialogId + entry.list[i];
            if (!IsResourceId(id))
                continue;
            HRSRC resource = FindDialogResource(module, id, UserLanguage(), &language);
            if (TakeTemplate(module, resource, id, language, found))
                return true;
        }
    }
    return false;
}

INT_PTR DialogFromModule(HMODULE module, int dialogId, HWND owner, DLGPROC proc, LPARAM param) {
    DialogTemplate found;
    if (!FindDialogTemplate(module, dialogId, &found)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return IsolationAwareDialogBoxIndirectParam(module, found.data, owner, proc, param);
}

// Pages of a module with dialog id offsets use the offset of its first language; the property
// sheet then looks the page's template up itself.
int DialogIdForPage(HMODULE module, int dialogId) {
    if (!module || !IsResourceId(dialogId))
        return 0;
    ModuleTableEntry entry;
    int id = dialogId;
    if (FindModuleTableEntry(module, &entry) && entry.kind == ModuleKind::DialogOffsets) {
        if (entry.count == 0)
            return 0;
        id = dialogId + entry.list[0];
    }
    if (!IsResourceId(id) || !FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG))
        return 0;
    return id;
}

}  // namespace qelt
