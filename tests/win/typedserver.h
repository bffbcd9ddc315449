#pragma once

#include "cad/object.h"

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace wintest {

// Serves the drawing host's application the way a CAD serves its object
// model: every object implements a dual interface of the test type library
// (talvo_testcad.tlb beside the server), and IDispatch goes through the
// library's ITypeInfo, so the system coerces arguments, fills typed
// outputs and rejects wrong shapes. The application also takes the
// "Talvo…" control members of `application`, late-bound, plus:
//   TalvoCalls(member): the argument types of each call of `member` since
//     the last TalvoReset, one string each ("VT_BSTR, VT_BYREF|VT_VARIANT
//     (VT_ARRAY|VT_I2)", with " -> 0x…" when the call failed);
//   TalvoBusy(reject type, count): the server's message filter answers the
//     next `count` calls (-1: all of them) on objects other than the
//     application with that SERVERCALL_ value; TalvoRejections: how many
//     calls it answered so.
class TypedServer {
public:
    // Loads the type library and registers the message filter; ok() tells
    // whether both worked.
    explicit TypedServer(cad::Object application);
    ~TypedServer();
    TypedServer(const TypedServer &) = delete;
    TypedServer &operator=(const TypedServer &) = delete;

    bool ok() const { return m_root != nullptr; }
    // The application object, one reference owned by the caller.
    IDispatch *application();

private:
    IDispatch *m_root = nullptr;
    IMessageFilter *m_filter = nullptr;
    IMessageFilter *m_previous = nullptr;
};

}  // namespace wintest
