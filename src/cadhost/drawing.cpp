/*
 * Holds the built-in host's drawing in memory: layers, blocks, and entities kept in chunked arrays
 * indexed by a running sequence number. Each id is kIdBase plus eight times that number, and each
 * handle is a hex string mapped back to its id. m_owned keeps, for every owner, a sorted list of
 * the ids it owns. Edits go through modify, copy and erase, which record before/after snapshots in
 * m_history for undo and redo, or count them in m_untracked when recording is off. Observers are
 * told after each change; the constructor calls clear() so layer "0" and the two layout blocks
 * always exist.
 */
#include "cadhost/drawing.h"

#include "cadhost/errors.h"

#include "cad/object.h"
#include "base/strings.h"

#include <algorithm>
#include <cmath>

namespace cadhost {

namespace {

// Object ids look like the CAD's: large 64-bit numbers, so a caller that
// squeezes them into 32 bits is caught.
constexpr EntityId kIdBase = 0x000001F4'00000000;
// Small handles are the CAD's own tables; ours start above them.
constexpr std::uint64_t kHandleBase = 0x1F;

// Uppercase hex with no leading zeros; the do-while makes 0 give "0", and 0x2A gives "2A".
std::u16string hex(std::uint64_t v)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string s;
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v);
    return s;
}

// Scales a block-relative point, rotates it about the base by `rotation` radians, then offsets it:
// rel (1,0), scale 2, rotation π/2 gives base + (0,2). z is scaled but not rotated.
cad::Point place(const cad::Point &base, const cad::Point &rel, double scale, double rotation)
{
    double c = std::cos(rotation), s = std::sin(rotation);
    double x = rel.x * scale, y = rel.y * scale;
    return {base.x + x * c - y * s, base.y + x * s + y * c, base.z + rel.z * scale};
}

// Returned by reference for owners with no list, so the caller's reference stays valid.
const std::vector<EntityId> kNone;

}  // namespace

Drawing::Drawing()
{
    clear();
}

void Drawing::clear()
{
    m_layers.clear();
    m_blocks.clear();
    m_chunks.clear();
    // m_seq keeps counting across clears, so new ids never repeat old ones. Ids issued before this
    // point fall below m_firstSlot and are rejected by put and stored.
    m_firstSlot = m_seq + 1;
    m_owned.clear();
    m_handles.clear();
    m_sets.clear();
    m_history.clear();
    m_nextHandle = 0;
    ++m_revision;
    auto [lid, lh] = nextId();
    m_layers.push_back(Layer{lid, lh, u"0", 7, false});
    for (const char16_t *name : {u"*Model_Space", u"*Paper_Space"}) {
        auto [id, h] = nextId();
        m_blocks.push_back(Block{id, h, name});
    }
    notify(DrawingEvent::Entities);
}

// With m_nextHandle zero, seq 3 gives id kIdBase + 24 and handle hex(0x1F + 3) = "22". A nonzero
// m_nextHandle supplies the handle instead and advances.
std::pair<EntityId, std::u16string> Drawing::nextId()
{
    ++m_seq;
    const EntityId id = kIdBase + EntityId(m_seq) * 8;
    if (m_nextHandle)
        return {id, hex(m_nextHandle++)};
    return {id, hex(kHandleBase + m_seq)};
}

// --- Loading ------------------------------------------------------------------

EntityId Drawing::loadLayer(Layer layer)
{
    // A layer already present (any letter case) keeps its id and name; only colour, lock and a
    // given handle are taken.
    for (auto &l : m_layers) {
        if (cad::sameMember(l.name, layer.name)) {
            l.colour = layer.colour;
            l.locked = layer.locked;
            if (!layer.handle.empty())
                l.handle = base::upperAscii(layer.handle);
            return l.id;
        }
    }
    auto [id, h] = nextId();
    layer.id = id;
    layer.handle = layer.handle.empty() ? h : base::upperAscii(layer.handle);
    m_layers.push_back(std::move(layer));
    return id;
}

EntityId Drawing::loadBlock(Block block)
{
    for (auto &b : m_blocks) {
        if (cad::sameMember(b.name, block.name)) {
            if (!block.handle.empty())
                b.handle = base::upperAscii(block.handle);
            return b.id;
        }
    }
    auto [id, h] = nextId();
    block.id = id;
    block.handle = block.handle.empty() ? h : base::upperAscii(block.handle);
    m_blocks.push_back(std::move(block));
    // Creates the block's empty owner list so entitiesOf finds an entry for it.
    m_owned[id];
    return id;
}

EntityId Drawing::loadEntity(Entity e)
{
    std::u16string wanted = base::upperAscii(e.handle);
    // A nonzero result from m_handles.find means the handle is taken, so the entity gets a fresh
    // one.
    if (wanted.empty() || m_handles.find(wanted)) {
        auto [id, h] = nextId();  // no handle in the file (R12), or a duplicate
        e.id = id;
        e.handle = std::move(h);
    } else {
        // The file's handle is kept, but the id still comes from the sequence so that it has its
        // own storage slot.
        ++m_seq;
        e.id = kIdBase + EntityId(m_seq) * 8;
        e.handle = std::move(wanted);
    }
    // An attribute must be loaded after its insert: a missing owner, or one that is not an Insert,
    // raises kKeyNotFound.
    if (e.kind == EntityKind::Attribute) {
        Entity *owner = stored(e.owner);
        if (!owner || owner->kind != EntityKind::Insert)
            throw cad::Error(kKeyNotFound);
        owner->attributes.push_back(e.id);
    }
    const EntityId id = e.id;
    put(std::move(e));
    return id;
}

// --- Building -----------------------------------------------------------------

EntityId Drawing::addLayer(std::u16string name, int colour, bool locked)
{
    for (auto &l : m_layers) {
        if (cad::sameMember(l.name, name)) {
            l.colour = colour;
            l.locked = locked;
            notify(DrawingEvent::Layers);
            return l.id;
        }
    }
    auto [id, h] = nextId();
    m_layers.push_back(Layer{id, h, std::move(name), colour, locked});
    notify(DrawingEvent::Layers);
    return id;
}

void Drawing::setLayerLocked(std::u16string_view name, bool locked)
{
    for (auto &l : m_layers) {
        if (cad::sameMember(l.name, name)) {
            // Revision and untracked count move only on a real change, but observers are told
            // either way.
            if (l.locked != locked) {
                ++m_revision;
                ++m_untracked;
            }
            l.locked = locked;
            notify(DrawingEvent::Layers);
            return;
        }
    }
    throw cad::Error(kKeyNotFound);
}

EntityId Drawing::addBlock(const BlockDefinition &desc)
{
    // An empty name, or one already used in any letter case, raises kDuplicateName.
    if (block(desc.name) || desc.name.empty())
        throw cad::Error(kDuplicateName);
    auto [id, h] = nextId();
    m_blocks.push_back(Block{id, h, desc.name});
    m_owned[id];
    for (const auto &l : desc.lines) {
        Entity e;
        e.kind = EntityKind::Line;
        e.owner = id;
        e.layer = l.layer;
        e.insertionPoint = l.start;
        e.endPoint = l.end;
        insertEntity(std::move(e));
    }
    for (const auto &a : desc.attributes) {
        Entity e;
        e.kind = EntityKind::AttributeDefinition;
        e.owner = id;
        e.tag = a.tag;
        e.prompt = a.prompt;
        e.text = a.defaultValue;
        e.insertionPoint = a.point;
        e.alignmentPoint = a.alignmentPoint.value_or(a.point);
        e.height = a.height;
        e.alignment = a.alignment;
        insertEntity(std::move(e));
    }
    notify(DrawingEvent::Entities);
    return id;
}

EntityId Drawing::addText(const TextSpec &desc)
{
    // A missing layer is created with addLayer's defaults before the entity refers to it.
    if (!layer(desc.layer))
        addLayer(desc.layer);
    Entity e;
    e.kind = EntityKind::Text;
    e.owner = modelSpaceId();
    e.layer = desc.layer;
    e.text = desc.text;
    e.insertionPoint = desc.insertionPoint;
    e.alignmentPoint = desc.alignmentPoint.value_or(desc.insertionPoint);
    e.alignment = desc.alignment;
    e.height = desc.height;
    e.rotation = desc.rotation;
    EntityId id = insertEntity(std::move(e));
    notify(DrawingEvent::Entities);
    return id;
}

EntityId Drawing::addLine(const LineSpec &desc)
{
    if (!layer(desc.layer))
        addLayer(desc.layer);
    Entity e;
    e.kind = EntityKind::Line;
    e.owner = modelSpaceId();
    e.layer = desc.layer;
    e.insertionPoint = desc.start;
    e.endPoint = desc.end;
    EntityId id = insertEntity(std::move(e));
    notify(DrawingEvent::Entities);
    return id;
}

EntityId Drawing::addInsert(const InsertSpec &desc)
{
    const Block *b = block(desc.block);
    // Blocks whose names start with "*" cannot be inserted; nor can unknown ones.
    if (!b || b->name.starts_with(u"*"))
        throw cad::Error(kKeyNotFound);
    if (!layer(desc.layer))
        addLayer(desc.layer);
    EntityId blockId = b->id;
    Entity ins;
    ins.kind = EntityKind::Insert;
    ins.owner = modelSpaceId();
    ins.layer = desc.layer;
    ins.blockName = b->name;
    ins.insertionPoint = desc.insertionPoint;
    ins.scale = desc.scale;
    ins.rotation = desc.rotation;
    EntityId insId = insertEntity(ins);

    // Each given value fills at most one definition: the first unused value whose tag equals the
    // definition's tag exactly. Definitions are walked in ascending id order.
    std::vector<bool> used(desc.attributes.size(), false);
    std::vector<EntityId> attrs;
    auto addAttribute = [&](Entity a) {
        a.kind = EntityKind::Attribute;
        a.owner = insId;
        a.layer = desc.layer;  // definitions sit on layer 0, which takes the reference's layer
        attrs.push_back(insertEntity(std::move(a)));
    };
    for (EntityId defId : entitiesOf(blockId)) {
        const Entity &def = *stored(defId);
        if (def.kind != EntityKind::AttributeDefinition)
            continue;
        Entity a;
        a.tag = def.tag;
        a.text = def.text;
        for (size_t i = 0; i < desc.attributes.size(); ++i) {
            if (!used[i] && desc.attributes[i].first == def.tag) {
                used[i] = true;
                a.text = desc.attributes[i].second;
                break;
            }
        }
        // Definition points are relative to the block and are placed through the insert's scale
        // and rotation.
        a.insertionPoint = place(desc.insertionPoint, def.insertionPoint, desc.scale, desc.rotation);
        a.alignmentPoint = place(desc.insertionPoint, def.alignmentPoint, desc.scale, desc.rotation);
        a.alignment = def.alignment;
        a.height = def.height * desc.scale;
        a.rotation = desc.rotation;
        addAttribute(std::move(a));
    }
    // Values matching no definition still become attributes, at the insertion point with height
    // 2.5 × scale; at scale 2 that is 5.
    for (size_t i = 0; i < desc.attributes.size(); ++i) {
        if (used[i])
            continue;
        Entity a;
        a.tag = desc.attributes[i].first;
        a.text = desc.attributes[i].second;
        a.insertionPoint = a.alignmentPoint = desc.insertionPoint;
        a.height = 2.5 * desc.scale;
        addAttribute(std::move(a));
    }
    // The attribute list is set once all attributes are stored; insertEntity does not notify, so
    // observers see one event.
    stored(insId)->attributes = std::move(attrs);
    notify(DrawingEvent::Entities);
    return insId;
}

// --- Reading --------------------------------------------------------------------

const Layer *Drawing::layer(std::u16string_view name) const
{
    for (auto &l : m_layers)
        if (cad::sameMember(l.name, name))
            return &l;
    return nullptr;
}

const Layer *Drawing::layerById(EntityId id) const
{
    for (auto &l : m_layers)
        if (l.id == id)
            return &l;
    return nullptr;
}

const Block *Drawing::block(std::u16string_view name) const
{
    for (auto &b : m_blocks)
        if (cad::sameMember(b.name, name))
            return &b;
    return nullptr;
}

const Block *Drawing::blockById(EntityId id) const
{
    for (auto &b : m_blocks)
        if (b.id == id)
            return &b;
    return nullptr;
}

const std::vector<EntityId> &Drawing::entitiesOf(EntityId block) const
{
    auto it = m_owned.find(block);
    return it == m_owned.end() ? kNone : it->second;
}

const Entity *Drawing::entity(EntityId id) const
{
    return stored(id);
}

const Entity *Drawing::entityByHandle(std::u16string_view handle) const
{
    // Handles are stored uppercase, so lookup ignores letter case.
    const EntityId id = m_handles.find(base::upperAscii(handle));
    return id ? entity(id) : nullptr;
}

bool Drawing::isOnLockedLayer(const Entity &e) const
{
    const Layer *l = layer(e.layer);
    return l && l->locked;
}

void Drawing::checkUnlocked(const Entity &e) const
{
    if (isOnLockedLayer(e))
        throw cad::Error(kOnLockedLayer);
}

// --- Storage ----------------------------------------------------------------------

EntityId Drawing::insertEntity(Entity e)
{
    auto [id, h] = nextId();
    e.id = id;
    e.handle = h;
    put(std::move(e));
    return id;
}

void Drawing::put(Entity e)
{
    const std::uint64_t seq = std::uint64_t(e.id - kIdBase) / 8;
    // Catches ids below kIdBase and ids issued before the last clear; both would map outside the
    // chunk storage.
    if (e.id < kIdBase || seq < m_firstSlot)
        throw cad::Error(kKeyNotFound);  // not an id of this drawing since it was cleared
    auto &owned = m_owned[e.owner];
    // Owner lists stay sorted for lower_bound; putting an id that is already listed, as undo does,
    // adds no duplicate.
    auto pos = std::lower_bound(owned.begin(), owned.end(), e.id);
    if (pos == owned.end() || *pos != e.id)
        owned.insert(pos, e.id);
    m_handles.set(e.handle, e.id);
    // Chunks are added on demand until the slot's chunk exists; slot k lives in chunk k / kChunk
    // at index k % kChunk.
    const std::uint64_t slot = seq - m_firstSlot;
    while (slot / kChunk >= m_chunks.size())
        m_chunks.push_back(std::make_unique<Entity[]>(kChunk));
    m_chunks[slot / kChunk][slot % kChunk] = std::move(e);
}

Entity *Drawing::stored(EntityId id) const
{
    // Only exact multiples of 8 above kIdBase can be ids; anything else is no entity.
    if (id < kIdBase || (id - kIdBase) % 8 != 0)
        return nullptr;
    const std::uint64_t seq = std::uint64_t(id - kIdBase) / 8;
    if (seq < m_firstSlot || (seq - m_firstSlot) / kChunk >= m_chunks.size())
        return nullptr;
    Entity &e = m_chunks[(seq - m_firstSlot) / kChunk][(seq - m_firstSlot) % kChunk];
    // A removed slot has id 0, so stale ids give nullptr here.
    return e.id == id ? &e : nullptr;
}

void Drawing::record(std::u16string_view label, EntityChange change)
{
    // With recording off the change is dropped and only counted.
    if (m_recordUndo)
        m_history.record(label, std::move(change));
    else
        ++m_untracked;
}

void Drawing::remove(EntityId id)
{
    Entity *e = stored(id);
    if (!e)
        return;
    auto &owned = m_owned[e->owner];
    auto pos = std::lower_bound(owned.begin(), owned.end(), id);
    if (pos != owned.end() && *pos == id)
        owned.erase(pos);
    m_handles.erase(e->handle);
    *e = Entity{};  // frees its strings; id 0 marks the slot empty
}

// --- Editing ------------------------------------------------------------------------

void Drawing::modify(EntityId id, std::u16string_view label, const std::function<void(Entity &)> &change)
{
    const Entity *current = entity(id);
    if (!current)
        throw cad::Error(kWasErased);
    // Raises kOnLockedLayer before any change is built.
    checkUnlocked(*current);
    Entity after = *current;
    change(after);
    // Identity and ownership never change through a property.
    after.id = current->id;
    after.handle = current->handle;
    after.kind = current->kind;
    after.owner = current->owner;
    after.source = current->source;
    // An edit that changes nothing costs no revision, no undo step and no notification.
    if (after == *current)
        return;
    ++m_revision;
    // Same handle and owner: only the stored value changes.
    Entity &slot = *stored(id);
    if (m_recordUndo) {
        // The before-state is copied from the slot before the new state is moved in.
        EntityChange c{id, slot, after};
        slot = std::move(after);
        m_history.record(label, std::move(c));
    } else {
        slot = std::move(after);
        ++m_untracked;
    }
    notify(DrawingEvent::Entities);
}

EntityId Drawing::copy(EntityId id)
{
    const Entity *source = entity(id);
    if (!source)
        throw cad::Error(kWasErased);
    if (source->kind == EntityKind::Attribute)
        throw cad::Error(kNotApplicable);
    checkUnlocked(*source);
    Entity dup = *source;
    dup.source = id;
    ++m_revision;
    // The insert and its attribute copies form one undo group.
    m_history.beginGroup(u"Copy");
    EntityId newId = insertEntity(dup);
    std::vector<EntityId> attrs;
    for (EntityId a : dup.attributes) {
        if (const Entity *att = entity(a)) {
            Entity ac = *att;
            // Each attribute copy is re-owned by the new insert and remembers its original through
            // `source`.
            ac.owner = newId;
            ac.source = a;
            EntityId acId = insertEntity(ac);
            attrs.push_back(acId);
            record(u"Copy", EntityChange{acId, std::nullopt, *stored(acId)});
        }
    }
    Entity &made = *stored(newId);
    made.attributes = attrs;
    // Recorded last, after its attribute list has been replaced, so the snapshot names the copies
    // and not the originals.
    record(u"Copy", EntityChange{newId, std::nullopt, made});
    m_history.endGroup();
    notify(DrawingEvent::Entities);
    return newId;
}

void Drawing::erase(EntityId id)
{
    const Entity *e = entity(id);
    if (!e)
        throw cad::Error(kWasErased);
    if (e->kind == EntityKind::Attribute)
        throw cad::Error(kNotApplicable);
    checkUnlocked(*e);
    Entity gone = *e;
    ++m_revision;
    m_history.beginGroup(u"Delete");
    // Attributes are recorded and removed before their insert, while the insert still lists them.
    for (EntityId a : gone.attributes) {
        if (const Entity *att = entity(a)) {
            record(u"Delete", EntityChange{a, *att, std::nullopt});
            remove(a);
        }
    }
    record(u"Delete", EntityChange{id, gone, std::nullopt});
    remove(id);
    m_history.endGroup();
    notify(DrawingEvent::Entities);
}

// --- Undo ----------------------------------------------------------------------------

void Drawing::startUndoMark()
{
    m_history.beginGroup();
}

void Drawing::endUndoMark()
{
    m_history.endGroup();
}

void Drawing::apply(const UndoStep &step, bool forward)
{
    // put restores the snapshot's id, handle and owner-list entry; an absent state removes the
    // entity.
    auto set = [this](EntityId id, const std::optional<Entity> &state) {
        if (state)
            put(*state);
        else
            remove(id);
    };
    ++m_revision;
    if (forward) {
        // Redo replays the changes in order, and undo walks them backwards to restore the earlier
        // states.
        for (const auto &c : step.changes)
            set(c.id, c.after);
    } else {
        for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
            set(it->id, it->before);
    }
    notify(DrawingEvent::Entities);
}

bool Drawing::undo()
{
    auto step = m_history.takeUndo();
    if (!step)
        return false;
    apply(*step, false);
    return true;
}

bool Drawing::redo()
{
    auto step = m_history.takeRedo();
    if (!step)
        return false;
    apply(*step, true);
    return true;
}

// --- View -----------------------------------------------------------------------------

void Drawing::setViewCentre(const cad::Point &centre, double height)
{
    // !(height > 0) also rejects NaN, and isfinite rejects infinity.
    if (!(height > 0) || !std::isfinite(height))
        throw cad::Error(kInvalidInput);
    m_view.centre = centre;
    m_view.height = height;
    notify(DrawingEvent::View);
}

void Drawing::setScreenSize(int width, int height)
{
    m_view.screenWidth = width;
    m_view.screenHeight = height;
    notify(DrawingEvent::View);
}

void Drawing::setWindowHandle(cad::WindowHandle w)
{
    m_view.window = w;
}

// --- Observers --------------------------------------------------------------------------

int Drawing::addObserver(Observer observer)
{
    // Tokens only grow, so a removed observer's token is never handed out again.
    int token = m_nextObserver++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void Drawing::removeObserver(int token)
{
    m_observers.erase(token);
}

void Drawing::notify(DrawingEvent event)
{
    // Iterating a copy lets an observer remove itself; an observer removed during the loop still
    // gets this event.
    auto observers = m_observers;  // an observer may remove itself
    for (auto &[token, f] : observers)
        if (f)
            f(event);
}

}  // namespace cadhost
