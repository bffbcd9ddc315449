#include "dxf/drawingfile.h"

#include "cadhost/drawing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <tuple>
#include <unordered_set>

namespace dxf {

using cadhost::Entity;
using cadhost::EntityId;
using cadhost::EntityKind;

// Tag indices fit 32 bits (a document is below 4 GB): a large drawing has
// hundreds of thousands of records.
struct DrawingFile::Record {
    EntityId id = 0;
    EntityKind kind = EntityKind::Line;
    std::uint32_t begin = 0, end = 0;  // the entity's own tags
    std::uint32_t groupEnd = 0;        // a reference: past its SEQEND
    std::uint32_t attributes = 0;      // a reference: how many attribute records follow it
    std::uint32_t owner = 0;  // block slot (0 model, 1 paper, 2.. blocks); an attribute: its reference's record
};

namespace {
constexpr std::size_t kNoTag = std::size_t(-1);
}

struct DrawingFile::Kept {
    Document doc;                 // "SECTION ENTITIES", the entity's tags, "ENDSEC", "EOF"
    std::vector<Record> records;  // the entity, then its attributes
};

struct DrawingFile::Scan {
    struct Block {
        std::size_t nameTag = 0;    // 0: no name
        std::size_t handleTag = 0;  // 0: no handle
        std::size_t insertAt = 0;   // its ENDBLK
    };
    std::string version;
    std::string codePage;
    std::size_t codePageTag = 0;  // its value tag
    std::size_t headerEnd = 0;    // ENDSEC of HEADER
    std::size_t firstSection = kNoTag;
    std::size_t entitiesAt = 0;  // after BLOCKS, TABLES, CLASSES or HEADER; else before OBJECTS or EOF
    std::size_t objectsBegin = 0, objectsEnd = 0;     // the objects of OBJECTS
    std::map<std::string, std::string> blockRecords;  // upper-case name → BLOCK_RECORD handle
    std::size_t handSeed = 0;
    long long handling = -1;
    std::uint64_t maxHandle = 0;
    std::vector<Record> entities;
    std::vector<Record> layers;
    std::vector<Block> blocks{2};  // slots 0 and 1: model and paper space
    std::size_t entitiesEnd = 0;   // ENDSEC of ENTITIES; 0 when there is none
    std::size_t eof = 0;
};

namespace {

constexpr std::size_t kNone = std::size_t(-1);

std::optional<std::uint64_t> parseHex(std::string_view s)
{
    if (s.empty() || s.size() > 16)
        return std::nullopt;
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

std::string hex(std::uint64_t v)
{
    char buf[20];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    std::string s(buf, r.ptr);
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos)  // "inf"/"nan" never reach here
        s += ".0";
    return s;
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<EntityKind> kindOf(std::string_view type)
{
    if (type == "TEXT")
        return EntityKind::Text;
    if (type == "ATTDEF")
        return EntityKind::AttributeDefinition;
    if (type == "INSERT")
        return EntityKind::Insert;
    if (type == "LINE")
        return EntityKind::Line;
    if (type == "CIRCLE")
        return EntityKind::Circle;
    if (type == "ARC")
        return EntityKind::Arc;
    if (type == "LWPOLYLINE")
        return EntityKind::Polyline;
    return std::nullopt;
}

bool textual(EntityKind k)
{
    return k == EntityKind::Text || k == EntityKind::Attribute || k == EntityKind::AttributeDefinition;
}

// Horizontal (72) and vertical (73 / 74) codes to the CAD's alignment and back.
int alignmentOf(long long h, long long v)
{
    if (h < 0 || h > 5)
        h = 0;
    if (v == 0 || h > 2 || v < 0 || v > 3)
        return int(h);
    return int((v == 3 ? 6 : v == 2 ? 9 : 12) + h);
}

std::pair<int, int> alignmentCodes(int a)
{
    if (a >= 12 && a <= 14)
        return {a - 12, 1};
    if (a >= 9)
        return {a - 9, 2};
    if (a >= 6)
        return {a - 6, 3};
    return {a, 0};
}

// Group values of one entity: the first occurrence of a code counts, and
// reading stops at an embedded object (101) or extended data.
class Fields {
public:
    Fields(const Document &doc, std::size_t begin, std::size_t end) : m_doc(doc), m_begin(begin), m_end(end)
    {
        // One pass notes where the small codes first occur: an entity is
        // asked for a dozen of them.
        m_first.fill(0);
        for (std::size_t i = begin + 1; i < end; ++i) {
            const int c = doc.code(i);
            if (c == 101 || c >= 1000) {
                m_end = i;
                break;
            }
            if (c >= 0 && c < int(kSmall) && m_first[std::size_t(c)] == 0)
                m_first[std::size_t(c)] = std::uint32_t(i - begin);
        }
    }
    std::size_t find(int code) const
    {
        if (code >= 0 && code < int(kSmall)) {
            const std::uint32_t at = m_first[std::size_t(code)];
            return at == 0 ? kNone : m_begin + at;
        }
        for (std::size_t i = m_begin + 1; i < m_end; ++i)
            if (m_doc.code(i) == code)
                return i;
        return kNone;
    }
    double real(int code, double fallback) const
    {
        const std::size_t i = find(code);
        return i == kNone ? fallback : m_doc.real(i);
    }
    long long integer(int code, long long fallback) const
    {
        const std::size_t i = find(code);
        return i == kNone ? fallback : m_doc.integer(i);
    }
    std::optional<cad::Point> point(int code) const
    {
        const std::size_t i = find(code);
        if (i == kNone)
            return std::nullopt;
        return cad::Point{m_doc.real(i), real(code + 10, 0), real(code + 20, 0)};
    }
    std::string_view raw(int code) const
    {
        const std::size_t i = find(code);
        return i == kNone ? std::string_view() : m_doc.value(i);
    }
    std::string_view name(int code) const
    {
        const std::size_t i = find(code);
        return i == kNone ? std::string_view() : m_doc.trimmed(i);
    }
    std::size_t begin() const { return m_begin; }
    std::size_t end() const { return m_end; }

private:
    static constexpr std::size_t kSmall = 100;
    const Document &m_doc;
    std::size_t m_begin, m_end;
    std::array<std::uint32_t, kSmall> m_first;  // offset from m_begin; 0: none
};

std::vector<cad::Point> arcPath(const cad::Point &c, double r, double from, double to)
{
    // Angles are what the file says, of any size: the sweep goes counter-
    // clockwise and is at most one turn, so the step count stays small.
    constexpr double kTurn = 2 * std::numbers::pi;
    double sweep = to - from;
    if (sweep > kTurn)
        sweep = kTurn;
    else if (sweep <= 0)
        sweep = std::fmod(sweep, kTurn) + kTurn;
    const int steps = std::max(2, int(std::ceil(sweep / kTurn * 64)));
    std::vector<cad::Point> path;
    path.reserve(std::size_t(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = from + sweep * i / steps;
        path.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
    }
    return path;
}

// What the drawing holds of one entity, as its tags say. Without a codec
// only the numbers are read: that finds every damage a read can raise.
Entity readEntity(const Document &doc, const Codec *codec, std::size_t begin, std::size_t end, EntityKind kind)
{
    const Fields f(doc, begin, end);
    constexpr double kDeg = std::numbers::pi / 180;
    auto decode = [codec](std::string_view bytes) { return codec ? codec->decode(bytes) : std::u16string(); };
    Entity e;
    e.kind = kind;
    if (codec)
        e.handle = fromUtf8(f.name(5));
    const std::size_t layer = f.find(8);
    e.layer = layer == kNone ? u"0" : decode(doc.trimmed(layer));
    const cad::Point at = f.point(10).value_or(cad::Point{});
    e.insertionPoint = at;
    e.alignmentPoint = at;
    switch (kind) {
    case EntityKind::Text:
    case EntityKind::Attribute:
    case EntityKind::AttributeDefinition: {
        e.text = decode(f.raw(1));
        e.height = f.real(40, 0);
        e.rotation = f.real(50, 0) * kDeg;
        e.widthFactor = f.real(41, 1);
        if (!(e.widthFactor > 0) || !std::isfinite(e.widthFactor))
            e.widthFactor = 1;  // a factor that draws nothing: as written by no CAD
        e.oblique = f.real(51, 0) * kDeg;
        if (!std::isfinite(e.oblique))
            e.oblique = 0;
        if (kind != EntityKind::Text)
            e.tag = decode(f.name(2));
        if (kind == EntityKind::AttributeDefinition)
            e.prompt = decode(f.raw(3));
        // ATTRIB and ATTDEF keep their field length in 73.
        const long long h = f.integer(72, 0);
        const long long v = f.integer(kind == EntityKind::Text ? 73 : 74, 0);
        e.alignment = alignmentOf(h, v);
        if (h != 0 || v != 0)
            e.alignmentPoint = f.point(11).value_or(at);
        break;
    }
    case EntityKind::Insert:
        e.blockName = decode(f.name(2));
        e.scale = f.real(41, 1);
        e.rotation = f.real(50, 0) * kDeg;
        break;
    case EntityKind::Line: e.endPoint = f.point(11).value_or(at); break;
    case EntityKind::Circle: e.path = arcPath(at, f.real(40, 0), 0, 2 * std::numbers::pi); break;
    case EntityKind::Arc: e.path = arcPath(at, f.real(40, 0), f.real(50, 0) * kDeg, f.real(51, 360) * kDeg); break;
    case EntityKind::Polyline: {
        // Every vertex counts here, not only the first.
        for (std::size_t i = begin + 1; i < f.end(); ++i)
            if (doc.code(i) == 10)
                e.path.push_back({doc.real(i), i + 1 < f.end() && doc.code(i + 1) == 20 ? doc.real(i + 1) : 0, 0});
        if (!e.path.empty()) {
            e.insertionPoint = e.alignmentPoint = e.path.front();
            if (f.integer(70, 0) & 1)
                e.path.push_back(e.path.front());
        }
        break;
    }
    }
    return e;
}

// The tags of one entity while it is rewritten: unchanged tags keep their
// bytes, changed and new ones take the file's format.
class TagList {
public:
    TagList(const Document &doc, std::size_t begin, std::size_t end) : m_doc(doc), m_near(begin)
    {
        m_tags.reserve(end - begin + 8);
        for (std::size_t i = begin; i < end; ++i)
            m_tags.push_back({doc.code(i), kUnchanged, i});
    }

    // Before an embedded object or extended data.
    std::size_t scopeEnd() const
    {
        for (std::size_t i = 1; i < m_tags.size(); ++i)
            if (m_tags[i].code == 101 || m_tags[i].code >= 1000)
                return i;
        return m_tags.size();
    }
    std::size_t find(int code) const
    {
        const std::size_t end = scopeEnd();
        for (std::size_t i = 1; i < end; ++i)
            if (m_tags[i].code == code)
                return i;
        return kNone;
    }
    std::size_t findMarker(std::string_view subclass, int nth = 1) const
    {
        const std::size_t end = scopeEnd();
        for (std::size_t i = 1; i < end; ++i)
            if (m_tags[i].code == 100 && trimmedValue(i) == subclass && --nth == 0)
                return i;
        return kNone;
    }
    // Sets the first `code`; a missing one goes after the last of `after`
    // (the first listed code found last wins), else before the scope's end.
    void set(int code, std::string value, std::initializer_list<int> after)
    {
        if (const std::size_t i = find(code); i != kNone) {
            if (valueAt(i) != value) {
                setAt(i, std::move(value));
            }
            return;
        }
        std::size_t at = kNone;
        const std::size_t end = scopeEnd();
        for (int c : after) {
            for (std::size_t i = 1; i < end; ++i)
                if (m_tags[i].code == c)
                    at = i + 1;
            if (at != kNone)
                break;
        }
        insert(at == kNone ? end : at, code, std::move(value));
    }
    void insert(std::size_t at, int code, std::string value)
    {
        m_values.push_back(std::move(value));
        m_tags.insert(m_tags.begin() + std::ptrdiff_t(at), Item{code, std::uint32_t(m_values.size() - 1), kNone});
    }
    void setPoint(int code, const cad::Point &p, std::initializer_list<int> after)
    {
        set(code, number(p.x), after);
        set(code + 10, number(p.y), {code});
        if (p.z != 0 || find(code + 20) != kNone)
            set(code + 20, number(p.z), {code + 10});
    }
    // Drops "102 {NAME ... 102 }" groups: a copy shares no dictionary or reactors.
    void dropGroups()
    {
        for (std::size_t i = 1; i < m_tags.size();) {
            if (m_tags[i].code == 102 && trimmedValue(i).starts_with("{")) {
                std::size_t j = i + 1;
                while (j < m_tags.size() && !(m_tags[j].code == 102 && trimmedValue(j) == "}"))
                    ++j;
                if (j < m_tags.size()) {
                    m_tags.erase(m_tags.begin() + std::ptrdiff_t(i), m_tags.begin() + std::ptrdiff_t(j + 1));
                    continue;
                }
            }
            ++i;
        }
    }
    std::size_t size() const { return m_tags.size(); }
    int code(std::size_t i) const { return m_tags[i].code; }
    // Unchanged tags are read where they stand: most are never changed.
    std::string_view valueAt(std::size_t i) const { return valueOf(m_tags[i]); }
    void erase(std::size_t i) { m_tags.erase(m_tags.begin() + std::ptrdiff_t(i)); }
    void setAt(std::size_t i, std::string value)
    {
        Item &t = m_tags[i];
        if (t.value == kUnchanged) {
            m_values.push_back(std::move(value));
            t.value = std::uint32_t(m_values.size() - 1);
        } else {
            m_values[t.value] = std::move(value);
        }
    }
    // The changes as patches of the tags [begin, end) the list was read
    // from: only changed, new and dropped tags, so that a save reads back
    // and writes out little more than what changed.
    void patchesTo(std::vector<Patch> &patches, std::size_t begin, std::size_t end) const
    {
        std::size_t old = begin;  // the next tag of the document not yet accounted for
        std::size_t first = kNone;
        std::string bytes;
        auto flush = [&] {
            if (first != kNone)
                patches.push_back({first, old, std::move(bytes)});
            bytes.clear();
            first = kNone;
        };
        for (const Item &t : m_tags) {
            if (t.from != kNone && t.from > old) {  // tags before it were dropped
                if (first == kNone)
                    first = old;
                old = t.from;
            }
            if (t.value == kUnchanged) {
                flush();
                ++old;
                continue;
            }
            if (first == kNone)
                first = old;
            if (t.from != kNone)
                ++old;  // a changed tag takes its own place
            m_doc.appendFormatted(bytes, t.code, valueOf(t), t.from != kNone ? t.from : m_near);
        }
        if (old < end) {  // the last tags were dropped
            if (first == kNone)
                first = old;
            old = end;
        }
        flush();
    }
    void appendTo(std::string &out) const
    {
        for (const Item &t : m_tags) {
            if (t.value == kUnchanged)
                out += m_doc.raw(t.from);
            else
                m_doc.appendFormatted(out, t.code, valueOf(t), t.from != kNone ? t.from : m_near);
        }
    }

private:
    // A tag read from the document keeps no value of its own until it
    // changes; a new tag always has one.
    static constexpr std::uint32_t kUnchanged = std::uint32_t(-1);
    struct Item {
        int code;
        std::uint32_t value;  // index into m_values, or kUnchanged
        std::size_t from;     // tag in the document; kNone for a new one
    };
    std::string_view valueOf(const Item &t) const
    {
        return t.value == kUnchanged ? m_doc.value(t.from) : std::string_view(m_values[t.value]);
    }
    std::string_view trimmedValue(std::size_t i) const
    {
        std::string_view s = valueAt(i);
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }
    const Document &m_doc;
    std::vector<Item> m_tags;
    std::vector<std::string> m_values;
    std::size_t m_near;
};

// The longest string value, in bytes, a CAD reads: 255 before AutoCAD 2000,
// 2049 since (the DXF reference's limits for group codes 0-9).
std::size_t stringLimit(std::string_view version)
{
    return version >= "AC1015" ? 2049 : 255;
}

// Writes into `tags` what differs between the entity as read (`was`) and
// as the drawing holds it now (`now`). Strings longer than `limit` bytes
// are refused: a CAD would refuse the whole file.
void applyChanges(TagList &tags, const Codec &codec, const Entity &was, const Entity &now, std::size_t limit)
{
    constexpr double kDeg = 180 / std::numbers::pi;
    const EntityKind kind = now.kind;
    // A string read with bytes its code page lacks shows U+FFFD for them:
    // writing that text would lose the bytes for good.
    auto readable = [&](int code) {
        const std::size_t i = tags.find(code);
        bool clean = true;
        if (i != kNone)
            codec.decode(tags.valueAt(i), &clean);
        if (!clean)
            throw Error(toUtf8(cadhost::dxfName(kind)) + " " + toUtf8(now.handle) + " を保存できません: グループ "
                        + std::to_string(code) + " の文字列に文字コード " + codec.name()
                        + " で読めないバイトがあるため、変更できません");
    };
    // Undecodable bytes always read as U+FFFD: a string without one needs no second look.
    auto setString
        = [&](int code, std::u16string_view text, std::u16string_view old, std::initializer_list<int> after) {
              if (old.find(u'\uFFFD') != std::u16string_view::npos)
                  readable(code);
              std::string bytes = codec.encode(text);
              if (bytes.size() > limit)
                  throw Error(toUtf8(cadhost::dxfName(kind)) + " " + toUtf8(now.handle) + " を保存できません: グループ "
                              + std::to_string(code) + " の文字列が " + std::to_string(bytes.size())
                              + " バイトあり、この版の DXF の上限 " + std::to_string(limit) + " バイトを超えています");
              tags.set(code, std::move(bytes), after);
          };
    if (now.layer != was.layer) {
        setString(8, now.layer, was.layer, {5, 100});
    }
    if (textual(kind)) {
        if (now.text != was.text) {
            setString(1, now.text, was.text, {40, 30, 20});
        }
        if (!(now.insertionPoint == was.insertionPoint))
            tags.setPoint(10, now.insertionPoint, {8});
        if (now.height != was.height)
            tags.set(40, number(now.height), {30, 20});
        if (now.rotation != was.rotation)
            tags.set(50, number(now.rotation * kDeg), {1, 40});
        const auto [hWas, vWas] = alignmentCodes(was.alignment);
        const auto [hNow, vNow] = alignmentCodes(now.alignment);
        if (hNow != hWas)
            tags.set(72, std::to_string(hNow), {71, 7, 51, 41, 50, 1, 40});
        if (vNow != vWas) {
            const int code = kind == EntityKind::Text ? 73 : 74;
            if (tags.find(code) == kNone && kind == EntityKind::Text) {
                // Newer files keep it in the second AcDbText subclass.
                const std::size_t marker = tags.findMarker("AcDbText", 2);
                if (marker != kNone) {
                    tags.insert(marker + 1, code, std::to_string(vNow));
                } else {
                    tags.set(code, std::to_string(vNow), {31, 21, 11, 72});
                }
            } else {
                tags.set(code, std::to_string(vNow), {73, 70, 2});
            }
        }
        if (now.alignment != cadhost::AlignLeft
            && (!(now.alignmentPoint == was.alignmentPoint) || was.alignment == cadhost::AlignLeft))
            tags.setPoint(11, now.alignmentPoint, {72});
        if (kind != EntityKind::Text && now.tag != was.tag) {
            setString(2, now.tag, was.tag, {1, 100});
        }
        if (kind == EntityKind::AttributeDefinition && now.prompt != was.prompt) {
            setString(3, now.prompt, was.prompt, {1, 100});
        }
    } else if (kind == EntityKind::Insert) {
        if (now.blockName != was.blockName) {
            setString(2, now.blockName, was.blockName, {66, 100, 8});
        }
        if (!(now.insertionPoint == was.insertionPoint))
            tags.setPoint(10, now.insertionPoint, {2});
        if (now.scale != was.scale) {
            tags.set(41, number(now.scale), {30, 20});
            tags.set(42, number(now.scale), {41});
            tags.set(43, number(now.scale), {42});
        }
        if (now.rotation != was.rotation)
            tags.set(50, number(now.rotation * kDeg), {43, 42, 41, 30, 20});
    } else if (kind == EntityKind::Line) {
        if (!(now.insertionPoint == was.insertionPoint))
            tags.setPoint(10, now.insertionPoint, {100, 8});
        if (!(now.endPoint == was.endPoint))
            tags.setPoint(11, now.endPoint, {30, 20});
    }
}

// A handle goes right after the entity's type.
void setHandle(TagList &tags, std::string handle)
{
    if (tags.find(5) != kNone)
        tags.set(5, std::move(handle), {});
    else
        tags.insert(1, 5, std::move(handle));
}

// Whether anything the file holds of an entity changed.
bool differs(const Entity &was, const Entity &now)
{
    return now.layer != was.layer || now.text != was.text || now.tag != was.tag || now.prompt != was.prompt
           || !(now.insertionPoint == was.insertionPoint) || !(now.alignmentPoint == was.alignmentPoint)
           || !(now.endPoint == was.endPoint) || now.alignment != was.alignment || now.height != was.height
           || now.rotation != was.rotation || now.blockName != was.blockName || now.scale != was.scale;
}

std::size_t nextZero(const Document &doc, std::size_t i)
{
    ++i;
    while (i < doc.size() && doc.code(i) != 0)
        ++i;
    return i;
}

void scanHandles(const Document &doc, std::size_t from, std::size_t to, DrawingFile::Scan &s);

}  // namespace

// --- Reading ------------------------------------------------------------------------

namespace {

void scanHandles(const Document &doc, std::size_t from, std::size_t to, DrawingFile::Scan &s)
{
    // DIMSTYLE keeps its handle in 105; its 5 is a block name in old files.
    bool dimStyle = false;
    for (std::size_t i = from; i < to; ++i) {
        const int c = doc.code(i);
        if (c == 0)
            dimStyle = doc.trimmed(i) == "DIMSTYLE";
        if ((c == 5 && !dimStyle) || (c == 105 && dimStyle))
            if (const auto h = parseHex(doc.trimmed(i)))
                s.maxHandle = std::max(s.maxHandle, *h);
    }
}

}  // namespace

namespace {

// Entities from `i` up to `stop` (a tag index), belonging to block slot `owner`.
void scanEntities(const Document &doc, std::size_t i, std::size_t stop, std::size_t owner, bool entitiesSection,
                  std::vector<DrawingFile::Record> &out)
{
    while (i < stop) {
        if (doc.code(i) != 0) {
            ++i;
            continue;
        }
        const std::size_t end = std::min(nextZero(doc, i), stop);
        const auto kind = kindOf(doc.trimmed(i));
        if (!kind) {
            i = end;
            continue;
        }
        DrawingFile::Record r;
        r.kind = *kind;
        r.begin = i;
        r.end = r.groupEnd = end;
        r.owner = owner;
        const Fields f(doc, i, end);
        if (entitiesSection && f.integer(67, 0) == 1)
            r.owner = 1;
        const std::size_t self = out.size();
        out.push_back(r);
        i = end;
        if (*kind == EntityKind::Insert && f.integer(66, 0) == 1) {
            while (i < stop && doc.is(i, 0, "ATTRIB")) {
                DrawingFile::Record a;
                a.kind = EntityKind::Attribute;
                a.begin = i;
                a.end = a.groupEnd = std::min(nextZero(doc, i), stop);
                a.owner = self;  // the reference it follows, whatever its 330 says
                out.push_back(a);
                ++out[self].attributes;
                i = a.end;
            }
            if (i >= stop || !doc.is(i, 0, "SEQEND"))
                throw Error(Document::lineOf(i), "ATTRIB か \"0 SEQEND\"");
            i = std::min(nextZero(doc, i), stop);
            out[self].groupEnd = i;
        }
    }
}

void scanDocument(const Document &doc, DrawingFile::Scan &s)
{
    const std::size_t n = doc.size();
    // Every record starts at a "0": reserving for them all spares a large
    // drawing the copies of a growing list.
    std::size_t starts = 0;
    for (std::size_t t = 0; t < n; ++t)
        starts += doc.code(t) == 0;
    s.entities.reserve(starts);
    std::size_t i = 0;
    std::size_t headerEnd = 0;
    while (i < n) {
        if (doc.is(i, 0, "EOF")) {
            s.eof = i;
            break;
        }
        if (!doc.is(i, 0, "SECTION")) {
            ++i;
            continue;
        }
        s.firstSection = std::min(s.firstSection, i);
        std::size_t j = i + 1;
        while (doc.code(j) == 999)
            ++j;
        const std::string_view name = doc.trimmed(j);
        std::size_t e = j + 1;
        while (!doc.is(e, 0, "ENDSEC"))
            ++e;  // the reader checked every section is closed
        if (name == "HEADER") {
            headerEnd = e;
            s.headerEnd = e;
            for (std::size_t k = j + 1; k + 1 < e; ++k) {
                if (doc.code(k) != 9)
                    continue;
                const std::string_view var = doc.trimmed(k);
                const int c = doc.code(k + 1);
                if (var == "$ACADVER" && c == 1)
                    s.version = std::string(doc.trimmed(k + 1));
                else if (var == "$DWGCODEPAGE" && c == 3) {
                    s.codePage = std::string(doc.trimmed(k + 1));
                    s.codePageTag = k + 1;
                } else if (var == "$HANDSEED" && c == 5)
                    s.handSeed = k + 1;
                else if (var == "$HANDLING" && c == 70)
                    s.handling = doc.integer(k + 1);
            }
        } else if (name == "TABLES") {
            s.entitiesAt = e + 1;
            std::string_view table;
            for (std::size_t k = j + 1; k < e; k = nextZero(doc, k)) {
                if (doc.code(k) != 0)
                    continue;
                if (doc.is(k, 0, "TABLE")) {
                    table = doc.code(k + 1) == 2 ? doc.trimmed(k + 1) : std::string_view();
                } else if (table == "BLOCK_RECORD" && doc.is(k, 0, "BLOCK_RECORD")) {
                    const Fields f(doc, k, std::min(nextZero(doc, k), e));
                    if (!f.name(2).empty() && !f.name(5).empty())
                        s.blockRecords[upper(f.name(2))] = std::string(f.name(5));
                } else if (table == "LAYER" && doc.is(k, 0, "LAYER")) {
                    DrawingFile::Record r;
                    r.begin = k;
                    r.end = std::min(nextZero(doc, k), e);
                    s.layers.push_back(r);
                }
            }
        } else if (name == "BLOCKS") {
            s.entitiesAt = e + 1;
            std::size_t k = j + 1;
            while (k < e) {
                if (!doc.is(k, 0, "BLOCK")) {
                    k = doc.code(k) == 0 ? nextZero(doc, k) : k + 1;
                    continue;
                }
                const std::size_t headEnd = std::min(nextZero(doc, k), e);
                DrawingFile::Scan::Block b;
                for (std::size_t t = k + 1; t < headEnd; ++t) {
                    if (doc.code(t) == 2 && !b.nameTag)
                        b.nameTag = t;
                    if (doc.code(t) == 5 && !b.handleTag)
                        b.handleTag = t;
                }
                if (!b.nameTag)
                    throw Error(Document::lineOf(k + 1), "ブロック名 (グループ 2)");
                std::size_t stop = headEnd;
                while (stop < e && !doc.is(stop, 0, "ENDBLK"))
                    ++stop;
                if (stop >= e)
                    throw Error(Document::lineOf(e), "\"0 ENDBLK\"");
                b.insertAt = stop;
                const std::string blockName = upper(doc.trimmed(b.nameTag));
                std::size_t slot;
                if (blockName == "*MODEL_SPACE" || blockName == "$MODEL_SPACE") {
                    slot = 0;
                    s.blocks[0].nameTag = b.nameTag;
                    s.blocks[0].handleTag = b.handleTag;
                } else if (blockName == "*PAPER_SPACE" || blockName == "$PAPER_SPACE") {
                    slot = 1;
                    s.blocks[1].nameTag = b.nameTag;
                    s.blocks[1].handleTag = b.handleTag;
                } else {
                    slot = s.blocks.size();
                    s.blocks.push_back(b);
                }
                scanEntities(doc, headEnd, stop, slot, false, s.entities);
                k = nextZero(doc, stop);
            }
        } else if (name == "ENTITIES") {
            s.entitiesEnd = e;
            scanEntities(doc, j + 1, e, 0, true, s.entities);
        } else if (name == "OBJECTS") {
            if (!s.entitiesAt)
                s.entitiesAt = i;
            s.objectsBegin = j + 1;
            s.objectsEnd = e;
        }
        if ((name == "HEADER" || name == "CLASSES") && s.entitiesAt <= e)
            s.entitiesAt = e + 1;
        i = e + 1;
    }
    scanHandles(doc, headerEnd, n, s);
    s.entities.shrink_to_fit();  // kept as long as the file is open
    if (!s.entitiesAt)
        s.entitiesAt = s.eof;
    if (s.version.empty())
        s.version = "AC1009";
}

}  // namespace

DrawingFile::DrawingFile() = default;
DrawingFile::~DrawingFile() = default;
DrawingFile::DrawingFile(DrawingFile &&) noexcept = default;
DrawingFile &DrawingFile::operator=(DrawingFile &&) noexcept = default;

void DrawingFile::adopt(Document doc, Scan &scan, const cadhost::Drawing &drawing)
{
    m_doc = std::move(doc);
    m_version = scan.version;
    m_records = std::move(scan.entities);
    m_layers = std::move(scan.layers);
    m_handSeed = scan.handSeed;
    m_eof = scan.eof;
    m_codePageTag = scan.codePageTag;
    m_headerEnd = scan.headerEnd;
    m_firstSection = scan.firstSection == kNoTag ? 0 : scan.firstSection;
    m_entitiesAt = scan.entitiesAt;
    m_objectsBegin = scan.objectsBegin;
    m_objectsEnd = scan.objectsEnd;
    m_layerLocks.clear();
    for (const Record &r : m_layers)
        if (const cadhost::Layer *l = drawing.layerById(r.id))
            m_layerLocks[r.id] = l->locked;
    m_byId.clear();
    m_byId.reserve(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        m_byId.emplace(m_records[i].id, i);
}

namespace {

// The file's encoding; `guessed` when $DWGCODEPAGE did not decide it.
Codec chooseCodec(const Document &doc, const DrawingFile::Scan &scan, std::string_view override, bool &guessed)
{
    const bool unicodeFile = scan.version >= "AC1021";
    guessed = false;
    if (!override.empty()) {
        const int n = codePageNumber(override);
        if (n == 0 || !base::CodePage(n).valid())
            throw Error("文字コード \"" + std::string(override) + "\" は使えません");
        guessed = true;
        return Codec::forCodePage(n, !unicodeFile || n != base::kUtf8CodePage);
    }
    if (unicodeFile)
        return Codec::forCodePage(base::kUtf8CodePage, false);
    const int declared = codePageNumber(scan.codePage);
    const int guess = base::guessCodePage(doc.bytes());
    // "ascii" over bytes above 0x7F: the header cannot be right.
    if (declared != 0 && base::CodePage(declared).valid() && !(declared == 20127 && guess != 0))
        return Codec::forCodePage(declared, true);
    guessed = true;
    return Codec::forCodePage(guess == 0 ? 1252 : guess, true);
}

}  // namespace

DrawingFile DrawingFile::load(std::string bytes, cadhost::Drawing &drawing, std::string_view encoding)
{
    Document doc = Document::parse(std::move(bytes));
    Scan scan;
    scanDocument(doc, scan);

    DrawingFile file;
    file.m_codec = chooseCodec(doc, scan, encoding, file.m_recordCodePage);
    // Only files before AutoCAD 2007 take their encoding from $DWGCODEPAGE.
    file.m_recordCodePage = file.m_recordCodePage && scan.version < "AC1021";
    file.m_handles = scan.handling != 0;
    const Codec &codec = file.m_codec;

    // Everything is read before the drawing changes: a damaged file
    // leaves it as it was.
    std::vector<cadhost::Layer> layers;
    for (const Record &r : scan.layers) {
        const Fields f(doc, r.begin, r.end);
        cadhost::Layer l;
        l.name = codec.decode(f.name(2));
        l.handle = fromUtf8(f.name(5));
        l.colour = int(std::clamp<long long>(f.integer(62, 7), -256, 256));
        l.colour = std::abs(l.colour);  // negative: the layer is off
        l.locked = (f.integer(70, 0) & 4) != 0;
        layers.push_back(std::move(l));
    }
    std::vector<cadhost::Block> blocks;
    for (std::size_t b = 2; b < scan.blocks.size(); ++b) {
        cadhost::Block block;
        block.name = codec.decode(doc.trimmed(scan.blocks[b].nameTag));
        if (scan.blocks[b].handleTag)
            block.handle = fromUtf8(doc.trimmed(scan.blocks[b].handleTag));
        blocks.push_back(std::move(block));
    }
    // Every entity is read once to find damage before the drawing changes,
    // and again as it goes in: no second copy of a large drawing in memory.
    for (const Record &r : scan.entities)
        readEntity(doc, nullptr, r.begin, r.end, r.kind);

    drawing.clear();
    drawing.setNextHandle(std::max<std::uint64_t>(
        {scan.maxHandle + 1, scan.handSeed ? parseHex(doc.trimmed(scan.handSeed)).value_or(1) : 1, 1}));
    for (std::size_t i = 0; i < layers.size(); ++i)
        scan.layers[i].id = drawing.loadLayer(std::move(layers[i]));
    std::vector<EntityId> slots{drawing.blocks()[0].id, drawing.blocks()[1].id};
    for (std::size_t b = 0; b < 2; ++b) {
        if (scan.blocks[b].handleTag) {
            cadhost::Block block = drawing.blocks()[b];
            block.handle = fromUtf8(doc.trimmed(scan.blocks[b].handleTag));
            drawing.loadBlock(std::move(block));
        }
    }
    for (cadhost::Block &b : blocks) {
        // A repeated name joins the first block of that name.
        slots.push_back(drawing.loadBlock(std::move(b)));
    }
    for (Record &r : scan.entities) {
        Entity e = readEntity(doc, &codec, r.begin, r.end, r.kind);
        e.owner = r.kind == EntityKind::Attribute ? scan.entities[r.owner].id : slots[r.owner];
        r.id = drawing.loadEntity(std::move(e));
    }
    for (std::size_t b = 0; b < slots.size(); ++b) {
        const std::size_t at = b < 2 ? scan.entitiesEnd : scan.blocks[b].insertAt;
        if (at)
            file.m_insertAt[slots[b]] = at;
        const std::string name = b == 0   ? std::string("*MODEL_SPACE")
                                 : b == 1 ? std::string("*PAPER_SPACE")
                                          : upper(doc.trimmed(scan.blocks[b].nameTag));
        if (const auto r = scan.blockRecords.find(name); r != scan.blockRecords.end())
            file.m_spaceOwners.emplace(slots[b], r->second);
    }
    file.adopt(std::move(doc), scan, drawing);
    drawing.notify(cadhost::DrawingEvent::Layers);
    drawing.notify(cadhost::DrawingEvent::Entities);
    return file;
}

DrawingFile DrawingFile::adoptWritten(std::string bytes, cadhost::Drawing &drawing)
{
    // Read into a scratch drawing, then point every record at the live
    // drawing's own layer, block and entity (same names, same handles).
    cadhost::Drawing read;
    DrawingFile file = load(std::move(bytes), read);
    auto block = [&](EntityId id) -> EntityId {
        for (std::size_t b = 0; b < 2; ++b)
            if (read.blocks()[b].id == id)
                return drawing.blocks()[b].id;
        const cadhost::Block *was = read.blockById(id);
        const cadhost::Block *now = was ? drawing.block(was->name) : nullptr;
        if (!now)
            throw Error("書き込んだファイルのブロックが図面と合いません");
        return now->id;
    };
    for (Record &r : file.m_records) {
        const Entity *was = read.entity(r.id);
        const Entity *now = was ? drawing.entityByHandle(was->handle) : nullptr;
        if (!now || now->kind != r.kind)
            throw Error("書き込んだファイルの図形が図面と合いません");
        r.id = now->id;
    }
    file.m_layerLocks.clear();
    for (Record &r : file.m_layers) {
        const cadhost::Layer *was = read.layerById(r.id);
        const cadhost::Layer *now = was ? drawing.layer(was->name) : nullptr;
        if (!now)
            throw Error("書き込んだファイルの画層が図面と合いません");
        r.id = now->id;
        file.m_layerLocks[r.id] = was->locked;
    }
    std::map<EntityId, std::string> owners;
    for (auto &[id, handle] : file.m_spaceOwners)
        owners.emplace(block(id), std::move(handle));
    file.m_spaceOwners = std::move(owners);
    std::map<EntityId, std::size_t> insertAt;
    for (const auto &[id, at] : file.m_insertAt)
        insertAt.emplace(block(id), at);
    file.m_insertAt = std::move(insertAt);
    file.m_byId.clear();
    for (std::size_t i = 0; i < file.m_records.size(); ++i)
        file.m_byId.emplace(file.m_records[i].id, i);
    // The SEQENDs took handles above the drawing's.
    drawing.setNextHandle(std::max(read.nextHandle(), drawing.nextHandle()));
    return file;
}

// --- Writing ------------------------------------------------------------------------

namespace {

struct Placed {
    std::size_t at;   // tag index the entity now starts at or goes before
    std::size_t seq;  // order among entities at the same place
    EntityId id;
};

}  // namespace

namespace {

// A new entity belongs to the space or block it lies in: its owner (330)
// and, in paper space, 67.
void placeIn(TagList &tags, const std::map<EntityId, std::string> &owners, EntityId block, bool paper)
{
    if (const auto owner = owners.find(block); owner != owners.end()) {
        if (const std::size_t o = tags.find(330); o != kNone)
            tags.setAt(o, owner->second);
        else
            tags.set(330, owner->second, {5});
    }
    if (const std::size_t i = tags.find(67); i != kNone) {
        if ((tags.valueAt(i).find('1') != std::string::npos) != paper)
            tags.setAt(i, paper ? "1" : "0");
    } else if (paper) {
        std::size_t at = tags.findMarker("AcDbEntity");
        if (at == kNone)
            at = tags.find(8) == kNone ? 0 : tags.find(8) - 1;
        tags.insert(at + 1, 67, "1");
    }
}

std::string upperTrimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return upper(s);
}

// Objects of [begin, end) that erased entities own go; the others drop
// every reference to what went.
void detach(const Document &doc, std::size_t begin, std::size_t end, const std::unordered_set<std::string> &erased,
            std::vector<Patch> &patches)
{
    if (erased.empty() || begin >= end)
        return;
    struct Object {
        std::size_t begin, end;
        std::string handle, owner;
        bool removed = false;
    };
    std::vector<Object> objects;
    for (std::size_t k = begin; k < end; k = std::min(nextZero(doc, k), end)) {
        if (doc.code(k) != 0)
            continue;
        Object o{k, std::min(nextZero(doc, k), end), {}, {}};
        bool group = false;
        for (std::size_t t = k + 1; t < o.end; ++t) {
            const int c = doc.code(t);
            if (c == 102)
                group = doc.trimmed(t).starts_with("{");
            else if (c == 5 && o.handle.empty())
                o.handle = upper(doc.trimmed(t));
            else if (c == 330 && !group && o.owner.empty())
                o.owner = upper(doc.trimmed(t));
        }
        objects.push_back(std::move(o));
    }
    // What an erased entity owns goes with it (its extension dictionary and
    // that dictionary's entries), in whatever order the objects come.
    std::unordered_set<std::string> gone = erased;
    for (bool more = true; more;) {
        more = false;
        for (Object &o : objects) {
            if (!o.removed && gone.count(o.owner)) {
                o.removed = more = true;
                if (!o.handle.empty())
                    gone.insert(o.handle);
            }
        }
    }
    // The rest forget them: group members (340), sort table entries (331
    // with their sort handle), dictionary entries (3 with 350/360), reactors.
    for (const Object &o : objects) {
        if (o.removed) {
            patches.push_back({o.begin, o.end, {}});
            continue;
        }
        const std::string_view type = doc.trimmed(o.begin);
        TagList tags(doc, o.begin, o.end);
        bool changed = false, reactors = false;
        for (std::size_t i = 1; i < tags.size();) {
            const int c = tags.code(i);
            if (c == 102)
                reactors = tags.valueAt(i).find("{ACAD_REACTORS") != std::string::npos;
            const bool reference = (c == 330 && reactors) || (c == 340 && type == "GROUP")
                                   || (c == 331 && type == "SORTENTSTABLE") || c == 350 || c == 360;
            if (!reference || !gone.count(upperTrimmed(tags.valueAt(i)))) {
                ++i;
                continue;
            }
            changed = true;
            if (c == 331 && i + 1 < tags.size() && tags.code(i + 1) == 5)
                tags.erase(i + 1);
            tags.erase(i);
            if ((c == 350 || c == 360) && i > 1 && tags.code(i - 1) == 3) {
                tags.erase(i - 1);
                --i;
            }
        }
        if (changed)
            tags.patchesTo(patches, o.begin, o.end);
    }
}

}  // namespace

std::string DrawingFile::render(const cadhost::Drawing &drawing) const
{
    std::vector<EntityId> order;
    std::uint64_t next = 0;
    return m_doc.render(patchesFor(drawing, order, next));
}

std::vector<Patch> DrawingFile::patchesFor(const cadhost::Drawing &drawing, std::vector<EntityId> &order,
                                           std::uint64_t &nextHandle) const
{
    if (m_closed)
        throw Error("保存して閉じたファイルには続けて保存できません。開き直してください");
    if (!m_usable)
        throw Error("保存したファイルを読み直せなかったため、続けて保存できません。開き直してください");
    std::vector<Patch> patches;
    std::vector<Placed> placed;
    std::size_t seq = 0;
    std::unordered_set<std::string> erased;  // handles of removed entities, ATTRIBs and SEQENDs

    // Layers: the lock flag, when the drawing's differs from the file's.
    for (const Record &r : m_layers) {
        const cadhost::Layer *l = drawing.layerById(r.id);
        const auto read = m_layerLocks.find(r.id);
        if (!l || read == m_layerLocks.end() || l->locked == read->second)
            continue;
        const Fields f(m_doc, r.begin, r.end);
        const long long flags = f.integer(70, 0);
        if (l->locked == ((flags & 4) != 0))
            continue;
        TagList tags(m_doc, r.begin, r.end);
        tags.set(70, std::to_string(flags ^ 4), {2});
        tags.patchesTo(patches, r.begin, r.end);
    }

    // Entities read from the file: erased, changed or as they were.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const Record &r = m_records[i];
        if (r.kind == EntityKind::Attribute)
            continue;  // with its reference
        const Entity *now = drawing.entity(r.id);
        if (!now) {
            for (std::size_t t = r.begin; t < r.groupEnd; ++t)
                if (m_doc.code(t) == 5)
                    erased.insert(upper(m_doc.trimmed(t)));
            patches.push_back({r.begin, r.groupEnd, {}});
            i += r.attributes;
            continue;
        }
        for (std::size_t k = 0; k <= r.attributes; ++k) {
            const Record &part = m_records[i + k];
            const Entity *e = k == 0 ? now : drawing.entity(part.id);
            placed.push_back({part.begin, seq++, part.id});
            if (!e)
                continue;
            const Entity was = readEntity(m_doc, &m_codec, part.begin, part.end, part.kind);
            if (!differs(was, *e))
                continue;
            TagList tags(m_doc, part.begin, part.end);
            applyChanges(tags, m_codec, was, *e, stringLimit(m_version));
            tags.patchesTo(patches, part.begin, part.end);
        }
        i += r.attributes;
    }

    // New entities (copies) at the end of their owner.
    std::uint64_t handle = drawing.nextHandle();
    std::uint64_t maxWritten = 0;
    auto note = [&](const std::u16string &h) {
        if (const auto v = parseHex(toUtf8(h)))
            maxWritten = std::max(maxWritten, *v);
    };
    std::string orphanModel;  // model space copies of a file without ENTITIES
    for (const cadhost::Block &block : drawing.blocks()) {
        for (EntityId id : drawing.entitiesOf(block.id)) {
            if (m_byId.count(id))
                continue;
            const Entity &e = *drawing.entity(id);
            // An entity a save erased and an undo brought back is written
            // from its own tags; a copy from those of its source.
            const Document *doc = &m_doc;
            const Record *source = nullptr;
            const auto kept = m_kept.find(id);
            const bool restored = kept != m_kept.end();
            if (restored) {
                doc = &kept->second->doc;
                source = &kept->second->records.front();
            } else {
                source = sourceOf(drawing, e);
            }
            if (!source)
                throw Error("保存できない図形があります (" + toUtf8(cadhost::dxfName(e.kind)) + " " + toUtf8(e.handle)
                            + "): 元になる図形がファイルにありません");
            std::string bytes;
            auto copyOne = [&](const Record &from, const Entity &made, const std::u16string &ownerHandle) {
                const Entity was = readEntity(*doc, &m_codec, from.begin, from.end, from.kind);
                TagList tags(*doc, from.begin, from.end);
                tags.dropGroups();
                if (!restored && made.kind != EntityKind::Attribute)
                    placeIn(tags, m_spaceOwners, block.id, block.id == drawing.blocks()[1].id);
                if (m_handles) {
                    setHandle(tags, toUtf8(made.handle));
                    note(made.handle);
                }
                if (!ownerHandle.empty())
                    if (const std::size_t o = tags.find(330); o != kNone)
                        tags.setAt(o, toUtf8(ownerHandle));
                applyChanges(tags, m_codec, was, made, stringLimit(m_version));
                tags.appendTo(bytes);
            };
            copyOne(*source, e, {});
            if (e.kind == EntityKind::Insert && source->attributes > 0) {
                // Attribute records follow their reference's.
                std::size_t k = 0;
                for (EntityId a : e.attributes) {
                    const Entity *att = drawing.entity(a);
                    if (!att || k >= source->attributes)
                        continue;
                    copyOne(source[1 + k], *att, restored ? std::u16string() : e.handle);
                    ++k;
                }
                const std::size_t seqEnd = source[source->attributes].end;
                TagList tags(*doc, seqEnd, source->groupEnd);
                tags.dropGroups();
                if (m_handles && !restored) {
                    const std::u16string h = fromUtf8(hex(handle++));
                    setHandle(tags, toUtf8(h));
                    note(h);
                }
                if (const std::size_t o = tags.find(330); o != kNone && !restored)
                    tags.setAt(o, toUtf8(e.handle));
                tags.appendTo(bytes);
            }
            auto at = m_insertAt.find(block.id);
            if (at == m_insertAt.end()) {
                if (block.id != drawing.modelSpaceId() && block.id != drawing.blocks()[1].id)
                    throw Error("保存できない図形があります: ブロック定義の終わり (ENDBLK) がありません");
                orphanModel += bytes;
                placed.push_back({m_entitiesAt, seq++, id});
            } else {
                patches.push_back({at->second, at->second, std::move(bytes)});
                placed.push_back({at->second, seq++, id});
            }
            for (EntityId a : e.attributes)
                if (drawing.entity(a))
                    placed.push_back({placed.back().at, seq++, a});
        }
    }
    if (!orphanModel.empty()) {
        const std::size_t at = m_entitiesAt;
        patches.push_back({at, at,
                           m_doc.format(0, "SECTION", at) + m_doc.format(2, "ENTITIES", at) + orphanModel
                               + m_doc.format(0, "ENDSEC", at)});
    }
    detach(m_doc, m_objectsBegin, m_objectsEnd, erased, patches);

    // $HANDSEED above every handle now in the file.
    if (m_handSeed && maxWritten) {
        const std::uint64_t seed = parseHex(m_doc.trimmed(m_handSeed)).value_or(0);
        if (seed <= maxWritten) {
            TagList tags(m_doc, m_handSeed, m_handSeed + 1);
            tags.setAt(0, hex(maxWritten + 1));
            tags.patchesTo(patches, m_handSeed, m_handSeed + 1);
        }
    }
    nextHandle = std::max({handle, maxWritten + 1, drawing.nextHandle()});

    std::stable_sort(patches.begin(), patches.end(), [](const Patch &a, const Patch &b) {
        return std::tie(a.first, a.last) < std::tie(b.first, b.last);
    });
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return std::tie(a.at, a.seq) < std::tie(b.at, b.seq); });
    order.clear();
    order.reserve(placed.size());
    for (const Placed &p : placed)
        order.push_back(p.id);
    if (m_recordCodePage && m_doc.changedBy(patches)) {
        // Changed strings went out in a code page the file does not name:
        // name it, so that this program, a CAD and any other reader take
        // them as written (Jw_cad files name none; an override may differ
        // from what the content suggests).
        const std::string name = codePageName(m_codec.codePage());
        if (!m_codec.unicode() && !name.empty()) {
            std::size_t at = m_codePageTag;
            if (at) {
                patches.push_back({at, at + 1, m_doc.format(3, name, at)});
            } else if ((at = m_headerEnd) != 0) {
                patches.push_back({at, at, m_doc.format(9, "$DWGCODEPAGE", at) + m_doc.format(3, name, at)});
            } else {
                at = m_firstSection;
                patches.push_back({at, at,
                                   m_doc.format(0, "SECTION", at) + m_doc.format(2, "HEADER", at)
                                       + m_doc.format(9, "$DWGCODEPAGE", at) + m_doc.format(3, name, at)
                                       + m_doc.format(0, "ENDSEC", at)});
            }
            std::stable_sort(patches.begin(), patches.end(), [](const Patch &a, const Patch &b) {
                return std::tie(a.first, a.last) < std::tie(b.first, b.last);
            });
        }
    }
    return patches;
}

const DrawingFile::Record *DrawingFile::sourceOf(const cadhost::Drawing &drawing, const Entity &e) const
{
    // The entity it was copied from, however many copies back.
    for (EntityId s = e.source; s;) {
        if (auto it = m_byId.find(s); it != m_byId.end())
            return &m_records[it->second];
        const Entity *prev = drawing.entity(s);
        s = prev ? prev->source : 0;
    }
    // Else any entity of its kind in the same block (for a reference, with
    // as many attributes) serves as the pattern; all values are rewritten.
    const Record *fallback = nullptr;
    for (const Record &r : m_records) {
        if (r.kind != e.kind || (e.kind == EntityKind::Insert && r.attributes != e.attributes.size()))
            continue;
        if (drawing.entity(r.id) && drawing.entity(r.id)->owner == e.owner)
            return &r;
        if (!fallback)
            fallback = &r;
    }
    return e.kind == EntityKind::Attribute ? nullptr : fallback;
}

void DrawingFile::commit(Document doc, Scan &scan, const std::vector<EntityId> &order, std::uint64_t nextHandle,
                         cadhost::Drawing &drawing)
{
    m_usable = false;  // until the document is taken over whole
    // What this save removed is kept for an undo; what it wrote back is the file's again.
    std::unordered_set<EntityId> written(order.begin(), order.end());
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = written.count(it->first) ? m_kept.erase(it) : std::next(it);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const Record &r = m_records[i];
        if (r.kind == EntityKind::Attribute || written.count(r.id))
            continue;
        std::string bytes = m_doc.format(0, "SECTION", r.begin) + m_doc.format(2, "ENTITIES", r.begin);
        for (std::size_t t = r.begin; t < r.groupEnd; ++t)
            bytes += m_doc.raw(t);
        bytes += m_doc.format(0, "ENDSEC", r.begin) + m_doc.format(0, "EOF", r.begin);
        auto kept = std::make_unique<Kept>();
        kept->doc = Document::parse(std::move(bytes));
        scanEntities(kept->doc, 2, kept->doc.size() - 2, 0, false, kept->records);
        if (!kept->records.empty())
            m_kept[r.id] = std::move(kept);
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        scan.entities[i].id = order[i];
    m_insertAt.clear();
    if (scan.entitiesEnd) {
        m_insertAt[drawing.blocks()[0].id] = scan.entitiesEnd;
        m_insertAt[drawing.blocks()[1].id] = scan.entitiesEnd;
    }
    for (std::size_t b = 2; b < scan.blocks.size(); ++b)
        if (const cadhost::Block *block = drawing.block(m_codec.decode(doc.trimmed(scan.blocks[b].nameTag))))
            m_insertAt.emplace(block->id, scan.blocks[b].insertAt);
    for (std::size_t i = 0; i < scan.layers.size() && i < m_layers.size(); ++i)
        scan.layers[i].id = m_layers[i].id;
    adopt(std::move(doc), scan, drawing);
    m_usable = true;
    drawing.setNextHandle(std::max(nextHandle, drawing.nextHandle()));
}

namespace {
std::function<void(const std::filesystem::path &)> g_readBackHook;
}

void setReadBackHook(std::function<void(const std::filesystem::path &)> hook)
{
    g_readBackHook = std::move(hook);
}

void DrawingFile::save(cadhost::Drawing &drawing, const std::filesystem::path &path)
{
    write(drawing, path, true);
}

void DrawingFile::saveAndClose(cadhost::Drawing &drawing, const std::filesystem::path &path)
{
    write(drawing, path, false);
}

void DrawingFile::write(cadhost::Drawing &drawing, const std::filesystem::path &path, bool takeOver)
{
    std::vector<EntityId> order;
    std::uint64_t nextHandle = 0;
    Document doc;
    Scan scan;
    // The new content is read as a file before it is written: a file that
    // could not be opened again never takes the old one's place.
    try {
        doc = m_doc.patched(patchesFor(drawing, order, nextHandle));
        scanDocument(doc, scan);
    } catch (const Error &e) {
        throw Error(std::string("保存できません: 書き込む内容を読み直せません (") + e.what() + ")");
    }
    if (scan.entities.size() != order.size())
        throw Error("書き込むファイルを読み直すと図形の数が違います");
    // What the disk holds is read back whole and must be those bytes, in
    // pieces rather than as a second copy of a large drawing.
    writeFileAtomically(path, doc.bytes(), [&](const std::filesystem::path &temp) {
        if (g_readBackHook)
            g_readBackHook(temp);
        const std::string &bytes = doc.bytes();
        std::ifstream in(temp, std::ios::binary);
        // Not zeroed first: every byte compared is one just read.
        const std::size_t size = std::max<std::size_t>(1, std::min<std::size_t>(bytes.size(), std::size_t(1) << 20));
        const auto chunk = std::make_unique_for_overwrite<char[]>(size);
        std::size_t at = 0;
        while (in && at < bytes.size()) {
            in.read(chunk.get(), std::streamsize(std::min(size, bytes.size() - at)));
            const std::size_t n = std::size_t(in.gcount());
            if (std::string_view(chunk.get(), n) != std::string_view(bytes).substr(at, n))
                throw Error("書き込んだファイルを読み直せません (" + std::to_string(at)
                            + " バイト目から内容が違います)");
            at += n;
        }
        if (at < bytes.size())
            throw Error("書き込んだファイルを読み直せません (" + std::to_string(at) + " / "
                        + std::to_string(bytes.size()) + " バイトでファイルが途中で終わっています)");
        if (in.peek() != std::char_traits<char>::eof())
            throw Error("書き込んだファイルを読み直せません (書いたより長くなっています)");
    });
    if (takeOver)
        commit(std::move(doc), scan, order, nextHandle, drawing);
    else
        m_closed = true;
}

}  // namespace dxf
