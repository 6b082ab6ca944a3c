/*
 * Checks hand-written COM declarations and the owning wrappers around COM resources. Interface ids
 * are compared with the toolchain's library or tried on the XML engine; the provider's method
 * order is checked by calling raw table slots on a recording object. A second fake object with a
 * visible reference count shows what each smart pointer operation adds or drops. Both fakes live
 * on the stack and never delete themselves.
 */
#include "platform/com_decls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "tests/ticket/xml_test_support.h"

namespace qelt {
namespace {

// The toolchain's uuid library defines some of the XML ids; ours must agree with it.
TEST(ComDeclarations, XmlInterfaceIdsAgreeWithTheToolchainLibrary) {
    // The left side takes the id attached to the declared type, the right side the constant from
    // the library; a mismatch would make QueryInterface ask for the wrong interface.
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMNode), IID_IXMLDOMNode));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMDocument), IID_IXMLDOMDocument));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMNodeList), IID_IXMLDOMNodeList));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMNamedNodeMap), IID_IXMLDOMNamedNodeMap));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMAttribute), IID_IXMLDOMAttribute));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMElement), IID_IXMLDOMElement));
    EXPECT_TRUE(IsEqualIID(__uuidof(IXMLDOMParseError), IID_IXMLDOMParseError));
    EXPECT_TRUE(IsEqualIID(__uuidof(IPrintTicketProvider), IID_IPrintTicketProvider));
    EXPECT_EQ(E_VERSION_NOT_SUPPORTED, static_cast<HRESULT>(0x80040001));
    EXPECT_EQ(PTSHIM_DEFAULT, 0);
}

using XmlEngine = test::ComTest;

// The ids nobody else defines are checked against the engine itself: it answers them.
TEST_F(XmlEngine, AnswersTheDeclaredClassAndInterfaceIds) {
    ComPtr<IXMLDOMDocument2> doc;
    // Creation proves two ids at once: the class must be registered under the first and its object
    // must answer the second.
    ASSERT_EQ(CreateInProc(CLSID_DOMDocument60, __uuidof(IXMLDOMDocument2), &doc), S_OK);
    ComPtr<IXMLDOMDocument> plain;
    EXPECT_EQ(doc.query(__uuidof(IXMLDOMDocument), &plain), S_OK);
    ComPtr<IMXNamespaceManager> manager;
    EXPECT_EQ(CreateInProc(CLSID_MXNamespaceManager60, __uuidof(IMXNamespaceManager), &manager), S_OK);

    // The empty document is replaced by a loaded one, because the selection below needs nodes to
    // query.
    doc = test::LoadXml(L"<a><b/><b/></a>");
    ASSERT_TRUE(doc);
    ComPtr<IXMLDOMNodeList> list;
    UniqueBstr query = AllocBstr(L"/a/b");
    ASSERT_EQ(doc->selectNodes(query.get(), list.put()), S_OK);
    ComPtr<IXMLDOMSelection> selection;
    // The list returned by selectNodes is the object that answers the selection id, so it is
    // queried rather than created.
    EXPECT_EQ(list.query(__uuidof(IXMLDOMSelection), &selection), S_OK);
}

// A provider written against the declaration must land in the slots the print system calls.
class SlotRecorder : public IPrintTicketProvider {
public:
    std::vector<std::string> calls;
    // Returns success without setting the output, so this object must not be handed to code that
    // really queries it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return Note("QueryInterface"); }
    // S_OK is 0, so the count returned here means nothing; the recorder's lifetime is that of the
    // local variable.
    ULONG STDMETHODCALLTYPE AddRef() override { return Note("AddRef"); }
    ULONG STDMETHODCALLTYPE Release() override { return Note("Release"); }
    HRESULT STDMETHODCALLTYPE GetSupportedVersions(HANDLE, INT*[], INT*) override {
        return Note("GetSupportedVersions");
    }
    HRESULT STDMETHODCALLTYPE BindPrinter(HANDLE, INT, PSHIMOPTS, DWORD*, INT*, BSTR**) override {
        return Note("BindPrinter");
    }
    HRESULT STDMETHODCALLTYPE QueryDeviceNamespace(BSTR*) override { return Note("QueryDeviceNamespace"); }
    HRESULT STDMETHODCALLTYPE ConvertPrintTicketToDevMode(IXMLDOMDocument2*, ULONG, PDEVMODEW, ULONG*,
                                                          PDEVMODEW*) override {
        return Note("ConvertPrintTicketToDevMode");
    }
    HRESULT STDMETHODCALLTYPE ConvertDevModeToPrintTicket(ULONG, PDEVMODEW, IXMLDOMDocument2*) override {
        return Note("ConvertDevModeToPrintTicket");
    }
    HRESULT STDMETHODCALLTYPE GetPrintCapabilities(IXMLDOMDocument2*, IXMLDOMDocument2**) override {
        return Note("GetPrintCapabilities");
    }
    HRESULT STDMETHODCALLTYPE ValidatePrintTicket(IXMLDOMDocument2*) override {
        return Note("ValidatePrintTicket");
    }

private:
    // Each override leaves its own name, which lets the test tell which method a slot reached.
    HRESULT Note(const char* name) {
        calls.push_back(name);
        return S_OK;
    }
};

TEST(ComDeclarations, ProviderInterfaceHasTenSlotsInTheDocumentedOrder) {
    SlotRecorder recorder;
    IPrintTicketProvider* provider = &recorder;
    // A COM object begins with the pointer to its method table, so reading the first pointer of
    // the object gives the slots. Slots 0 to 2 belong to IUnknown; the provider's seven methods
    // fill 3 to 9.
    void** table = *reinterpret_cast<void***>(provider);
    using Slot3 = HRESULT(STDMETHODCALLTYPE*)(void*, HANDLE, INT**, INT*);
    using Slot4 = HRESULT(STDMETHODCALLTYPE*)(void*, HANDLE, INT, PSHIMOPTS, DWORD*, INT*, BSTR**);
    using Slot5 = HRESULT(STDMETHODCALLTYPE*)(void*, BSTR*);
    using Slot6 = HRESULT(STDMETHODCALLTYPE*)(void*, IXMLDOMDocument2*, ULONG, PDEVMODEW, ULONG*, PDEVMODEW*);
    using Slot7 = HRESULT(STDMETHODCALLTYPE*)(void*, ULONG, PDEVMODEW, IXMLDOMDocument2*);
    using Slot8 = HRESULT(STDMETHODCALLTYPE*)(void*, IXMLDOMDocument2*, IXMLDOMDocument2**);
    using Slot9 = HRESULT(STDMETHODCALLTYPE*)(void*, IXMLDOMDocument2*);
    // The object goes in explicitly as first argument, as a COM caller in C would pass it. Null
    // arguments are fine because the recorder does not read them.
    reinterpret_cast<Slot3>(table[3])(provider, nullptr, nullptr, nullptr);
    reinterpret_cast<Slot4>(table[4])(provider, nullptr, 1, nullptr, nullptr, nullptr, nullptr);
    reinterpret_cast<Slot5>(table[5])(provider, nullptr);
    reinterpret_cast<Slot6>(table[6])(provider, nullptr, 0, nullptr, nullptr, nullptr);
    reinterpret_cast<Slot7>(table[7])(provider, 0, nullptr, nullptr);
    reinterpret_cast<Slot8>(table[8])(provider, nullptr, nullptr);
    reinterpret_cast<Slot9>(table[9])(provider, nullptr);
    const std::vector<std::string> expected = {
        "GetSupportedVersions",        "BindPrinter",          "QueryDeviceNamespace", "ConvertPrintTicketToDevMode",
        "ConvertDevModeToPrintTicket", "GetPrintCapabilities", "ValidatePrintTicket"};
    // The whole list is compared, so a swapped pair, a method missing from the declaration or a
    // call landing in an IUnknown slot would show.
    EXPECT_EQ(recorder.calls, expected);
}

// Counts references, to watch what ComPtr does with them.
class Counted : public IUnknown {
public:
    // Starts at 1 like a newly created COM object, whose creator holds the first reference.
    LONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // Only IUnknown is answered; a refusal clears the output and leaves the count as it was.
        if (!IsEqualIID(iid, IID_IUnknown)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // The reference is added before the pointer is handed out, as the receiver is going to
        // release it.
        AddRef();
        *out = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Does not delete at 0, so the test can still read the count after the last release.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(ComPtr, OwnsExactlyOneReferenceAcrossMovesAndQueries) {
    // Declared outside the inner block so that it outlives the pointers and its final count can be
    // checked.
    Counted object;
    {
        ComPtr<IUnknown> first(&object);  // adopts the creation reference
        EXPECT_EQ(object.refs, 1);
        // A move passes the reference on: the source becomes empty and the count stays at 1.
        ComPtr<IUnknown> second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(object.refs, 1);
        // Share is for a pointer someone else still owns; it adds a reference of its own, unlike
        // the constructor above.
        ComPtr<IUnknown> shared = ComPtr<IUnknown>::Share(second.get());
        EXPECT_EQ(object.refs, 2);
        ComPtr<IUnknown> queried;
        EXPECT_EQ(second.query(IID_IUnknown, &queried), S_OK);
        EXPECT_EQ(object.refs, 3);
        ComPtr<IUnknown> refused;
        EXPECT_EQ(second.query(IID_IClassFactory, &refused), E_NOINTERFACE);
        EXPECT_FALSE(refused);
        // The count goes from 3 to 2: the old reference of shared is released and that of queried
        // moves over without a new one.
        shared = std::move(queried);  // drops shared's reference, keeps queried's
        EXPECT_EQ(object.refs, 2);
        *shared.put() = nullptr;
        // Asking for the output address released the held reference first; otherwise it would be
        // lost when the null is stored. Only second still holds one.
        EXPECT_EQ(object.refs, 1);
    }
    EXPECT_EQ(object.refs, 0);
    ComPtr<IUnknown> empty;
    ComPtr<IUnknown> out;
    // Querying through an empty pointer is reported as an error and does not reach any object.
    EXPECT_EQ(empty.query(IID_IUnknown, &out), E_POINTER);
}

TEST(ComPtr, BstrCopiesKeepTheirLength) {
    // The explicit count keeps the characters after the NUL; a length taken from the terminator
    // would be 1.
    UniqueBstr b = AllocBstr(L"a\0b", 3);
    ASSERT_TRUE(b);
    EXPECT_EQ(SysStringLen(b.get()), 3u);
    // A null source gives an empty wrapper rather than an empty string.
    EXPECT_FALSE(AllocBstr(nullptr));
    CoTaskMem<INT> block(static_cast<INT*>(CoTaskMemAlloc(sizeof(INT))));
    ASSERT_TRUE(block);
    *block.get() = 1;
}

}  // namespace
}  // namespace qelt
