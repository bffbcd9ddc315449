/*
 * Serves host objects to COM clients through early-bound dual interfaces described by a type
 * library loaded from beside the executable. wrap() picks a Served<I> subclass for each host
 * object by its type name or entity kind; its vtable methods forward to the host object's dispatch
 * by member name, converting between BSTR/VARIANT and cad::Variant on the way in and out.
 * IDispatch::Invoke runs through the library's vtable type info, which coerces the arguments and
 * calls those methods, and it logs the argument types of each call per member in g_calls. The
 * application also accepts late-bound "Talvo" names: these read that log, set the answers
 * BusyFilter gives to incoming calls, or pass through to the host. TypedServer loads the library,
 * creates the root, records the root's identity and installs the filter, and its destructor undoes
 * these steps in reverse.
 */
#include "typedserver.h"

#include "testcad_h.h"

#include "cad/com/dispatchserver.h"
#include "cad/com/variantconv.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace wintest {

namespace {

using cad::Argument;
using cad::InvokeKind;
using cad::Variant;

// {5A1D7C20-3B6E-4F1A-9C2D-7E4B8A6F10FF}: asked only in this process, to
// know our own objects again when a client hands one back.
const IID IID_Served = {0x5a1d7c20, 0x3b6e, 0x4f1a, {0x9c, 0x2d, 0x7e, 0x4b, 0x8a, 0x6f, 0x10, 0xff}};

// Control members get ids far from the library's.
constexpr DISPID kControlBase = 0x7f000000;

// Set by the TypedServer constructor and released by its destructor; every Served method and
// vtableInfo read it, so no served object may be called before that constructor has loaded it.
ITypeLib *g_library = nullptr;
// Control names in the order they were first asked for. A name's index plus kControlBase is its
// DISPID, so entries are only ever appended, which keeps ids already handed out valid. For
// example, the first new name gets 0x7f000000 and the next gets 0x7f000001.
std::vector<std::u16string> g_controlNames;
// Each entry describes one call's argument types, with " -> 0x........" appended when the call
// failed. talvocalls reads this log and talvoreset clears it.
std::map<std::u16string, std::vector<std::u16string>> g_calls;  // by lower-case member name

// The settings BusyFilter answers from. talvobusy sets them and talvoreset puts back these
// defaults.
struct Busy {
    // What HandleInComingCall returns for a call it counts as rejected.
    DWORD answer = SERVERCALL_ISHANDLED;
    // Goes down by one for each rejected call, and rejecting stops at 0. A negative value never
    // counts down, so calls are rejected until talvobusy or talvoreset changes it.
    int remaining = 0;  // -1: until told otherwise
    // The number of calls answered with `answer` since the last talvobusy or talvoreset.
    int rejections = 0;
} g_busy;
// The root application's IUnknown identity, compared only by pointer value. No reference is held
// on it.
IUnknown *g_rootIdentity = nullptr;

// Lets member names compare without regard to case.
std::u16string lower(std::u16string s)
{
    // Only ASCII A–Z change; every other code unit is kept as it is.
    for (auto &c : s)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    return s;
}

// Widens each byte to one char16_t, which gives the right text only for ASCII. Every caller here
// passes ASCII: type names, decimal digits or hex digits.
std::u16string text(const char *s)
{
    return std::u16string(s, s + std::char_traits<char>::length(s));
}

// Builds the log's type names, e.g. VT_BYREF|VT_I4. Flag bits come first, then the base type. A
// base type missing from the table is given by number, so VT_DATE (7) becomes "VT_7".
std::u16string vtName(VARTYPE vt)
{
    static const std::map<VARTYPE, const char *> names
        = {{VT_EMPTY, "VT_EMPTY"}, {VT_NULL, "VT_NULL"}, {VT_I2, "VT_I2"},           {VT_I4, "VT_I4"},
           {VT_R4, "VT_R4"},       {VT_R8, "VT_R8"},     {VT_BSTR, "VT_BSTR"},       {VT_DISPATCH, "VT_DISPATCH"},
           {VT_ERROR, "VT_ERROR"}, {VT_BOOL, "VT_BOOL"}, {VT_VARIANT, "VT_VARIANT"}, {VT_UNKNOWN, "VT_UNKNOWN"},
           {VT_I8, "VT_I8"},       {VT_INT, "VT_INT"}};
    std::u16string out;
    if (vt & VT_BYREF)
        out += u"VT_BYREF|";
    if (vt & VT_ARRAY)
        out += u"VT_ARRAY|";
    // Masking off the flag bits lets VT_ARRAY|VT_VARIANT be found under VT_VARIANT.
    auto it = names.find(VARTYPE(vt & VT_TYPEMASK));
    if (it != names.end())
        return out + text(it->second);
    return out + u"VT_" + text(std::to_string(vt & VT_TYPEMASK).c_str());
}

// For a variant held by reference, also names what it points at, recursively, e.g.
// "VT_BYREF|VT_VARIANT (VT_I4)".
std::u16string describe(const VARIANT &v)
{
    std::u16string out = vtName(v.vt);
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        out += u" (" + describe(*v.pvarVal) + u")";
    return out;
}

// The arguments in call order; a put's value last.
std::u16string describe(const DISPPARAMS *p)
{
    std::u16string out;
    // With no parameters the description is empty.
    if (!p)
        return out;
    // rgvarg holds the named arguments first and the positional ones in reverse. With cArgs 3 and
    // cNamedArgs 1 (a put with two indices), the order is rgvarg[2], rgvarg[1], then the named
    // rgvarg[0], which is the call order with the put value last.
    std::vector<const VARIANT *> order;
    for (UINT i = p->cArgs; i > p->cNamedArgs; --i)
        order.push_back(&p->rgvarg[i - 1]);
    for (UINT i = 0; i < p->cNamedArgs; ++i)
        order.push_back(&p->rgvarg[i]);
    for (const VARIANT *v : order)
        out += (out.empty() ? u"" : u", ") + describe(*v);
    return out;
}

std::u16string hex(HRESULT hr)
{
    // Always exactly eight upper-case hex digits, e.g. E_FAIL gives "0x80004005".
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(hr));
    return text(buf);
}

BSTR bstr(std::u16string_view s)
{
    // Length-counted, so embedded nulls survive. The caller owns the BSTR it gets back.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(s.data()), UINT(s.size()));
}

std::u16string fromBstr(BSTR b)
{
    // A null BSTR counts as an empty string. SysStringLen keeps embedded nulls.
    return b ? std::u16string(reinterpret_cast<const char16_t *>(b), SysStringLen(b)) : std::u16string();
}

// The error text travels as the thread's error info; ITypeInfo::Invoke
// turns it into the caller's EXCEPINFO.
HRESULT raise(const std::u16string &message)
{
    // Returns E_FAIL even when no error object could be made; the caller then gets the code
    // without any text.
    ICreateErrorInfo *create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        // Copied because SetDescription takes a non-const pointer.
        std::u16string m = message;
        create->SetDescription(reinterpret_cast<LPOLESTR>(m.data()));
        std::u16string source = u"TalvoTestCad";
        create->SetSource(reinterpret_cast<LPOLESTR>(source.data()));
        IErrorInfo *info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void **>(&info)))) {
            // SetErrorInfo takes its own reference, so ours is dropped next.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return E_FAIL;
}

// The vtable half of a dual interface: what ITypeInfo::Invoke calls
// through. (The library's entry for the IID is the dispatch half, which
// IDispatch::GetTypeInfo hands to clients.) Kept for the server's life.
ITypeInfo *vtableInfo(REFIID iid)
{
    // Cached by the GUID's string form. A failed lookup of the vtable half is stored as null, so
    // it is not tried again.
    static std::map<std::u16string, ITypeInfo *> infos;
    wchar_t key[40] = {};
    StringFromGUID2(iid, key, 40);
    std::u16string k(reinterpret_cast<const char16_t *>(key));
    if (auto it = infos.find(k); it != infos.end())
        return it->second;
    ITypeInfo *dispatch = nullptr, *vtable = nullptr;
    HREFTYPE ref = 0;
    if (FAILED(g_library->GetTypeInfoOfGuid(iid, &dispatch)))
        return nullptr;
    // Index -1 asks a dual dispinterface for its paired vtable interface. If there is none, null
    // is cached and Invoke answers E_UNEXPECTED.
    if (FAILED(dispatch->GetRefTypeOfImplType(UINT(-1), &ref)) || FAILED(dispatch->GetRefTypeInfo(ref, &vtable)))
        vtable = nullptr;
    dispatch->Release();
    infos[k] = vtable;
    return vtable;
}

// wrap and toTyped call each other, and store needs both before they are defined.
IDispatch *wrap(const cad::Object &o);
void toTyped(const Variant &v, VARIANT *out);

// What every served object has: the host object behind it and its count.
class ServedBase {
public:
    // A non-template base, so arg() can recover the host object behind any served object through
    // IID_Served without knowing its interface.
    explicit ServedBase(cad::Object target) : m_target(std::move(target)) {}
    virtual ~ServedBase() = default;
    // Lets the reference added by the IID_Served query be dropped without knowing the object's COM
    // type.
    virtual ULONG release() = 0;
    const cad::Object &target() const { return m_target; }

protected:
    // Runs a call on the host object, turning its errors into error info.
    template <class F>
    HRESULT guarded(F &&f)
    {
        // The text of a cad::Error, or the UTF-8 what() of a std::exception, becomes error info
        // with E_FAIL. Other exceptions are not caught here.
        try {
            f();
            return S_OK;
        } catch (const cad::Error &e) {
            return raise(e.text());
        } catch (const std::exception &e) {
            return raise(cad::fromUtf8(e.what()));
        }
    }

    Variant invoke(const char16_t *member, InvokeKind kind, std::vector<Argument> args = {})
    {
        // A late-bound call on the host object by member name. Failures throw, which guarded turns
        // into error info.
        return m_target.dispatch()->invoke(member, kind, args);
    }

    // These overloads are picked by the out-pointer type of each vtable method.
    static void store(const Variant &v, BSTR *out) { *out = bstr(v.toString()); }
    static void store(const Variant &v, LONG *out) { *out = v.toInt(); }
    static void store(const Variant &v, LONGLONG *out) { *out = v.toInt64(); }
    static void store(const Variant &v, double *out) { *out = v.toDouble(); }
    static void store(const Variant &v, VARIANT_BOOL *out) { *out = v.toBool() ? VARIANT_TRUE : VARIANT_FALSE; }
    static void store(const Variant &v, VARIANT *out) { toTyped(v, out); }
    // Each call wraps the object anew, so the same host object returned twice gives two distinct
    // COM objects. A null object gives a null pointer.
    static void store(const Variant &v, IDispatch **out)
    {
        cad::Object o = v.toObject();
        *out = o ? wrap(o) : nullptr;
    }

    template <class T>
    HRESULT get(const char16_t *member, T *out)
    {
        // Checked before the host is called, so a null out pointer never reaches the host.
        if (!out)
            return E_POINTER;
        return guarded([&] { store(invoke(member, InvokeKind::Get), out); });
    }
    HRESULT put(const char16_t *member, Variant value)
    {
        return guarded([&] { invoke(member, InvokeKind::Put, {Argument{std::move(value)}}); });
    }
    HRESULT call(const char16_t *member, std::vector<Argument> args = {})
    {
        return guarded([&] { invoke(member, InvokeKind::Call, std::move(args)); });
    }
    template <class T>
    HRESULT callFor(const char16_t *member, std::vector<Argument> args, T *out)
    {
        // Same check as get, for calls that return a value.
        if (!out)
            return E_POINTER;
        return guarded([&] { store(invoke(member, InvokeKind::Call, std::move(args)), out); });
    }

    static Argument arg(BSTR b) { return Argument{Variant(fromBstr(b))}; }
    static Argument arg(LONG i) { return Argument{Variant(int(i))}; }
    static Argument arg(LONGLONG i) { return Argument{Variant(std::int64_t(i))}; }
    static Argument arg(double d) { return Argument{Variant(d)}; }
    // Any value other than VARIANT_FALSE counts as true.
    static Argument arg(VARIANT_BOOL b) { return Argument{Variant(b != VARIANT_FALSE)}; }
    static Argument arg(const VARIANT &v);

private:
    cad::Object m_target;
};

// A served object of interface I; IDispatch through the library's type
// information for I.
template <class I, class Base = IDispatch>
class Served : public I, public ServedBase {
public:
    // The new object starts with one reference, owned by its creator.
    explicit Served(cad::Object target) : ServedBase(std::move(target)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override
    {
        if (!out)
            return E_POINTER;
        // Answered only within this process. It hands out the ServedBase part, with a reference
        // that the asker must drop through release().
        if (IsEqualIID(riid, IID_Served)) {
            AddRef();
            *out = static_cast<ServedBase *>(this);
            return S_OK;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, __uuidof(I))
            || IsEqualIID(riid, __uuidof(Base))) {
            AddRef();
            *out = static_cast<I *>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is atomic, although calls arrive on the apartment's one thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = --m_refs;
        // Deletes at zero. wrap() hands out new objects without an AddRef, relying on the starting
        // count of 1.
        if (n == 0)
            delete this;
        return n;
    }
    ULONG release() override { return Release(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    // Gives the dispatch half of the library's entry for I.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo **info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return g_library->GetTypeInfoOfGuid(__uuidof(I), info);
    }
    // Names are looked up in the library first. Only a single unknown name falls back to
    // controlId, so names asked for together with named arguments never reach it.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        ITypeInfo *info = nullptr;
        HRESULT hr = g_library->GetTypeInfoOfGuid(__uuidof(I), &info);
        if (FAILED(hr))
            return hr;
        hr = info->GetIDsOfNames(names, count, ids);
        info->Release();
        if (hr == DISP_E_UNKNOWNNAME && count == 1)
            hr = controlId(std::u16string(reinterpret_cast<const char16_t *>(names[0])), ids);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                                     EXCEPINFO *excepInfo, UINT *argError) override
    {
        // Control ids never go through the type info.
        if (id >= kControlBase)
            return control(id, params, result, excepInfo);
        ITypeInfo *info = vtableInfo(__uuidof(I));
        if (!info)
            return E_UNEXPECTED;
        BSTR name = nullptr;
        UINT found = 0;
        // The name is read only for the log. If the id is unknown, name stays null and the call is
        // logged under an empty key.
        info->GetNames(id, &name, 1, &found);
        const std::u16string member = fromBstr(name);
        SysFreeString(name);
        // Described before Invoke, because the call can change by-reference arguments; the log
        // shows what arrived.
        const std::u16string types = describe(params);
        // Coerces the arguments to the declared types and calls the matching vtable method on this
        // object. Error info set by raise() comes back in excepInfo.
        HRESULT hr = info->Invoke(static_cast<I *>(this), id, flags, params, result, excepInfo, argError);
        g_calls[lower(member)].push_back(FAILED(hr) ? types + u" -> " + hex(hr) : types);
        return hr;
    }

protected:
    // Other objects have no control members, so an unknown name stays unknown.
    virtual HRESULT controlId(const std::u16string &, DISPID *) { return DISP_E_UNKNOWNNAME; }
    // Only reached for ids of kControlBase or above on objects that never gave such ids.
    virtual HRESULT control(DISPID, DISPPARAMS *, VARIANT *, EXCEPINFO *) { return DISP_E_MEMBERNOTFOUND; }

private:
    std::atomic<ULONG> m_refs{1};
};

// Follows chains of by-reference variants to the value underneath.
Argument ServedBase::arg(const VARIANT &in)
{
    const VARIANT *v = &in;
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    // If the dispatch is one of this process's served objects, the host object itself is passed
    // on, not a COM proxy. The reference the query added is dropped at once.
    if ((v->vt & ~VT_BYREF) == VT_DISPATCH) {
        // For a by-reference dispatch, a null ppdispVal counts as no object.
        IDispatch *d = (v->vt & VT_BYREF) ? (v->ppdispVal ? *v->ppdispVal : nullptr) : v->pdispVal;
        ServedBase *own = nullptr;
        if (d && SUCCEEDED(d->QueryInterface(IID_Served, reinterpret_cast<void **>(&own))) && own) {
            cad::Object target = own->target();
            own->release();
            return Argument{Variant(target)};
        }
    }
    // Everything else goes through the library's ordinary conversion.
    return Argument{cad::com::fromVariant(*v)};
}

// --- The objects -------------------------------------------------------------------

class Application final : public Served<ICadApplication> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_HWND(LONGLONG *out) override { return get(u"HWND", out); }
    HRESULT STDMETHODCALLTYPE get_ActiveDocument(IDispatch **out) override { return get(u"ActiveDocument", out); }
    HRESULT STDMETHODCALLTYPE get_Documents(IDispatch **out) override { return get(u"Documents", out); }
    HRESULT STDMETHODCALLTYPE ZoomCenter(VARIANT centre, double magnify) override
    {
        return call(u"ZoomCenter", {arg(centre), arg(magnify)});
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL *out) override { return get(u"Visible", out); }

protected:
    // Accepts only names starting with "talvo", in any case. Every such name gets an id, whether
    // or not the host knows it; a name the host lacks fails only when it is called.
    HRESULT controlId(const std::u16string &name, DISPID *id) override
    {
        if (lower(name).rfind(u"talvo", 0) != 0)
            return DISP_E_UNKNOWNNAME;
        for (std::size_t i = 0; i < g_controlNames.size(); ++i)
            if (lower(g_controlNames[i]) == lower(name)) {
                *id = kControlBase + DISPID(i);
                return S_OK;
            }
        // Kept as first spelled; controlCall lower-cases it again.
        g_controlNames.push_back(name);
        *id = kControlBase + DISPID(g_controlNames.size() - 1);
        return S_OK;
    }

    // The steering members: late-bound, taking what they are given.
    HRESULT control(DISPID id, DISPPARAMS *params, VARIANT *result, EXCEPINFO *excepInfo) override
    {
        // The id indexes g_controlNames, as handed out by controlId.
        const std::u16string name = g_controlNames.at(std::size_t(id - kControlBase));
        std::vector<Argument> args;
        // Reads rgvarg backwards to get call order, and converts each argument with arg(). Named
        // arguments are not told apart.
        if (params)
            for (UINT i = params->cArgs; i > 0; --i)
                args.push_back(arg(params->rgvarg[i - 1]));
        // Only cad::Error becomes DISP_E_EXCEPTION with a description. result is filled only when
        // the caller supplied one.
        try {
            Variant r = controlCall(lower(name), args);
            if (result)
                toTyped(r, result);
            return S_OK;
        } catch (const cad::Error &e) {
            if (excepInfo) {
                *excepInfo = EXCEPINFO{};
                excepInfo->bstrDescription = bstr(e.text());
                excepInfo->scode = E_FAIL;
            }
            return DISP_E_EXCEPTION;
        }
    }

private:
    Variant controlCall(const std::u16string &name, std::vector<Argument> &args)
    {
        // Throws cad::Error when an argument is missing, which control() reports as
        // DISP_E_EXCEPTION.
        auto value = [&](std::size_t i) -> const Variant & {
            if (i >= args.size())
                throw cad::Error(u"引数の数が不正です");
            return args[i].value;
        };
        // talvocalls(member) returns the logged calls of that member, looked up in lower case. A
        // member never called gives an empty array, because operator[] adds an empty entry.
        if (name == u"talvocalls") {
            cad::VariantArray out;
            for (const auto &c : g_calls[lower(value(0).toString())])
                out.emplace_back(c);
            return Variant(std::move(out));
        }
        // talvobusy(answer, count) resets the rejection count. For example,
        // (SERVERCALL_RETRYLATER, 2) rejects the next two IDispatch calls on objects other than
        // the application, and a count of -1 rejects until changed.
        if (name == u"talvobusy") {
            g_busy.answer = DWORD(value(0).toInt());
            g_busy.remaining = value(1).toInt();
            g_busy.rejections = 0;
            return {};
        }
        if (name == u"talvorejections")
            return Variant(g_busy.rejections);
        // talvoreset clears the log and the busy state here, then falls through so the host also
        // resets.
        if (name == u"talvoreset") {
            g_calls.clear();
            g_busy = Busy{};
        }
        // All other names are passed to the host lower-cased, with the converted arguments.
        return invoke(name.c_str(), InvokeKind::Call, std::move(args));
    }
};

class Documents final : public Served<ICadDocuments> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        // The index is converted as given, so a number or a name goes through.
        return callFor(u"Item", {arg(index)}, out);
    }
    HRESULT STDMETHODCALLTYPE Open(BSTR name, VARIANT readOnly, VARIANT password, IDispatch **out) override
    {
        return callFor(u"Open", {arg(name), arg(readOnly), arg(password)}, out);
    }
    HRESULT STDMETHODCALLTYPE Add(VARIANT templateName, IDispatch **out) override
    {
        return callFor(u"Add", {arg(templateName)}, out);
    }
};

class Document final : public Served<ICadDocument> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_HWND(LONGLONG *out) override { return get(u"HWND", out); }
    HRESULT STDMETHODCALLTYPE get_SelectionSets(IDispatch **out) override { return get(u"SelectionSets", out); }
    HRESULT STDMETHODCALLTYPE get_Layers(IDispatch **out) override { return get(u"Layers", out); }
    HRESULT STDMETHODCALLTYPE get_Blocks(IDispatch **out) override { return get(u"Blocks", out); }
    HRESULT STDMETHODCALLTYPE get_Utility(IDispatch **out) override { return get(u"Utility", out); }
    HRESULT STDMETHODCALLTYPE get_ModelSpace(IDispatch **out) override { return get(u"ModelSpace", out); }
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch **out) override { return get(u"Application", out); }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR *out) override { return get(u"FullName", out); }
    HRESULT STDMETHODCALLTYPE HandleToObject(BSTR handle, IDispatch **out) override
    {
        return callFor(u"HandleToObject", {arg(handle)}, out);
    }
    HRESULT STDMETHODCALLTYPE ObjectIdToObject(LONGLONG id, IDispatch **out) override
    {
        return callFor(u"ObjectIdToObject", {arg(id)}, out);
    }
    HRESULT STDMETHODCALLTYPE StartUndoMark() override { return call(u"StartUndoMark"); }
    HRESULT STDMETHODCALLTYPE EndUndoMark() override { return call(u"EndUndoMark"); }
    HRESULT STDMETHODCALLTYPE Regen(LONG which) override { return call(u"Regen", {arg(which)}); }
    HRESULT STDMETHODCALLTYPE GetVariable(BSTR name, VARIANT *out) override
    {
        return callFor(u"GetVariable", {arg(name)}, out);
    }
    HRESULT STDMETHODCALLTYPE get_Active(VARIANT_BOOL *out) override { return get(u"Active", out); }
    HRESULT STDMETHODCALLTYPE Activate() override { return call(u"Activate"); }
};

class Utility final : public Served<ICadUtility> {
public:
    using Served::Served;
    // The four out parameters are sent to the host as empty by-reference arguments, and the prompt
    // goes last.
    HRESULT STDMETHODCALLTYPE GetSubEntity(IDispatch **object, VARIANT *point, VARIANT *matrix, VARIANT *context,
                                           VARIANT prompt) override
    {
        // Checked before the host runs, so the host's answers are never lost for lack of a place
        // to write them.
        if (!object || !point || !matrix || !context)
            return E_POINTER;
        return guarded([&] {
            std::vector<Argument> args{Argument{Variant(), true}, Argument{Variant(), true}, Argument{Variant(), true},
                                       Argument{Variant(), true}, arg(prompt)};
            // Calls the dispatch directly because invoke() takes its vector by value, so the
            // values the host writes back would be lost.
            target().dispatch()->invoke(u"GetSubEntity", InvokeKind::Call, args);  // fills args
            // Each filled argument is converted the way a returned value would be.
            store(args[0].value, object);
            toTyped(args[1].value, point);
            toTyped(args[2].value, matrix);
            toTyped(args[3].value, context);
        });
    }
};

class SelectionSets final : public Served<ICadSelectionSets> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        return callFor(u"Item", {arg(index)}, out);
    }
    HRESULT STDMETHODCALLTYPE Add(BSTR name, IDispatch **out) override { return callFor(u"Add", {arg(name)}, out); }
};

class SelectionSet final : public Served<ICadSelectionSet> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        return callFor(u"Item", {arg(index)}, out);
    }
    HRESULT STDMETHODCALLTYPE Clear() override { return call(u"Clear"); }
    HRESULT STDMETHODCALLTYPE Delete() override { return call(u"Delete"); }
    HRESULT STDMETHODCALLTYPE SelectOnScreen(VARIANT types, VARIANT data) override
    {
        return call(u"SelectOnScreen", {arg(types), arg(data)});
    }
    HRESULT STDMETHODCALLTYPE Select(LONG mode, VARIANT p1, VARIANT p2, VARIANT types, VARIANT data) override
    {
        return call(u"Select", {arg(mode), arg(p1), arg(p2), arg(types), arg(data)});
    }
    HRESULT STDMETHODCALLTYPE AddItems(VARIANT items) override { return call(u"AddItems", {arg(items)}); }
};

class Layers final : public Served<ICadLayers> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        return callFor(u"Item", {arg(index)}, out);
    }
};

class Layer final : public Served<ICadLayer> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_Lock(VARIANT_BOOL *out) override { return get(u"Lock", out); }
    // VARIANT_BOOL is narrowed to a plain bool for the host.
    HRESULT STDMETHODCALLTYPE put_Lock(VARIANT_BOOL v) override { return put(u"Lock", Variant(v != VARIANT_FALSE)); }
    HRESULT STDMETHODCALLTYPE get_Handle(BSTR *out) override { return get(u"Handle", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectID(LONGLONG *out) override { return get(u"ObjectId", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR *out) override { return get(u"ObjectName", out); }
};

class Blocks final : public Served<ICadBlocks> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        return callFor(u"Item", {arg(index)}, out);
    }
};

class Block final : public Served<ICadBlock> {
public:
    using Served::Served;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_Count(LONG *out) override { return get(u"Count", out); }
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch **out) override
    {
        return callFor(u"Item", {arg(index)}, out);
    }
    HRESULT STDMETHODCALLTYPE get_Handle(BSTR *out) override { return get(u"Handle", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectID(LONGLONG *out) override { return get(u"ObjectId", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR *out) override { return get(u"ObjectName", out); }
    HRESULT STDMETHODCALLTYPE get_IsLayout(VARIANT_BOOL *out) override { return get(u"IsLayout", out); }
};

// The members every entity interface starts with.
template <class I>
class Entity : public Served<I, ICadEntity> {
public:
    using Served<I, ICadEntity>::Served;
    // this-> is needed because the base class depends on I.
    HRESULT STDMETHODCALLTYPE get_Layer(BSTR *out) override { return this->get(u"Layer", out); }
    HRESULT STDMETHODCALLTYPE put_Layer(BSTR v) override { return this->put(u"Layer", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_Handle(BSTR *out) override { return this->get(u"Handle", out); }
    HRESULT STDMETHODCALLTYPE get_EntityName(BSTR *out) override { return this->get(u"EntityName", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectName(BSTR *out) override { return this->get(u"ObjectName", out); }
    HRESULT STDMETHODCALLTYPE get_ObjectID(LONGLONG *out) override { return this->get(u"ObjectId", out); }
    HRESULT STDMETHODCALLTYPE get_OwnerID(LONGLONG *out) override { return this->get(u"OwnerId", out); }
    HRESULT STDMETHODCALLTYPE Copy(IDispatch **out) override { return this->callFor(u"Copy", {}, out); }
    HRESULT STDMETHODCALLTYPE Update() override { return this->call(u"Update"); }
    HRESULT STDMETHODCALLTYPE Delete() override { return this->call(u"Delete"); }
};

// Serves any entity kind without its own class, with only the common entity members.
class OtherEntity final : public Entity<ICadEntity> {
public:
    using Entity::Entity;
};

class Text final : public Entity<ICadText> {
public:
    using Entity::Entity;
    // No this-> here: Entity<ICadText> is a concrete base.
    HRESULT STDMETHODCALLTYPE get_TextString(BSTR *out) override { return get(u"TextString", out); }
    HRESULT STDMETHODCALLTYPE put_TextString(BSTR v) override { return put(u"TextString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_InsertionPoint(VARIANT *out) override { return get(u"InsertionPoint", out); }
    // Going through arg() unwraps by-reference values and converts arrays.
    HRESULT STDMETHODCALLTYPE put_InsertionPoint(VARIANT v) override { return put(u"InsertionPoint", arg(v).value); }
    HRESULT STDMETHODCALLTYPE get_TextAlignmentPoint(VARIANT *out) override { return get(u"TextAlignmentPoint", out); }
    HRESULT STDMETHODCALLTYPE put_TextAlignmentPoint(VARIANT v) override
    {
        return put(u"TextAlignmentPoint", arg(v).value);
    }
    HRESULT STDMETHODCALLTYPE get_Alignment(LONG *out) override { return get(u"Alignment", out); }
    HRESULT STDMETHODCALLTYPE put_Alignment(LONG v) override { return put(u"Alignment", Variant(int(v))); }
    HRESULT STDMETHODCALLTYPE get_Height(double *out) override { return get(u"Height", out); }
    HRESULT STDMETHODCALLTYPE put_Height(double v) override { return put(u"Height", Variant(v)); }
    HRESULT STDMETHODCALLTYPE get_Rotation(double *out) override { return get(u"Rotation", out); }
    HRESULT STDMETHODCALLTYPE put_Rotation(double v) override { return put(u"Rotation", Variant(v)); }
};

class BlockReference final : public Entity<ICadBlockReference> {
public:
    using Entity::Entity;
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *out) override { return get(u"Name", out); }
    HRESULT STDMETHODCALLTYPE get_InsertionPoint(VARIANT *out) override { return get(u"InsertionPoint", out); }
    HRESULT STDMETHODCALLTYPE put_InsertionPoint(VARIANT v) override { return put(u"InsertionPoint", arg(v).value); }
    HRESULT STDMETHODCALLTYPE get_Rotation(double *out) override { return get(u"Rotation", out); }
    HRESULT STDMETHODCALLTYPE get_HasAttributes(VARIANT_BOOL *out) override { return get(u"HasAttributes", out); }
    HRESULT STDMETHODCALLTYPE GetAttributes(VARIANT *out) override { return callFor(u"GetAttributes", {}, out); }
};

class Attribute final : public Entity<ICadAttribute> {
public:
    using Entity::Entity;
    HRESULT STDMETHODCALLTYPE get_TagString(BSTR *out) override { return get(u"TagString", out); }
    HRESULT STDMETHODCALLTYPE put_TagString(BSTR v) override { return put(u"TagString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_TextString(BSTR *out) override { return get(u"TextString", out); }
    HRESULT STDMETHODCALLTYPE put_TextString(BSTR v) override { return put(u"TextString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_InsertionPoint(VARIANT *out) override { return get(u"InsertionPoint", out); }
    HRESULT STDMETHODCALLTYPE put_InsertionPoint(VARIANT v) override { return put(u"InsertionPoint", arg(v).value); }
    HRESULT STDMETHODCALLTYPE get_TextAlignmentPoint(VARIANT *out) override { return get(u"TextAlignmentPoint", out); }
    HRESULT STDMETHODCALLTYPE put_TextAlignmentPoint(VARIANT v) override
    {
        return put(u"TextAlignmentPoint", arg(v).value);
    }
    HRESULT STDMETHODCALLTYPE get_Alignment(LONG *out) override { return get(u"Alignment", out); }
    HRESULT STDMETHODCALLTYPE put_Alignment(LONG v) override { return put(u"Alignment", Variant(int(v))); }
    HRESULT STDMETHODCALLTYPE get_Height(double *out) override { return get(u"Height", out); }
    HRESULT STDMETHODCALLTYPE get_Rotation(double *out) override { return get(u"Rotation", out); }
};

class AttributeDefinition final : public Entity<ICadAttributeDefinition> {
public:
    using Entity::Entity;
    HRESULT STDMETHODCALLTYPE get_TagString(BSTR *out) override { return get(u"TagString", out); }
    HRESULT STDMETHODCALLTYPE put_TagString(BSTR v) override { return put(u"TagString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_PromptString(BSTR *out) override { return get(u"PromptString", out); }
    HRESULT STDMETHODCALLTYPE put_PromptString(BSTR v) override { return put(u"PromptString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_TextString(BSTR *out) override { return get(u"TextString", out); }
    HRESULT STDMETHODCALLTYPE put_TextString(BSTR v) override { return put(u"TextString", Variant(fromBstr(v))); }
    HRESULT STDMETHODCALLTYPE get_InsertionPoint(VARIANT *out) override { return get(u"InsertionPoint", out); }
    HRESULT STDMETHODCALLTYPE put_InsertionPoint(VARIANT v) override { return put(u"InsertionPoint", arg(v).value); }
    HRESULT STDMETHODCALLTYPE get_TextAlignmentPoint(VARIANT *out) override { return get(u"TextAlignmentPoint", out); }
    HRESULT STDMETHODCALLTYPE get_Alignment(LONG *out) override { return get(u"Alignment", out); }
};

// The served object for a host object, by the host's class and, for
// entities, by the entity's kind.
IDispatch *wrap(const cad::Object &o)
{
    // Collections, documents and the application are matched by the dispatch server's type name.
    // Anything else is taken for an entity, which costs one more host call to read ObjectName. The
    // result starts with one reference, owned by the caller.
    const std::u16string type = cad::com::DispatchServer::typeName(*o.dispatch());
    if (type == u"DocumentObject")
        return new Document(o);
    if (type == u"DocumentsObject")
        return new Documents(o);
    if (type == u"ApplicationObject")
        return new Application(o);
    if (type == u"UtilityObject")
        return new Utility(o);
    if (type == u"SelectionSetsObject")
        return new SelectionSets(o);
    if (type == u"SelectionSetObject")
        return new SelectionSet(o);
    if (type == u"LayersObject")
        return new Layers(o);
    if (type == u"LayerObject")
        return new Layer(o);
    if (type == u"BlocksObject")
        return new Blocks(o);
    if (type == u"BlockObject")
        return new Block(o);
    // The kind decides the interface; unknown kinds fall to OtherEntity.
    const std::u16string kind = o.get(u"ObjectName").toString();
    if (kind == u"AcDbText")
        return new Text(o);
    if (kind == u"AcDbBlockReference")
        return new BlockReference(o);
    if (kind == u"AcDbAttribute")
        return new Attribute(o);
    if (kind == u"AcDbAttributeDefinition")
        return new AttributeDefinition(o);
    return new OtherEntity(o);
}

void toTyped(const Variant &v, VARIANT *out)
{
    // Initialized first, so any earlier content of out is overwritten, not cleared.
    VariantInit(out);
    // A null object becomes VT_DISPATCH with a null pointer.
    if (v.isObject()) {
        cad::Object o = v.toObject();
        out->vt = VT_DISPATCH;
        out->pdispVal = o ? wrap(o) : nullptr;
        return;
    }
    const cad::VariantArray *items = v.array();
    if (!items) {
        cad::com::toVariant(v, out);
        return;
    }
    // Arrays become zero-based SAFEARRAYs of VARIANT. Elements are converted recursively, so
    // objects nested in arrays are wrapped too.
    SAFEARRAY *sa = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(items->size()));
    for (LONG i = 0; i < LONG(items->size()); ++i) {
        VARIANT item;
        toTyped((*items)[std::size_t(i)], &item);
        // SafeArrayPutElement copies the variant, so the temporary is cleared next, which drops
        // its own reference.
        SafeArrayPutElement(sa, &i, &item);
        VariantClear(&item);
    }
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = sa;
}

// "Busy" as a CAD's own message filter says it.
class BusyFilter final : public IMessageFilter {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMessageFilter)) {
            *out = static_cast<IMessageFilter *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    // Only IDispatch calls on objects other than the application: the test
    // keeps steering through the application, and COM's own traffic
    // (reference counts, type info) goes on.
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO info) override
    {
        // Nothing is rejected when the count is 0, when there is no interface info, or for any
        // call that is not IDispatch, such as reference counting or type-info traffic.
        if (g_busy.remaining == 0 || !info || !IsEqualIID(info->iid, IID_IDispatch))
            return SERVERCALL_ISHANDLED;
        IUnknown *identity = nullptr;
        if (info->pUnk)
            info->pUnk->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity));
        // Compared by IUnknown identity, because info->pUnk may be any of the object's interfaces.
        // Calls on the application are never rejected, so the test can always steer through it.
        const bool root = identity && identity == g_rootIdentity;
        if (identity)
            identity->Release();
        if (root)
            return SERVERCALL_ISHANDLED;
        // A negative count never reaches 0, so it keeps rejecting.
        if (g_busy.remaining > 0)
            --g_busy.remaining;
        ++g_busy.rejections;
        return g_busy.answer;
    }
    // -1 tells COM to cancel a rejected outgoing call rather than retry it.
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return DWORD(-1); }
    // Lets the default processing handle messages that arrive while an outgoing call waits.
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    std::atomic<ULONG> m_refs{1};
};

std::wstring besideExecutable(const wchar_t *file)
{
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    // Keeps everything up to the last backslash or slash, which drops the file name.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + file;
}

}  // namespace

TypedServer::TypedServer(cad::Object application)
{
    // Loaded only once per process and not registered (REGKIND_NONE). If loading fails, the
    // constructor returns with no root and no filter.
    if (!g_library && FAILED(LoadTypeLibEx(besideExecutable(L"talvo_testcad.tlb").c_str(), REGKIND_NONE, &g_library)))
        return;
    auto *root = new Application(std::move(application));
    // m_root keeps the creation reference.
    m_root = static_cast<ICadApplication *>(root);
    m_root->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&g_rootIdentity));
    // The pointer stays usable for comparison while m_root is alive; the destructor clears it.
    g_rootIdentity->Release();  // only compared, never called
    m_filter = new BusyFilter;
    // Message filters take effect only in a single-threaded apartment, which wmain enters. The
    // previous filter is kept so it can be restored.
    if (FAILED(CoRegisterMessageFilter(m_filter, &m_previous)))
        m_previous = nullptr;
}

TypedServer::~TypedServer()
{
    if (m_filter) {
        IMessageFilter *ours = nullptr;
        // Restoring the previous filter hands back ours with a reference, which is dropped next.
        // Then the reference to the previous filter obtained at registration is dropped, and
        // finally our creation reference.
        CoRegisterMessageFilter(m_previous, &ours);
        if (ours)
            ours->Release();
        if (m_previous)
            m_previous->Release();
        m_filter->Release();
    }
    if (m_root)
        m_root->Release();
    // Cleared so nothing compares against an object that may be gone.
    g_rootIdentity = nullptr;
    if (g_library) {
        // The vtable infos stay: the process ends right after.
        g_library->Release();
        g_library = nullptr;
    }
}

IDispatch *TypedServer::application()
{
    // The caller gets its own reference. This needs m_root, which exists only when the constructor
    // loaded the library.
    m_root->AddRef();
    return m_root;
}

}  // namespace wintest
