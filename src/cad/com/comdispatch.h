#pragma once

#include "cad/object.h"

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <memory>

namespace cad::com {

struct MemberIds;

// A CAD object reached through IDispatch. Member names are resolved with
// GetIDsOfNames once per object type and name (objects whose type info is
// the same ITypeInfo share one table; without type info, once per object),
// so a property access is one Invoke. The tables live while any
// ComDispatch does: a command holds its CAD references to its end, and the
// next command (maybe against a restarted CAD) starts afresh. Each call is
// made once; a busy CAD is retried by COM as the registered message filter
// decides, and a rejection that gets through fails the call.
// By-reference arguments go as VT_BYREF|VT_VARIANT, object outputs
// (Argument::objectOut) as VT_BYREF|VT_DISPATCH, omitted optional
// arguments (Argument::missing) as VT_ERROR with DISP_E_PARAMNOTFOUND.
class ComDispatch final : public Dispatch {
public:
    explicit ComDispatch(IDispatch *d);  // takes a reference of its own
    ~ComDispatch() override;
    ComDispatch(const ComDispatch &) = delete;
    ComDispatch &operator=(const ComDispatch &) = delete;

    Variant invoke(std::u16string_view member, InvokeKind kind, std::span<Argument> args) override;

    IDispatch *iDispatch() const { return m_d; }

    // IDispatch calls made so far by every ComDispatch (out of process,
    // each is one round trip).
    static std::uint64_t calls();
    // Benchmark switch: resolve names on every access instead of caching.
    static void setResolveEveryCall(bool on);
    // Drops the shared per-type tables and their ITypeInfo references and
    // forgets whether the server gives type info. Happens by itself when
    // the last ComDispatch goes.
    static void releaseTypeTables();

private:
    DISPID dispId(std::u16string_view member);
    std::shared_ptr<MemberIds> typeTable();

    IDispatch *m_d;
    std::shared_ptr<MemberIds> m_ids;
};

}  // namespace cad::com
