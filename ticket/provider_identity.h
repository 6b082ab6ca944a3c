// The two identities of the print ticket provider that must be the same wherever they appear: the
// class id the driver's installation data registers, and the private namespace of its tickets
// (the QueryDeviceNamespace answer, BindPrinter's namespace list, the "ns0000" declaration of
// every document). Use these constants; never spell the values out anywhere else.
#pragma once

#include <windows.h>

namespace qelt {

// {87619494-83AC-46E6-B82C-789FC44CEE1F}
inline constexpr CLSID kProviderClassId = {
    0x87619494, 0x83ac, 0x46e6, {0xb8, 0x2c, 0x78, 0x9f, 0xc4, 0x4c, 0xee, 0x1f}};

// The same id as text, in the registry's form, for installation data and registration.
inline constexpr wchar_t kProviderClassIdText[] = L"{87619494-83AC-46E6-B82C-789FC44CEE1F}";

inline constexpr wchar_t kPrivateNamespaceUri[] = L"http://schemas.varnelco.com/print/2008/03/xps";

}  // namespace qelt
