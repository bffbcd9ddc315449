// The host's automation objects against their member tables: what a Put
// or an unknown name raises on each kind of object.

#include "cadhost/members.h"
#include "cadhost/testapi.h"

#include "support/errortext.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace cadhost;
using cad::Object;
using cad::Variant;

namespace {

// Fixture with one text, one line and a PUMP reference carrying attribute NO; gtest builds it
// fresh for each test.
class HostMembers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PUMP is defined before the insert that names it.
        d.addBlock({.name = u"PUMP", .attributes = {{.tag = u"NO", .prompt = u"機器番号"}}});
        text = d.addText({.text = u"A", .insertionPoint = {1, 2, 0}});
        line = d.addLine({{0, 0, 0}, {3, 4, 0}});
        pump = d.addInsert({.block = u"PUMP", .insertionPoint = {100, 0, 0}, .attributes = {{u"NO", u"P-1"}}});
        doc = host.application().get(u"ActiveDocument").toObject();
    }
    // Objects come through HandleToObject, as in the host tests.
    Object byHandle(EntityId id) const
    {
        return doc.call(u"HandleToObject", {Variant(d.entity(id)->handle)}).toObject();
    }
    // Puts the integer 1 and returns the resulting error text, so each check compares a single
    // string.
    static std::u16string put(const Object &o, const char16_t *member)
    {
        return errorText([&] { o.put(member, Variant(1)); });
    }
    // Returns the error text of a plain read, or errorText's no-error text when nothing is thrown.
    static std::u16string get(const Object &o, const char16_t *member)
    {
        return errorText([&] { o.get(member); });
    }

    // d follows host in declaration order, so the drawing exists when the reference binds.
    Host host;
    Drawing &d = host.drawing();
    EntityId text = 0, line = 0, pump = 0;
    Object doc;
};

// A Put of a read-only member is not applicable; a Put of a member the
// object lacks is too, except on texts, attributes and lines, which know
// no such name. A get of a missing member names it unknown.
TEST_F(HostMembers, PutsAndUnknownNamesRaiseAsTheCadDoes)
{
    // t, l, b and attribute cover the four entity kinds that the rules below tell apart.
    const Object t = byHandle(text), l = byHandle(line), b = byHandle(pump);
    const Object attribute = b.call(u"GetAttributes").toArray().at(0).toObject();
    // Handle exists on a text but is read-only, so its Put is not applicable, while names a text
    // lacks are unknown.
    EXPECT_EQ(put(t, u"Handle"), kNotApplicable);
    EXPECT_EQ(put(t, u"NoSuchMember"), kUnknownName);
    EXPECT_EQ(put(t, u"Name"), kUnknownName);  // a block reference's
    EXPECT_EQ(put(attribute, u"NoSuchMember"), kUnknownName);
    EXPECT_EQ(put(l, u"NoSuchMember"), kUnknownName);
    // Copy is a method on a line, so a Put of it is refused as not applicable rather than unknown.
    EXPECT_EQ(put(l, u"Copy"), kNotApplicable);
    // A block reference refuses a Put of any name it lacks as not applicable, unlike the text,
    // attribute and line above.
    EXPECT_EQ(put(b, u"NoSuchMember"), kNotApplicable);
    EXPECT_EQ(put(b, u"Rotation"), kNotApplicable);  // settable on a text only
    EXPECT_EQ(put(b, u"TextString"), kNotApplicable);
    // Reading a missing name gives kUnknownName on all four kinds.
    for (const Object &o : {t, l, b, attribute})
        EXPECT_EQ(get(o, u"NoSuchMember"), kUnknownName);
    // A line has no TextString.
    EXPECT_EQ(get(l, u"TextString"), kUnknownName);

    // A layer refuses a Put of both the read-only Name and a missing name, yet reading the missing
    // name gives kUnknownName.
    const Object layer = doc.get(u"Layers").toObject().call(u"Item", {Variant(0)}).toObject();
    EXPECT_EQ(put(layer, u"Name"), kNotApplicable);
    EXPECT_EQ(put(layer, u"NoSuchMember"), kNotApplicable);
    EXPECT_EQ(get(layer, u"NoSuchMember"), kUnknownName);
    // Lock is writable and matches in any letter case; the next Put restores it.
    EXPECT_NO_THROW(layer.put(u"lock", Variant(true)));
    layer.put(u"Lock", Variant(false));
    // Document, application and model space each refuse both puts the same way.
    for (const char16_t *member : {u"Name", u"NoSuchMember"}) {
        EXPECT_EQ(put(doc, member), kNotApplicable);
        EXPECT_EQ(put(host.application(), member), kNotApplicable);
        EXPECT_EQ(put(doc.get(u"ModelSpace").toObject(), member), kNotApplicable);
    }

    // An erased entity says so before anything else.
    t.call(u"Delete");
    EXPECT_EQ(get(t, u"NoSuchMember"), kWasErased);
    // Even a read-only member reports kWasErased first.
    EXPECT_EQ(put(t, u"Handle"), kWasErased);
}

// A fresh sample for each member, as members such as Delete change it.
struct Sample {
    // Same content as the HostMembers fixture, built in a constructor so each loop pass can make a
    // new one.
    Sample()
    {
        d.addBlock({.name = u"PUMP", .attributes = {{.tag = u"NO", .prompt = u"機器番号"}}});
        text = d.addText({.text = u"A", .insertionPoint = {1, 2, 0}});
        line = d.addLine({{0, 0, 0}, {3, 4, 0}});
        pump = d.addInsert({.block = u"PUMP", .insertionPoint = {100, 0, 0}, .attributes = {{u"NO", u"P-1"}}});
    }
    Object doc() { return host.application().get(u"ActiveDocument").toObject(); }
    Object entity(EntityId id)
    {
        return doc().call(u"HandleToObject", {Variant(d.entity(id)->handle)}).toObject();
    }
    // Maps a type name from the member tables to a live object of that kind in this drawing.
    Object of(std::u16string_view type)
    {
        if (type == u"ApplicationObject")
            return host.application();
        if (type == u"DocumentsObject")
            return host.application().get(u"Documents").toObject();
        if (type == u"DocumentObject")
            return doc();
        // Item 0 needs an element: layers and blocks already hold entries here, while a selection
        // set has to be added first.
        if (type == u"LayerObject" || type == u"BlockObject" || type == u"SelectionSetObject") {
            const std::u16string_view of = type == u"LayerObject"   ? u"Layers"
                                           : type == u"BlockObject" ? u"Blocks"
                                                                    : u"SelectionSets";
            if (type == u"SelectionSetObject")
                doc().get(of).toObject().call(u"Add", {Variant(u"S")});
            return doc().get(of).toObject().call(u"Item", {Variant(0)}).toObject();
        }
        // Drops the trailing six characters, Object, so LayersObject becomes Layers; the singular
        // names were handled above.
        if (type.ends_with(u"sObject"))  // Layers, Blocks, SelectionSets
            return doc().get(type.substr(0, type.size() - 6)).toObject();
        if (type == u"UtilityObject")
            return doc().get(u"Utility").toObject();
        if (type == u"Text")
            return entity(text);
        if (type == u"Line")
            return entity(line);
        if (type == u"Insert")
            return entity(pump);
        if (type == u"Attribute")
            return entity(pump).call(u"GetAttributes").toArray().at(0).toObject();
        // Any other type, AttributeDefinition among them, gets the first entity of the PUMP
        // definition, which here holds only the NO attribute definition.
        return doc()
            .get(u"Blocks")
            .toObject()
            .call(u"Item", {Variant(u"PUMP")})
            .toObject()
            .call(u"Item", {Variant(0)})
            .toObject();
    }

    Host host;
    Drawing &d = host.drawing();
    EntityId text = 0, line = 0, pump = 0;
};

// Each member a table lists answers as its kind says: a property takes a
// Put of its own value, anything else refuses a Put, and a member missing
// a required argument finds the input invalid.
TEST(HostMemberTables, EveryListedMemberAnswersAsItsTableSays)
{
    // Pairs each type name with its member table; EntityObject is left out because no sample
    // object maps to it, and the five entity kinds are added under their own names.
    std::vector<std::pair<std::u16string_view, std::vector<MemberInfo>>> types;
    for (std::u16string_view type : automationTypes())
        if (type != u"EntityObject")
            types.emplace_back(type, typeMembers(type));
    types.emplace_back(u"Text", entityMembers(EntityKind::Text));
    types.emplace_back(u"Line", entityMembers(EntityKind::Line));
    types.emplace_back(u"Insert", entityMembers(EntityKind::Insert));
    types.emplace_back(u"Attribute", entityMembers(EntityKind::Attribute));
    types.emplace_back(u"AttributeDefinition", entityMembers(EntityKind::AttributeDefinition));
    // Fifteen pairs: the five entity kinds plus ten automation types.
    ASSERT_EQ(types.size(), 15u);

    for (const auto &[type, members] : types) {
        ASSERT_FALSE(members.empty());
        for (const MemberInfo &m : members) {
            const std::string where(type.begin(), type.end());
            SCOPED_TRACE(where + "." + std::string(m.name.begin(), m.name.end()));
            const std::u16string name(m.name);
            // A member needs arguments if any of its parameters is anything but Optional.
            const bool required
                = std::any_of(m.params.begin(), m.params.end(), [](ParamType p) { return p != ParamType::Optional; });
            Sample sample;
            const Object o = sample.of(type);
            // A property must accept its own current value back without error.
            if (m.kind == MemberKind::Property) {
                const Variant value = o.get(name);
                EXPECT_EQ(errorText([&] { o.put(name, value); }), u"(no error)");
                continue;
            }
            // Anything other than a property refuses a Put as not applicable.
            EXPECT_EQ(errorText([&] { o.put(name, Variant(1)); }), kNotApplicable);
            // Methods are called with no arguments and other kinds are read; the result must be
            // kInvalidInput when arguments are required, and otherwise must not be kUnknownName.
            const std::u16string answer = errorText([&] { m.kind == MemberKind::Method ? o.call(name) : o.get(name); });
            if (required)
                EXPECT_EQ(answer, kInvalidInput);
            else
                EXPECT_NE(answer, kUnknownName);
        }
    }
    // One class serves every entity: it lists each name once.
    const std::vector<MemberInfo> entity = typeMembers(u"EntityObject");
    // Names from texts, attribute definitions, inserts and lines, plus the shared Layer, must each
    // appear exactly once.
    for (const char16_t *name : {u"TextString", u"PromptString", u"GetAttributes", u"EndPoint", u"Layer"})
        EXPECT_EQ(std::count_if(entity.begin(), entity.end(), [&](const MemberInfo &m) { return m.name == name; }), 1);
    // An unknown type gives an empty table, not an error.
    EXPECT_TRUE(typeMembers(u"TestObject").empty());
}

}  // namespace
