/*
 * Serves the host's automation object model: the application, the document list, documents,
 * layers, blocks, selection sets, the utility and entities. Each object is a HostObject holding
 * the core weakly, the generation it was made in and a document serial. It resolves its layer,
 * block, set or entity again on every call, so one erased or closed meanwhile raises kWasErased.
 * invoke checks the object is live, runs HostCore::enter, then the type's handle, which finds the
 * member in a static table of name, kind, parameter types and function; typeMembers reads the same
 * tables.
 */
#include "cadhost/objects.h"

#include "cadhost/errors.h"
#include "cadhost/hostcore.h"
#include "cadhost/members.h"
#include "cadhost/selectionfilter.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace cadhost {

using cad::Argument;
using cad::InvokeKind;
using cad::Variant;

namespace {

constexpr MemberKind Property = MemberKind::Property, ReadOnly = MemberKind::ReadOnly, Method = MemberKind::Method;
using P = ParamType;

// A missing positional argument raises kInvalidInput instead of reading past the span.
const Variant &arg(std::span<Argument> args, size_t i)
{
    if (i >= args.size())
        throw cad::Error(kInvalidInput);
    return args[i].value;
}

// Optional arguments: missing, empty or null.
bool given(std::span<Argument> args, size_t i)
{
    // An index past the end, an Empty value and a Null value all count as left out.
    return i < args.size() && !args[i].value.isEmpty() && !args[i].value.isNull();
}

// Value of a Put: its last argument.
const Variant &newValue(std::span<Argument> args)
{
    // Any property indexes of a Put come before the new value, which is why the value is taken
    // from the end.
    if (args.empty())
        throw cad::Error(kInvalidInput);
    return args.back().value;
}

Variant point(const cad::Point &p)
{
    // Always three coordinates, z included.
    return Variant(cad::DoubleArray{p.x, p.y, p.z});
}

// Two coordinates are accepted with z = 0, so [1, 2] gives (1, 2, 0); fewer raise kInvalidInput.
cad::Point toPoint3(const Variant &v)
{
    cad::DoubleArray a = v.toDoubleArray();
    if (a.size() < 2)
        throw cad::Error(kInvalidInput);
    return {a[0], a[1], a.size() > 2 ? a[2] : 0.0};
}

// Item accepts a 0-based index or, for named collections, a name.
bool isName(const Variant &v)
{
    // Only a string counts as a name; any other variant is read as an index.
    return v.type() == Variant::Type::String;
}

// 0-based. With count 0 every index raises kIndexOutOfRange, as does a negative one.
size_t index(const Variant &v, size_t count)
{
    int i = v.toInt();
    if (i < 0 || size_t(i) >= count)
        throw cad::Error(kIndexOutOfRange);
    return size_t(i);
}

cad::Point shifted(const cad::Point &p, double dx, double dy, double dz)
{
    return {p.x + dx, p.y + dy, p.z + dz};
}

// --- Member tables ---------------------------------------------------------------------

// One call as a member sees it.
struct Call {
    HostCore &core;
    std::u16string_view member;
    InvokeKind kind;
    // Mutable: GetSubEntity writes its by-reference results back into these arguments.
    std::span<Argument> args;

    bool put() const { return kind == InvokeKind::Put; }
    const Variant &arg(size_t i) const { return cadhost::arg(args, i); }
    const Variant &value() const { return newValue(args); }
};

// A member of a type whose calls `On` (the object, or an entity call) runs.
template <class On>
struct Member {
    MemberInfo info;
    // A plain function pointer: the tables hold captureless lambdas, which convert to it.
    Variant (*run)(On &on, const Call &c);
};
template <class On>
using Members = std::vector<Member<On>>;

// Runs the member of that name, in any letter case. A Put of anything but
// a property is not applicable; a Put of a name the type lacks raises
// `unknownPut`.
template <class On>
Variant dispatch(const Members<On> &table, On &on, const Call &c, const char16_t *unknownPut = kNotApplicable)
{
    // Linear search, first match wins. An unknown name raises kUnknownName on a Get and
    // `unknownPut` on a Put; a Put of a read-only property or a method raises kNotApplicable
    // before the member runs.
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const Member<On> &m) { return cad::sameMember(m.info.name, c.member); });
    if (it == table.end())
        throw cad::Error(c.put() ? unknownPut : kUnknownName);
    if (c.put() && it->info.kind != Property)
        throw cad::Error(kNotApplicable);
    return it->run(on, c);
}

template <class On>
std::vector<MemberInfo> infos(const Members<On> &table)
{
    // Only the descriptions, in table order.
    std::vector<MemberInfo> out;
    for (const Member<On> &m : table)
        out.push_back(m.info);
    return out;
}

template <class On>
Members<On> joined(std::initializer_list<const Members<On> *> parts)
{
    // Parts are appended in the order given, so a name in two parts is found in the earlier one by
    // dispatch yet listed twice by infos.
    Members<On> out;
    for (const Members<On> *p : parts)
        out.insert(out.end(), p->begin(), p->end());
    return out;
}

// --- Collections and tables ----------------------------------------------------------

class LayerObject final : public HostObject {
public:
    LayerObject(std::weak_ptr<HostCore> core, std::uint64_t g, std::uint64_t doc, EntityId id)
        : HostObject(std::move(core), g, doc)
        , m_id(id)
    {}
    // Looked up by id on each call, so a layer erased after this object was made raises
    // kWasErased.
    const Layer &layer(HostCore &core) const
    {
        const Layer *l = drawing(core).layerById(m_id);
        if (!l)
            throw cad::Error(kWasErased);
        return *l;
    }
    static const Members<LayerObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        layer(core);  // an erased layer says so first
        return dispatch(members(), *this, {core, m, kind, args});
    }

private:
    EntityId m_id;
};

const Members<LayerObject> &LayerObject::members()
{
    using O = LayerObject;
    static const Members<O> table = {
        {{u"Name", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.layer(c.core).name); }},
        {{u"Lock", Property, {}},
         [](O &o, const Call &c) {
             if (!c.put())
                 return Variant(o.layer(c.core).locked);
             // The drawing locks by name, so the current layer record supplies it.
             o.drawing(c.core).setLayerLocked(o.layer(c.core).name, c.value().toBool());
             return Variant();
         }},
        {{u"Color", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.layer(c.core).colour); }},
        {{u"Handle", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.layer(c.core).handle); }},
        {{u"ObjectId", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.layer(c.core).id); }},
        {{u"ObjectName", ReadOnly, {}}, [](O &, const Call &) { return Variant(u"AcDbLayerTableRecord"); }},
    };
    return table;
}

class LayersObject final : public HostObject {
public:
    using HostObject::HostObject;
    static const Members<LayersObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<LayersObject> &LayersObject::members()
{
    using O = LayersObject;
    static const Members<O> table = {
        {{u"Count", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(int(o.drawing(c.core).layers().size())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             const Drawing &d = o.drawing(c.core);
             const Variant &i = c.arg(0);
             // Unknown names raise kKeyNotFound; an index goes through index() and its range
             // check.
             if (isName(i)) {
                 const Layer *l = d.layer(*i.string());
                 if (!l)
                     throw cad::Error(kKeyNotFound);
                 return o.make<LayerObject>(l->id);
             }
             return o.make<LayerObject>(d.layers()[index(i, d.layers().size())].id);
         }},
    };
    return table;
}

class BlockObject final : public HostObject {
public:
    BlockObject(std::weak_ptr<HostCore> core, std::uint64_t g, std::uint64_t doc, EntityId id)
        : HostObject(std::move(core), g, doc)
        , m_id(id)
    {}
    const Block &block(HostCore &core) const
    {
        // Resolved by id on each call; an erased block raises kWasErased.
        const Block *b = drawing(core).blockById(m_id);
        if (!b)
            throw cad::Error(kWasErased);
        return *b;
    }
    // The block's entity ids as the drawing lists them under its id, read afresh on each call.
    const std::vector<EntityId> &items(HostCore &core) const { return drawing(core).entitiesOf(m_id); }
    static const Members<BlockObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        // Every member is read-only: a Put says so even once the block is gone.
        if (kind == InvokeKind::Put)
            throw cad::Error(kNotApplicable);
        // Checked before dispatch so any Get on an erased block raises kWasErased, not a member's
        // own error.
        block(core);
        return dispatch(members(), *this, {core, m, kind, args});
    }

private:
    EntityId m_id;
};

const Members<BlockObject> &BlockObject::members()
{
    using O = BlockObject;
    static const Members<O> table = {
        {{u"Name", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.block(c.core).name); }},
        {{u"Count", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(int(o.items(c.core).size())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             const auto &items = o.items(c.core);
             // The entity object is bound to the id, not to the position, so later changes to the
             // block's list do not move it.
             return o.make<EntityObject>(items[index(c.arg(0), items.size())]);
         }},
        {{u"Handle", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.block(c.core).handle); }},
        {{u"ObjectId", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.block(c.core).id); }},
        {{u"ObjectName", ReadOnly, {}}, [](O &, const Call &) { return Variant(u"AcDbBlockTableRecord"); }},
        {{u"IsLayout", ReadOnly, {}},
         [](O &o, const Call &c) { return Variant(o.block(c.core).name.starts_with(u"*")); }},
    };
    return table;
}

class BlocksObject final : public HostObject {
public:
    using HostObject::HostObject;
    static const Members<BlocksObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<BlocksObject> &BlocksObject::members()
{
    using O = BlocksObject;
    static const Members<O> table = {
        {{u"Count", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(int(o.drawing(c.core).blocks().size())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             const Drawing &d = o.drawing(c.core);
             const Variant &i = c.arg(0);
             if (isName(i)) {
                 const Block *b = d.block(*i.string());
                 if (!b)
                     throw cad::Error(kKeyNotFound);
                 return o.make<BlockObject>(b->id);
             }
             return o.make<BlockObject>(d.blocks()[index(i, d.blocks().size())].id);
         }},
    };
    return table;
}

// Adds each id that still exists and passes the filter, keeping order and skipping duplicates: a
// set holding [3] given [3, 5, 5] ends as [3, 5].
void addMatching(const Drawing &d, SelectionSet &set, const std::vector<EntityId> &ids, const SelectionFilter &filter)
{
    // A set: selecting the whole drawing must not cost n squared.
    std::unordered_set<EntityId> present(set.items.begin(), set.items.end());
    for (EntityId id : ids) {
        const Entity *e = d.entity(id);
        if (!e || !filter.matches(*e))
            continue;
        // insert reports false for an id already present, which covers both ids in the set before
        // the call and repeats within `ids`.
        if (present.insert(id).second)
            set.items.push_back(id);
    }
}

// Selection modes of the CAD (AcSelect): 0 window, 1 crossing, 4 last,
// 5 all. A window takes entities whose points all lie in the box, a
// crossing those with any point in it.
std::vector<EntityId> candidates(const Drawing &d, int mode, std::span<Argument> args)
{
    // Only model-space entities are candidates.
    const auto &ms = d.modelSpace();
    if (mode == 5)
        return ms;
    // The last model-space entity, or none in an empty drawing.
    if (mode == 4)
        return ms.empty() ? std::vector<EntityId>{} : std::vector<EntityId>{ms.back()};
    // Only window and crossing remain; any mode other than 0, 1, 4 and 5 raises kInvalidInput.
    if (mode != 0 && mode != 1)
        throw cad::Error(kInvalidInput);
    // The corners are arguments 1 and 2, in either order, and z is ignored: a box from (5,5) to
    // (-1,-1) spans x and y from -1 to 5.
    cad::Point a = toPoint3(arg(args, 1)), b = toPoint3(arg(args, 2));
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    auto inside = [&](const cad::Point &p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    std::vector<EntityId> out;
    for (EntityId id : ms) {
        const Entity &e = *d.entity(id);
        // Only the insertion point, and a line's end point, are tested, not a text's extent or a
        // path. A line from (0,0) to (10,0) against the box from (-1,-1) to (5,5) has one point
        // in: crossing takes it, window does not.
        std::vector<cad::Point> pts{e.insertionPoint};
        if (e.kind == EntityKind::Line)
            pts.push_back(e.endPoint);
        bool all = std::all_of(pts.begin(), pts.end(), inside);
        bool any = std::any_of(pts.begin(), pts.end(), inside);
        if (mode == 0 ? all : any)
            out.push_back(id);
    }
    return out;
}

// A filter from the optional FilterType and FilterData at `at`, `at + 1`.
SelectionFilter filterOf(std::span<Argument> args, size_t at)
{
    // A FilterType or FilterData left out becomes an empty variant, whatever it was passed as.
    return SelectionFilter::fromVariants(given(args, at) ? args[at].value : Variant(),
                                         given(args, at + 1) ? args[at + 1].value : Variant());
}

class SelectionSetObject final : public HostObject {
public:
    SelectionSetObject(std::weak_ptr<HostCore> core, std::uint64_t g, std::uint64_t doc, std::uint64_t serial)
        : HostObject(std::move(core), g, doc)
        , m_serial(serial)
    {}
    SelectionSet &set(HostCore &core) const
    {
        // Found by serial on each call; a deleted set raises kWasErased.
        SelectionSet *s = drawing(core).selectionSets().find(m_serial);
        if (!s)
            throw cad::Error(kWasErased);
        return *s;
    }
    std::uint64_t serial() const { return m_serial; }
    static const Members<SelectionSetObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        set(core);  // a deleted set says so first
        return dispatch(members(), *this, {core, m, kind, args});
    }

private:
    std::uint64_t m_serial;
};

const Members<SelectionSetObject> &SelectionSetObject::members()
{
    using O = SelectionSetObject;
    static const Members<O> table = {
        {{u"Name", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.set(c.core).name); }},
        {{u"Count", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(int(o.set(c.core).items.size())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             const auto &items = o.set(c.core).items;
             return o.make<EntityObject>(items[index(c.arg(0), items.size())]);
         }},
        {{u"Clear", Method, {}},
         [](O &o, const Call &c) {
             o.set(c.core).items.clear();
             return Variant();
         }},
        {{u"Delete", Method, {}},
         [](O &o, const Call &c) {
             Drawing &d = o.drawing(c.core);
             // This object and any others for the same set raise kWasErased from now on.
             d.selectionSets().remove(o.serial());
             d.notify(DrawingEvent::SelectionSets);
             return Variant();
         }},
        {{u"SelectOnScreen", Method, {P::Optional, P::Optional}},
         [](O &o, const Call &c) {
             Drawing &d = o.drawing(c.core);
             // drawing() comes first, so a closed drawing raises kWasErased before the check for
             // the active one.
             o.requireActive(c.core);
             SelectionFilter filter = filterOf(c.args, 0);
             auto picked = c.core.activePicker().selectOnScreen(filter);
             SelectionSet *set = d.selectionSets().find(o.serial());  // the pick may run the window's event loop
             // A cancelled pick raises even when the set is gone; a set deleted during the pick
             // leaves the picked entities unused.
             if (!picked)
                 throw cad::Error(kPickCancelled);
             if (set)
                 addMatching(d, *set, *picked, filter);
             return Variant();
         }},
        {{u"Select", Method, {P::Long, P::Optional, P::Optional, P::Optional, P::Optional}},
         [](O &o, const Call &c) {
             // Argument 0 is the mode, 1 and 2 the corners used by modes 0 and 1, and 3 and 4 the
             // filter.
             int mode = c.arg(0).toInt();
             SelectionFilter filter = filterOf(c.args, 3);
             const Drawing &d = o.drawing(c.core);
             addMatching(d, o.set(c.core), candidates(d, mode, c.args), filter);
             return Variant();
         }},
        {{u"AddItems", Method, {P::Variant}},
         [](O &o, const Call &c) {
             std::vector<EntityId> ids;
             // All ids are collected first, so an element that is not an entity of this drawing
             // raises before the set changes.
             for (const Variant &v : c.arg(0).toArray()) {
                 auto *e = dynamic_cast<EntityObject *>(v.toObject().dispatch());
                 if (!e || e->document() != o.document())
                     throw cad::Error(kInvalidInput);
                 ids.push_back(e->id());
             }
             // An empty filter: every given entity that still exists is added.
             addMatching(o.drawing(c.core), o.set(c.core), ids, SelectionFilter());
             return Variant();
         }},
    };
    return table;
}

class SelectionSetsObject final : public HostObject {
public:
    using HostObject::HostObject;
    static const Members<SelectionSetsObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<SelectionSetsObject> &SelectionSetsObject::members()
{
    using O = SelectionSetsObject;
    static const Members<O> table = {
        {{u"Count", ReadOnly, {}},
         [](O &o, const Call &c) { return Variant(int(o.drawing(c.core).selectionSets().count())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             SelectionSets &sets = o.drawing(c.core).selectionSets();
             const Variant &i = c.arg(0);
             if (isName(i)) {
                 const SelectionSet *s = sets.findByName(*i.string());
                 if (!s)
                     throw cad::Error(kKeyNotFound);
                 return o.make<SelectionSetObject>(s->serial);
             }
             return o.make<SelectionSetObject>(sets.at(index(i, sets.count())).serial);
         }},
        {{u"Add", Method, {P::String}},
         [](O &o, const Call &c) {
             Drawing &d = o.drawing(c.core);
             std::u16string name = c.arg(0).toString();
             if (name.empty())
                 throw cad::Error(kInvalidInput);
             // The new set's object is bound to its serial, not its name.
             std::uint64_t serial = d.selectionSets().add(name).serial;
             d.notify(DrawingEvent::SelectionSets);
             return o.make<SelectionSetObject>(serial);
         }},
    };
    return table;
}

class UtilityObject final : public HostObject {
public:
    using HostObject::HostObject;
    static const Members<UtilityObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<UtilityObject> &UtilityObject::members()
{
    using O = UtilityObject;
    static const Members<O> table = {
        {{u"GetSubEntity", Method, {P::OutObject, P::OutVariant, P::OutVariant, P::OutVariant, P::Optional}},
         [](O &o, const Call &c) {
             // At least the entity and point slots must be present to be filled.
             if (c.args.size() < 2)
                 throw cad::Error(kInvalidInput);
             o.requireActive(c.core);
             // Argument 4 is the prompt; left out, an empty prompt is passed.
             std::u16string prompt = given(c.args, 4) ? c.args[4].value.toString() : std::u16string();
             auto pick = c.core.activePicker().getSubEntity(prompt);
             // A pick naming an entity no longer in the drawing counts as cancelled.
             if (!pick || !o.drawing(c.core).entity(pick->entity))
                 throw cad::Error(kPickCancelled);
             c.args[0].value = o.make<EntityObject>(pick->entity);
             c.args[1].value = point(pick->point);
             // No nesting matrix and no container list for a pick in model space.
             for (size_t i = 2; i < 4 && i < c.args.size(); ++i)
                 if (c.args[i].byRef)
                     c.args[i].value = Variant();
             return Variant();
         }},
    };
    return table;
}

class DocumentObject final : public HostObject {
public:
    using HostObject::HostObject;
    // invoke has already raised kWasErased for a closed drawing, so the serial names an open one
    // here.
    const HostDocument &doc(HostCore &core) const { return *core.document(m_document); }
    static const Members<DocumentObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<DocumentObject> &DocumentObject::members()
{
    using O = DocumentObject;
    static const Members<O> table = {
        {{u"Name", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.doc(c.core).name); }},
        {{u"FullName", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(o.doc(c.core).fullName); }},
        {{u"Active", ReadOnly, {}}, [](O &o, const Call &c) { return Variant(c.core.activeSerial == o.document()); }},
        {{u"Activate", Method, {}},
         [](O &o, const Call &c) {
             // Activating the drawing already active does not notify observers.
             c.core.activate(o.document());
             return Variant();
         }},
        {{u"HWND", ReadOnly, {}},
         [](O &o, const Call &c) { return Variant(std::int64_t(o.drawing(c.core).view().window)); }},
        {{u"SelectionSets", ReadOnly, {}}, [](O &o, const Call &) { return o.make<SelectionSetsObject>(); }},
        {{u"Layers", ReadOnly, {}}, [](O &o, const Call &) { return o.make<LayersObject>(); }},
        {{u"Blocks", ReadOnly, {}}, [](O &o, const Call &) { return o.make<BlocksObject>(); }},
        {{u"Utility", ReadOnly, {}}, [](O &o, const Call &) { return o.make<UtilityObject>(); }},
        {{u"ModelSpace", ReadOnly, {}},
         [](O &o, const Call &c) { return o.make<BlockObject>(o.drawing(c.core).modelSpaceId()); }},
        {{u"Application", ReadOnly, {}}, [](O &o, const Call &) { return o.makeIn<ApplicationObject>(0); }},
        {{u"HandleToObject", Method, {P::String}},
         [](O &o, const Call &c) {
             // Entities are found through the drawing's handle lookup; layers and blocks are then
             // scanned, their handles compared in any letter case. Nothing found raises
             // kKeyNotFound.
             const Drawing &d = o.drawing(c.core);
             std::u16string h = c.arg(0).toString();
             if (const Entity *e = d.entityByHandle(h))
                 return o.make<EntityObject>(e->id);
             for (const auto &l : d.layers())
                 if (cad::sameMember(l.handle, h))
                     return o.make<LayerObject>(l.id);
             for (const auto &b : d.blocks())
                 if (cad::sameMember(b.handle, h))
                     return o.make<BlockObject>(b.id);
             throw cad::Error(kKeyNotFound);
         }},
        {{u"ObjectIdToObject", Method, {P::LongLong}},
         [](O &o, const Call &c) {
             const Drawing &d = o.drawing(c.core);
             // Tried as entity, then layer, then block; the first kind holding the id decides the
             // object returned.
             EntityId id = c.arg(0).toInt64();
             if (d.entity(id))
                 return o.make<EntityObject>(id);
             if (d.layerById(id))
                 return o.make<LayerObject>(id);
             if (d.blockById(id))
                 return o.make<BlockObject>(id);
             throw cad::Error(kKeyNotFound);
         }},
        {{u"StartUndoMark", Method, {}},
         [](O &o, const Call &c) {
             o.drawing(c.core).startUndoMark();
             return Variant();
         }},
        {{u"EndUndoMark", Method, {}},
         [](O &o, const Call &c) {
             o.drawing(c.core).endUndoMark();
             return Variant();
         }},
        // The CAD's type library wants which viewports; the host has one.
        {{u"Regen", Method, {P::Optional}},
         [](O &o, const Call &c) {
             o.drawing(c.core).notify(DrawingEvent::Regen);
             return Variant();
         }},
        {{u"GetVariable", Method, {P::String}},
         [](O &o, const Call &c) {
             // Names match in any letter case. VIEWSIZE is the view's height, SCREENSIZE a pair of
             // doubles, VIEWCTR a 3D point, CTAB always Model and DWGNAME the drawing's Name; any
             // other name raises kInvalidInput.
             std::u16string name = c.arg(0).toString();
             const View &v = o.drawing(c.core).view();
             auto is = [&](std::u16string_view n) { return cad::sameMember(name, n); };
             if (is(u"VIEWSIZE"))
                 return Variant(v.height);
             if (is(u"SCREENSIZE"))
                 return Variant(cad::DoubleArray{double(v.screenWidth), double(v.screenHeight)});
             if (is(u"VIEWCTR"))
                 return point(v.centre);
             if (is(u"CTAB"))
                 return Variant(u"Model");
             if (is(u"DWGNAME"))
                 return Variant(o.doc(c.core).name);
             throw cad::Error(kInvalidInput);
         }},
    };
    return table;
}

// The open drawings, in opening order. Item takes a 0-based index or a
// drawing's Name (any letter case).
class DocumentsObject final : public HostObject {
public:
    using HostObject::HostObject;
    static const Members<DocumentsObject> &members();

protected:
    Variant handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args) override
    {
        return dispatch(members(), *this, {core, m, kind, args});
    }
};

const Members<DocumentsObject> &DocumentsObject::members()
{
    using O = DocumentsObject;
    // Open and Add go through the core, so the new drawing becomes active and observers are told;
    // Open of a file already open returns that drawing and makes it active. Add ignores its
    // optional argument.
    static const Members<O> table = {
        {{u"Count", ReadOnly, {}}, [](O &, const Call &c) { return Variant(int(c.core.documents.size())); }},
        {{u"Item", Method, {P::Variant}},
         [](O &o, const Call &c) {
             // A string matches a drawing's Name in any letter case, the first such in opening
             // order; anything else is a 0-based index.
             const Variant &i = c.arg(0);
             if (isName(i)) {
                 for (const HostDocument &doc : c.core.documents)
                     if (cad::sameMember(doc.name, *i.string()))
                         return o.makeIn<DocumentObject>(doc.serial);
                 throw cad::Error(kKeyNotFound);
             }
             return o.makeIn<DocumentObject>(c.core.documents[index(i, c.core.documents.size())].serial);
         }},
        {{u"Open", Method, {P::String, P::Optional, P::Optional}},
         [](O &o, const Call &c) { return o.makeIn<DocumentObject>(c.core.open(c.arg(0).toString()).serial); }},
        {{u"Add", Method, {P::Optional}},
         [](O &o, const Call &c) { return o.makeIn<DocumentObject>(c.core.add({}).serial); }},
    };
    return table;
}

const Members<ApplicationObject> &applicationMembers()
{
    using O = ApplicationObject;
    static const Members<O> table = {
        {{u"ActiveDocument", Property, {}},
         [](O &o, const Call &c) {
             // A Get returns the active drawing's object. A Put needs a DocumentObject of a
             // drawing still open; anything else raises kInvalidInput.
             if (!c.put())
                 return o.makeIn<DocumentObject>(c.core.activeSerial);
             // An object that is not a DocumentObject of this host casts to null and is refused.
             auto *doc = dynamic_cast<DocumentObject *>(c.value().toObject().dispatch());
             if (!doc || !c.core.document(doc->document()))
                 throw cad::Error(kInvalidInput);
             c.core.activate(doc->document());
             return Variant();
         }},
        {{u"HWND", ReadOnly, {}}, [](O &, const Call &c) { return Variant(std::int64_t(c.core.appWindow)); }},
        {{u"Documents", ReadOnly, {}}, [](O &o, const Call &) { return o.makeIn<DocumentsObject>(0); }},
        {{u"ZoomCenter", Method, {P::Point, P::Double}},
         [](O &, const Call &c) {
             // The application has no drawing of its own, so it zooms the active one.
             cad::Point centre = toPoint3(c.arg(0));
             c.core.activeDrawing().setViewCentre(centre, c.arg(1).toDouble());
             return Variant();
         }},
        {{u"Name", ReadOnly, {}}, [](O &, const Call &) { return Variant(u"TalvoEditZ drawing host"); }},
        {{u"Visible", ReadOnly, {}}, [](O &, const Call &) { return Variant(true); }},
    };
    return table;
}

// --- Entities ------------------------------------------------------------------------------

// One call on an entity, with the entity as the call found it (the drawing
// may change below).
struct EntityCall {
    EntityObject &self;
    Drawing &d;
    // A copy, not a pointer: modify and erase may change or move the drawing's record, while
    // members keep reading the values from the call's start.
    const Entity e;

    Variant modify(const Call &c, const std::function<void(Entity &)> &f)
    {
        d.modify(self.id(), c.member, f);
        return Variant();
    }

    // Points move the whole entity: both text points (and a block
    // reference's attributes) shift by the same offset.
    Variant movePoint(const Call &c, const cad::Point &from)
    {
        // The offset is taken from the point being set and applied to both points. Insertion
        // (1,1), alignment (2,2), put (4,5) on InsertionPoint: offset (3,4), alignment becomes
        // (5,6).
        cad::Point to = toPoint3(c.value());
        double dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
        auto shift = [&](Entity &x) {
            x.insertionPoint = shifted(x.insertionPoint, dx, dy, dz);
            x.alignmentPoint = shifted(x.alignmentPoint, dx, dy, dz);
        };
        // One change group for the entity and its attributes; endChange runs on failure too, so
        // the group never stays open.
        d.beginChange(c.member);
        try {
            d.modify(self.id(), c.member, shift);
            // Attributes erased since are skipped; `e` is the snapshot, so its list is the one
            // from the call's start.
            for (EntityId a : e.attributes)
                if (d.entity(a))
                    d.modify(a, c.member, shift);
        } catch (...) {
            d.endChange();
            throw;
        }
        d.endChange();
        return Variant();
    }
};

using E = EntityCall;

// Members of every entity.
const Members<E> &commonMembers()
{
    static const Members<E> table = {
        {{u"Layer", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.layer);
             // The layer must exist; the name stored is the layer record's own, not the string as
             // given.
             const Layer *l = on.d.layer(c.value().toString());
             if (!l)
                 throw cad::Error(kKeyNotFound);
             std::u16string name = l->name;
             return on.modify(c, [&](Entity &x) { x.layer = name; });
         }},
        {{u"Copy", Method, {}}, [](E &on, const Call &) { return on.self.make<EntityObject>(on.d.copy(on.e.id)); }},
        {{u"Delete", Method, {}},
         [](E &on, const Call &) {
             // Erases by id; this object raises kWasErased on its next call.
             on.d.erase(on.e.id);
             return Variant();
         }},
        {{u"Update", Method, {}},
         [](E &on, const Call &) {
             // Update only asks for a redraw, since the setters have already changed the drawing.
             on.d.notify(DrawingEvent::Redraw);
             return Variant();
         }},
        {{u"Handle", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.handle); }},
        {{u"EntityName", ReadOnly, {}}, [](E &on, const Call &) { return Variant(entityName(on.e.kind)); }},
        {{u"ObjectName", ReadOnly, {}}, [](E &on, const Call &) { return Variant(entityName(on.e.kind)); }},
        {{u"ObjectId", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.id); }},
        {{u"OwnerId", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.owner); }},
    };
    return table;
}

// Texts, attributes and attribute definitions.
const Members<E> &textMembers()
{
    static const Members<E> table = {
        {{u"TextString", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.text);
             std::u16string s = c.value().toString();
             return on.modify(c, [&](Entity &x) { x.text = s; });
         }},
        {{u"InsertionPoint", Property, {}},
         [](E &on, const Call &c) {
             return c.put() ? on.movePoint(c, on.e.insertionPoint) : point(on.e.insertionPoint);
         }},
        {{u"TextAlignmentPoint", Property, {}},
         [](E &on, const Call &c) {
             return c.put() ? on.movePoint(c, on.e.alignmentPoint) : point(on.e.alignmentPoint);
         }},
        {{u"Alignment", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.alignment);
             int a = c.value().toInt();
             // Any code from AlignLeft to AlignBottomRight is accepted.
             if (a < AlignLeft || a > AlignBottomRight)
                 throw cad::Error(kInvalidInput);
             // Leaving left alignment keeps the text where it is: its
             // alignment point takes the insertion point.
             return on.modify(c, [&](Entity &x) {
                 if (x.alignment == AlignLeft && a != AlignLeft)
                     x.alignmentPoint = x.insertionPoint;
                 x.alignment = a;
             });
         }},
        {{u"Height", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.height);
             double h = c.value().toDouble();
             // Written as !(h > 0) so NaN is refused along with zero and negatives.
             if (!(h > 0))
                 throw cad::Error(kInvalidInput);
             return on.modify(c, [&](Entity &x) { x.height = h; });
         }},
        {{u"Rotation", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.rotation);
             double r = c.value().toDouble();
             return on.modify(c, [&](Entity &x) { x.rotation = r; });
         }},
    };
    return table;
}

// Attributes and attribute definitions.
const Members<E> &tagMembers()
{
    static const Members<E> table = {
        {{u"TagString", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.tag);
             std::u16string s = c.value().toString();
             // A tag must be non-empty and hold no space.
             if (s.empty() || s.find(u' ') != std::u16string::npos)
                 throw cad::Error(kInvalidInput);
             return on.modify(c, [&](Entity &x) { x.tag = s; });
         }},
    };
    return table;
}

const Members<E> &promptMembers()
{
    static const Members<E> table = {
        {{u"PromptString", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return Variant(on.e.prompt);
             std::u16string s = c.value().toString();
             return on.modify(c, [&](Entity &x) { x.prompt = s; });
         }},
    };
    return table;
}

// Block references: only the point can be set.
const Members<E> &insertMembers()
{
    // A Put of any other name here, read-only or absent, raises kNotApplicable, since
    // EntityObject::handle passes that as the unknown-Put error for block references.
    static const Members<E> table = {
        {{u"InsertionPoint", Property, {}},
         [](E &on, const Call &c) {
             return c.put() ? on.movePoint(c, on.e.insertionPoint) : point(on.e.insertionPoint);
         }},
        {{u"Name", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.blockName); }},
        {{u"EffectiveName", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.blockName); }},
        {{u"HasAttributes", ReadOnly, {}}, [](E &on, const Call &) { return Variant(!on.e.attributes.empty()); }},
        {{u"GetAttributes", Method, {}},
         [](E &on, const Call &) {
             // Attributes erased since are left out, so the array may be shorter than the
             // attribute list.
             cad::VariantArray out;
             for (EntityId a : on.e.attributes)
                 if (on.d.entity(a))
                     out.push_back(on.self.make<EntityObject>(a));
             return Variant(std::move(out));
         }},
        {{u"Rotation", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.rotation); }},
        {{u"XScaleFactor", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.scale); }},
        {{u"YScaleFactor", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.scale); }},
        {{u"ZScaleFactor", ReadOnly, {}}, [](E &on, const Call &) { return Variant(on.e.scale); }},
    };
    return table;
}

const Members<E> &lineMembers()
{
    static const Members<E> table = {
        {{u"StartPoint", Property, {}},
         [](E &on, const Call &c) {
             // A line keeps its start in insertionPoint; setting one end moves only that end,
             // unlike text points.
             if (!c.put())
                 return point(on.e.insertionPoint);
             cad::Point p = toPoint3(c.value());
             return on.modify(c, [&](Entity &x) { x.insertionPoint = p; });
         }},
        {{u"EndPoint", Property, {}},
         [](E &on, const Call &c) {
             if (!c.put())
                 return point(on.e.endPoint);
             cad::Point p = toPoint3(c.value());
             return on.modify(c, [&](Entity &x) { x.endPoint = p; });
         }},
    };
    return table;
}

const Members<E> &entityTable(EntityKind kind)
{
    // Built once on first use; common members come first in each.
    static const Members<E> text = joined({&commonMembers(), &textMembers()});
    static const Members<E> attribute = joined({&commonMembers(), &textMembers(), &tagMembers()});
    static const Members<E> definition = joined({&commonMembers(), &textMembers(), &tagMembers(), &promptMembers()});
    static const Members<E> insert = joined({&commonMembers(), &insertMembers()});
    static const Members<E> line = joined({&commonMembers(), &lineMembers()});
    switch (kind) {
    case EntityKind::Text: return text;
    case EntityKind::Attribute: return attribute;
    case EntityKind::AttributeDefinition: return definition;
    case EntityKind::Insert: return insert;
    case EntityKind::Line: return line;
    // Circles, arcs and polylines answer only the common members.
    case EntityKind::Circle:
    case EntityKind::Arc:
    case EntityKind::Polyline: break;
    }
    return commonMembers();
}

}  // namespace

// --- Base ------------------------------------------------------------------------------

Variant HostObject::invoke(std::u16string_view member, InvokeKind kind, std::span<Argument> args)
{
    std::shared_ptr<HostCore> core = m_core.lock();
    // Checked before enter, so a call on a dead object is neither counted nor subject to injected
    // faults.
    if (!core || !core->running || core->generation != m_generation)
        throw cad::Error(kServerUnavailable);
    if (m_document != 0 && !core->document(m_document))
        throw cad::Error(kWasErased);  // its drawing was closed
    // enter may sleep on busy rejections or raise; a true result stops the host once the member
    // has run, whether it returned or raised.
    bool stop = core->enter(member);
    try {
        Variant result = handle(*core, member, kind, args);
        if (stop)
            core->stop();
        return result;
    } catch (...) {
        if (stop)
            core->stop();
        throw;
    }
}

Drawing &HostObject::drawing(HostCore &core) const
{
    // Looked up by serial on every call.
    HostDocument *doc = core.document(m_document);
    if (!doc)
        throw cad::Error(kWasErased);
    return *doc->drawing;
}

void HostObject::requireActive(HostCore &core) const
{
    // The user picks in the drawing on screen: the active one.
    if (m_document != core.activeSerial)
        throw cad::Error(kNotActiveDocument);
}

cad::Object makeApplication(const std::shared_ptr<HostCore> &core)
{
    // Bound to the current generation with document serial 0, which invoke treats as tied to no
    // drawing.
    return cad::Object(std::make_shared<ApplicationObject>(core, core->generation, 0));
}

// --- Application and entities ----------------------------------------------------------------

Variant ApplicationObject::handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args)
{
    return dispatch(applicationMembers(), *this, {core, m, kind, args});
}

Variant EntityObject::handle(HostCore &core, std::u16string_view m, InvokeKind kind, std::span<Argument> args)
{
    // An erased entity raises kWasErased before dispatch, for a Get and a Put alike.
    Drawing &d = drawing(core);
    const Entity *found = d.entity(m_id);
    if (!found)
        throw cad::Error(kWasErased);
    EntityCall on{*this, d, *found};
    // A block reference refuses a Put of a name it lacks as not applicable,
    // the other entities as an unknown name.
    return dispatch(entityTable(on.e.kind), on, {core, m, kind, args},
                    on.e.kind == EntityKind::Insert ? kNotApplicable : kUnknownName);
}

// --- Description -----------------------------------------------------------------------------

std::vector<std::u16string_view> automationTypes()
{
    return {u"ApplicationObject",  u"DocumentsObject", u"DocumentObject", u"LayersObject",
            u"LayerObject",        u"BlocksObject",    u"BlockObject",    u"SelectionSetsObject",
            u"SelectionSetObject", u"UtilityObject",   u"EntityObject"};
}

std::vector<MemberInfo> entityMembers(EntityKind kind)
{
    return infos(entityTable(kind));
}

std::vector<MemberInfo> typeMembers(std::u16string_view type)
{
    if (type == u"ApplicationObject")
        return infos(applicationMembers());
    if (type == u"DocumentsObject")
        return infos(DocumentsObject::members());
    if (type == u"DocumentObject")
        return infos(DocumentObject::members());
    if (type == u"LayersObject")
        return infos(LayersObject::members());
    if (type == u"LayerObject")
        return infos(LayerObject::members());
    if (type == u"BlocksObject")
        return infos(BlocksObject::members());
    if (type == u"BlockObject")
        return infos(BlockObject::members());
    if (type == u"SelectionSetsObject")
        return infos(SelectionSetsObject::members());
    if (type == u"SelectionSetObject")
        return infos(SelectionSetObject::members());
    if (type == u"UtilityObject")
        return infos(UtilityObject::members());
    if (type != u"EntityObject")
        return {};
    // One class serves every kind: the union, each name once.
    std::vector<MemberInfo> out;
    // Kinds are taken in this order and the first listing of a name wins: Rotation is listed as a
    // Property from texts, though a block reference's is read-only.
    for (EntityKind kind : {EntityKind::Text, EntityKind::Attribute, EntityKind::AttributeDefinition,
                            EntityKind::Insert, EntityKind::Line})
        for (const MemberInfo &m : entityMembers(kind))
            if (std::none_of(out.begin(), out.end(), [&](const MemberInfo &o) { return o.name == m.name; }))
                out.push_back(m);
    return out;
}

}  // namespace cadhost
