#pragma once

// Internal to the host: the automation objects (one cad::Dispatch each).

#include "cadhost/entity.h"

#include "cad/object.h"

#include <cstdint>
#include <memory>

namespace cadhost {

class Drawing;
struct HostCore;

// Base of every host object: checks that the host still runs this
// object's generation and passes the call through HostCore::enter. An
// object of a drawing keeps its document's serial: it acts on that
// drawing whichever one is active (0: the application's own objects).
class HostObject : public cad::Dispatch {
public:
    HostObject(std::weak_ptr<HostCore> core, std::uint64_t generation, std::uint64_t document)
        : m_core(std::move(core))
        , m_generation(generation)
        , m_document(document)
    {}
    cad::Variant invoke(std::u16string_view member, cad::InvokeKind kind, std::span<cad::Argument> args) final;
    std::uint64_t document() const { return m_document; }

    // For the member tables (objects.cpp):
    // An object of the same drawing.
    template <class T, class... A>
    cad::Variant make(A &&...a) const
    {
        return makeIn<T>(m_document, std::forward<A>(a)...);
    }
    template <class T, class... A>
    cad::Variant makeIn(std::uint64_t document, A &&...a) const
    {
        return cad::Variant(cad::Object(std::make_shared<T>(m_core, m_generation, document, std::forward<A>(a)...)));
    }
    // This object's drawing; raises when it is no longer open.
    Drawing &drawing(HostCore &core) const;
    // Raises unless this object's drawing is the active one.
    void requireActive(HostCore &core) const;

protected:
    // Checks the object's own state, then runs the member from its table.
    virtual cad::Variant handle(HostCore &core, std::u16string_view member, cad::InvokeKind kind,
                                std::span<cad::Argument> args)
        = 0;

    std::weak_ptr<HostCore> m_core;
    std::uint64_t m_generation;
    std::uint64_t m_document;
};

class ApplicationObject final : public HostObject {
public:
    using HostObject::HostObject;

protected:
    cad::Variant handle(HostCore &, std::u16string_view, cad::InvokeKind, std::span<cad::Argument>) override;
};

class EntityObject final : public HostObject {
public:
    EntityObject(std::weak_ptr<HostCore> core, std::uint64_t generation, std::uint64_t document, EntityId id)
        : HostObject(std::move(core), generation, document)
        , m_id(id)
    {}
    EntityId id() const { return m_id; }

protected:
    cad::Variant handle(HostCore &, std::u16string_view, cad::InvokeKind, std::span<cad::Argument>) override;

private:
    EntityId m_id;
};

// The application object of a running host.
cad::Object makeApplication(const std::shared_ptr<HostCore> &core);

}  // namespace cadhost
