/*
 * Builds a complete AutoCAD R12 DXF for a drawing that has no source file, writing its tags
 * through Writer with strings encoded as ANSI_932. writeNewFile first scans every block's entities
 * and their attributes so that SEQEND handles start above all existing handles. It then writes a
 * HEADER with a placeholder for $HANDSEED, the LAYER table, every block after the first two, and
 * the model space entities. Once the text is complete, the placeholder is replaced by a seed above
 * both the SEQEND handles and every handle written.
 */
#include "dxf/drawingfile.h"

#include "cadhost/drawing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <numbers>

namespace dxf {

namespace {

// Shortest round-trip form from to_chars; a result with no '.', exponent or 'n' (as in inf or nan)
// gets ".0", so 3 becomes "3.0" while 0.5 and 1e+20 stay as they are.
std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

// Tags in AutoCAD's layout: codes right aligned in three columns, CR LF.
class Writer {
public:
    explicit Writer(const Codec &codec) : m_codec(codec) {}
    // Codes are right aligned to three columns: 0 is written "  0" and 70 " 70", and each line
    // ends in CR LF.
    void tag(int code, std::string_view value)
    {
        std::string c = std::to_string(code);
        if (c.size() < 3)
            m_out.append(3 - c.size(), ' ');
        m_out += c;
        m_out += "\r\n";
        m_out += value;
        m_out += "\r\n";
    }
    void text(int code, std::u16string_view value) { tag(code, m_codec.encode(value)); }
    void real(int code, double v) { tag(code, number(v)); }
    void integer(int code, long long v) { tag(code, std::to_string(v)); }
    // x, y and z go under code, code+10 and code+20, so point(10, p) writes groups 10, 20 and 30.
    void point(int code, const cad::Point &p)
    {
        real(code, p.x);
        real(code + 10, p.y);
        real(code + 20, p.z);
    }
    std::string take() { return std::move(m_out); }

private:
    const Codec &m_codec;
    std::string m_out;
};

// Splits the drawing's single alignment value into DXF horizontal and vertical codes: 0–5 keep
// their value with vertical 0, 6–8 become 0–2 with vertical 3, 9–11 become 0–2 with vertical 2,
// and 12–14 become 0–2 with vertical 1. For example, 7 gives {1, 3}.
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

// The drawing's angles are radians and are written in degrees; rotation, width factor and oblique
// angle are written only when they differ from their defaults. ATTDEF adds its prompt as group 3,
// and ATTDEF and ATTRIB add tag 2 and flags 70.
void writeText(Writer &w, const cadhost::Entity &e)
{
    constexpr double kDeg = 180 / std::numbers::pi;
    w.point(10, e.insertionPoint);
    w.real(40, e.height);
    w.text(1, e.text);
    if (e.kind == cadhost::EntityKind::AttributeDefinition)
        w.text(3, e.prompt);
    if (e.kind != cadhost::EntityKind::Text) {
        w.text(2, e.tag);
        w.integer(70, 0);
    }
    if (e.rotation != 0)
        w.real(50, e.rotation * kDeg);
    if (e.widthFactor != 1)
        w.real(41, e.widthFactor);
    if (e.oblique != 0)
        w.real(51, e.oblique * kDeg);
    const auto [h, v] = alignmentCodes(e.alignment);
    if (h != 0)
        w.integer(72, h);
    // The second alignment point is written for every alignment except left.
    if (e.alignment != cadhost::AlignLeft)
        w.point(11, e.alignmentPoint);
    // The vertical code is 73 for TEXT and 74 for ATTDEF and ATTRIB.
    if (v != 0)
        w.integer(e.kind == cadhost::EntityKind::Text ? 73 : 74, v);
}

}  // namespace

std::string writeNewFile(const cadhost::Drawing &d)
{
    using cadhost::EntityKind;
    const Codec codec(false, "ANSI_932");
    Writer w(codec);
    // SEQENDs take handles above every entity's.
    std::uint64_t seed = std::max<std::uint64_t>(d.nextHandle(), 1);
    // Handles are hex; one that does not parse leaves v at 0 and does not raise the seed.
    auto noteHandle = [&](const cadhost::Entity &e) {
        std::uint64_t v = 0;
        const std::string h = toUtf8(e.handle);
        std::from_chars(h.data(), h.data() + h.size(), v, 16);
        seed = std::max(seed, v + 1);
    };
    for (const cadhost::Block &b : d.blocks()) {
        for (cadhost::EntityId id : d.entitiesOf(b.id)) {
            noteHandle(*d.entity(id));
            for (cadhost::EntityId a : d.entity(id)->attributes)
                if (const cadhost::Entity *att = d.entity(a))
                    noteHandle(*att);
        }
    }
    // Takes the next handle from the seed, as uppercase hex.
    auto fresh = [&] {
        char buf[20];
        const auto r = std::to_chars(buf, buf + sizeof buf, seed++, 16);
        std::string s(buf, r.ptr);
        for (char &c : s)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    // highest is the largest handle written; the final $HANDSEED is above both it and the SEQEND
    // handles.
    std::uint64_t highest = 0;
    auto handleOf = [&](const cadhost::Entity &e) {
        std::uint64_t v = 0;
        const std::string h = toUtf8(e.handle);
        std::from_chars(h.data(), h.data() + h.size(), v, 16);
        highest = std::max(highest, v);
        return h;
    };
    auto entity = [&](const cadhost::Entity &e) {
        constexpr double kDeg = 180 / std::numbers::pi;
        switch (e.kind) {
        case EntityKind::Text:
        case EntityKind::AttributeDefinition:
            w.tag(0, e.kind == EntityKind::Text ? "TEXT" : "ATTDEF");
            w.tag(5, handleOf(e));
            w.text(8, e.layer);
            writeText(w, e);
            break;
        case EntityKind::Line:
            w.tag(0, "LINE");
            w.tag(5, handleOf(e));
            w.text(8, e.layer);
            w.point(10, e.insertionPoint);
            w.point(11, e.endPoint);
            break;
        case EntityKind::Insert: {
            w.tag(0, "INSERT");
            w.tag(5, handleOf(e));
            w.text(8, e.layer);
            // Group 66 and the ATTRIB and SEQEND tags appear only when at least one attribute id
            // still resolves to an entity.
            bool any = false;
            for (cadhost::EntityId a : e.attributes)
                any = any || d.entity(a);
            if (any)
                w.integer(66, 1);
            w.text(2, e.blockName);
            w.point(10, e.insertionPoint);
            // A uniform scale is written to all three of 41, 42 and 43.
            if (e.scale != 1) {
                w.real(41, e.scale);
                w.real(42, e.scale);
                w.real(43, e.scale);
            }
            if (e.rotation != 0)
                w.real(50, e.rotation * kDeg);
            if (!any)
                break;
            for (cadhost::EntityId a : e.attributes) {
                if (const cadhost::Entity *att = d.entity(a)) {
                    w.tag(0, "ATTRIB");
                    w.tag(5, handleOf(*att));
                    w.text(8, att->layer);
                    writeText(w, *att);
                }
            }
            // The SEQEND takes a fresh handle and the layer of its reference.
            w.tag(0, "SEQEND");
            w.tag(5, fresh());
            w.text(8, e.layer);
            break;
        }
        case EntityKind::Attribute:
        case EntityKind::Circle:
        case EntityKind::Arc:
        case EntityKind::Polyline: break;  // attributes go with their reference; outlines only come from files
        }
    };

    w.tag(0, "SECTION");
    w.tag(2, "HEADER");
    w.tag(9, "$ACADVER");
    w.tag(1, "AC1009");
    w.tag(9, "$DWGCODEPAGE");
    w.tag(3, "ANSI_932");
    w.tag(9, "$HANDLING");
    w.integer(70, 1);
    w.tag(9, "$HANDSEED");
    // Placeholder, replaced at the end once every handle is known.
    w.tag(5, "@SEED@");
    w.tag(0, "ENDSEC");

    w.tag(0, "SECTION");
    w.tag(2, "TABLES");
    w.tag(0, "TABLE");
    w.tag(2, "LAYER");
    w.integer(70, std::int64_t(d.layers().size()));
    for (const cadhost::Layer &l : d.layers()) {
        w.tag(0, "LAYER");
        w.text(2, l.name);
        // Locked layers get flag 4; all others get 0.
        w.integer(70, l.locked ? 4 : 0);
        w.integer(62, l.colour);
        w.tag(6, "CONTINUOUS");
    }
    w.tag(0, "ENDTAB");
    w.tag(0, "ENDSEC");

    w.tag(0, "SECTION");
    w.tag(2, "BLOCKS");
    // The first two blocks are skipped; the ENTITIES section is written from modelSpace() below.
    for (std::size_t b = 2; b < d.blocks().size(); ++b) {
        const cadhost::Block &block = d.blocks()[b];
        bool attributes = false;
        for (cadhost::EntityId id : d.entitiesOf(block.id))
            attributes = attributes || d.entity(id)->kind == EntityKind::AttributeDefinition;
        w.tag(0, "BLOCK");
        w.tag(8, "0");
        w.text(2, block.name);
        // Flag 2 marks a block that contains attribute definitions.
        w.integer(70, attributes ? 2 : 0);
        w.point(10, {});
        w.text(3, block.name);
        for (cadhost::EntityId id : d.entitiesOf(block.id))
            entity(*d.entity(id));
        w.tag(0, "ENDBLK");
        w.tag(8, "0");
    }
    w.tag(0, "ENDSEC");

    w.tag(0, "SECTION");
    w.tag(2, "ENTITIES");
    for (cadhost::EntityId id : d.modelSpace())
        entity(*d.entity(id));
    w.tag(0, "ENDSEC");
    w.tag(0, "EOF");

    std::string out = w.take();
    char buf[20];
    // With entities up to 1F and two SEQENDs given 20 and 21, seed is 22 and highest+1 is 20, so
    // $HANDSEED becomes 22.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::max(seed, highest + 1), 16);
    std::string s(buf, r.ptr);
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    out.replace(out.find("@SEED@"), 6, s);
    return out;
}

}  // namespace dxf
