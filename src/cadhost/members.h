#pragma once

// The host's automation object model at a glance: each type's members as
// its dispatch table holds them.

#include "cadhost/entity.h"

#include <string_view>
#include <vector>

namespace cadhost {

// Property: get and put; ReadOnly: get only; Method: call.
enum class MemberKind { Property, ReadOnly, Method };

// Parameter types as a CAD's type library declares them (a Put's new value
// is not listed). Optional: a VARIANT that may be left out; OutObject and
// OutVariant are passed by reference and filled.
enum class ParamType { String, Long, LongLong, Double, Point, Variant, Optional, OutObject, OutVariant };

struct MemberInfo {
    std::u16string_view name;  // matched in any letter case
    MemberKind kind;
    std::vector<ParamType> params;
};

// The types the host serves, by class name: "ApplicationObject",
// "DocumentsObject", "DocumentObject", ..., "EntityObject".
std::vector<std::u16string_view> automationTypes();
// A type's members; "EntityObject" lists those of every kind of entity.
// Empty for a name the host does not serve.
std::vector<MemberInfo> typeMembers(std::u16string_view type);
// The members an entity of that kind answers.
std::vector<MemberInfo> entityMembers(EntityKind kind);

}  // namespace cadhost
