// DXF files in the drawing host: byte-exact round trips, reading and
// saving the ezdxf-made drawings (checked back with ezdxf), encodings,
// and damaged files that must open nothing.
#include "dxf/codec.h"
#include "dxf/document.h"
#include "dxf/drawingfile.h"

#include "cadhost/drawing.h"
#include "cadhost/sampledrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace cadhost;
namespace fs = std::filesystem;

namespace {

// The folder of the sample drawings, taken from the TALVO_DXF_DRAWINGS macro. The tests read
// r12_cp932.dxf, r2010_utf8.dxf and r2018_objects.dxf from it.
const fs::path kDrawings = TALVO_DXF_DRAWINGS;

// Reads a file's bytes with the library's own reader. Every byte-for-byte comparison below goes
// through it.
std::string slurp(const fs::path &p)
{
    return dxf::readFile(p);
}

// Returns a path in the scratch folder, creating the folder if needed. Tests reuse names such as
// roundtrip.dxf, so each save there replaces the one before.
fs::path scratch(const std::string &name)
{
    const fs::path dir = fs::path(TALVO_DXF_SCRATCH);
    fs::create_directories(dir);
    return dir / name;
}

// What a command prints, stdout and stderr as it asks.
std::string output(const std::string &cmd)
{
    // Reads the pipe in chunks of up to 4096 bytes until fread gives 0. When popen fails, the
    // result is an empty string.
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// What ezdxf reads back: "audit N", "handseed H", then entity lines.
std::string ezdxfDump(const fs::path &file)
{
    // Runs dump_drawing.py under the configured Python with the path in single quotes. Because of
    // 2>&1, any Python error lands in the returned text and shows in a failed check's message.
    const std::string cmd
        = std::string(TALVO_PYTHON) + " " + TALVO_DXF_SCRIPTS + "/dump_drawing.py '" + file.string() + "' 2>&1";
    return output(cmd);
}

// What GDAL's DXF driver reads, as GeoJSON: one feature a line. GDAL takes
// $DWGCODEPAGE for every version; UTF-8 files need saying so.
std::string ogrDump(const fs::path &file, bool utf8 = false)
{
    // With utf8 set, GDAL's DXF_ENCODING option is passed. The /vsistdout/ target makes ogr2ogr
    // write GeoJSON to stdout, where output captures it.
    const std::string cmd = std::string("ogr2ogr ") + (utf8 ? "--config DXF_ENCODING UTF-8 " : "")
                            + "-f GeoJSON /vsistdout/ '" + file.string() + "' 2>&1";
    return output(cmd);
}

// The GeoJSON line of the entity with `handle`; empty when GDAL has none.
std::string ogrFeature(const std::string &dump, const std::string &handle)
{
    // Finds the EntityHandle property, then cuts out the whole line around it. rfind gives the
    // newline before it, and npos + 1 wraps to 0 when the match is on the first line; find gives
    // the newline after it.
    const std::size_t at = dump.find("\"EntityHandle\": \"" + handle + "\"");
    if (at == std::string::npos)
        return {};
    const std::size_t begin = dump.rfind('\n', at) + 1;
    return dump.substr(begin, dump.find('\n', at) - begin);
}

// The UTF-8 form of a drawing string, used to match handles and texts in dumps, GeoJSON and error
// messages.
std::string u8(const std::u16string &s)
{
    return dxf::toUtf8(s);
}

// Returns the first model-space TEXT whose string equals text exactly, or nullptr. Ids for which
// entity() gives null are skipped.
const Entity *textNamed(const Drawing &d, std::u16string_view text)
{
    for (EntityId id : d.modelSpace())
        if (const Entity *e = d.entity(id); e && e->kind == EntityKind::Text && e->text == text)
            return e;
    return nullptr;
}

// Returns the model-space INSERTs in model-space order. The tests rely on that order when they
// pick refs[0] and refs[1].
std::vector<const Entity *> inserts(const Drawing &d)
{
    std::vector<const Entity *> out;
    for (EntityId id : d.modelSpace())
        if (const Entity *e = d.entity(id); e && e->kind == EntityKind::Insert)
            out.push_back(e);
    return out;
}

// Parses a handle written in hex. std::stoull throws when the text does not start with a hex
// digit.
std::uint64_t hexValue(const std::string &s)
{
    return std::stoull(s, nullptr, 16);
}

// A small R12 file without handles, in CP932.
const std::string kTinyR12 = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n"
                             "  9\n$HANDLING\n 70\n     0\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n     1\n"
                             "  0\nLAYER\n  2\n0\n 70\n     0\n 62\n     7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n"
                             "  0\nTEXT\n  8\n0\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n2.5\n  1\nABC\n"
                             "  0\nSPLINE\n  8\n0\n 70\n     8\n"
                             "  0\nENDSEC\n  0\nEOF\n";

// Returns the 1-based line of the byte at pos, which is the number of newlines before it plus one.
// The damaged-file cases compare it with Error::line().
std::size_t lineAt(const std::string &s, std::size_t pos)
{
    return std::size_t(std::count(s.begin(), s.begin() + std::ptrdiff_t(pos), '\n')) + 1;
}

// Runs each test on both ezdxf-made samples. r12() tells the CP932 R12 file from the UTF-8 R2010
// one by the file name's prefix.
class EzdxfDrawing : public testing::TestWithParam<const char *> {
protected:
    fs::path source() const { return kDrawings / GetParam(); }
    bool r12() const { return std::string(GetParam()).starts_with("r12"); }
};

}  // namespace

// --- Round trip ------------------------------------------------------------------------

TEST(DxfRoundTrip, UnchangedFilesComeBackByteForByte)
{
    // Each sample is also tried all in CR LF, with CR LF on every second line, with trailing bytes
    // after EOF, and without its final newline. Load must keep every one of these forms as it was.
    std::map<std::string, std::string> files;
    for (const char *name : {"r12_cp932.dxf", "r2010_utf8.dxf"}) {
        const std::string lf = slurp(kDrawings / name);
        files[name] = lf;
        std::string crlf, mixed;
        // odd flips at each LF, so the line ends in mixed go LF, CR LF, LF, CR LF, and so on.
        bool odd = false;
        for (char c : lf) {
            if (c == '\n') {
                crlf += "\r\n";
                mixed += odd ? "\r\n" : "\n";
                odd = !odd;
            } else {
                crlf += c;
                mixed += c;
            }
        }
        files[std::string(name) + " crlf"] = crlf;
        files[std::string(name) + " mixed"] = mixed;
        // The tail written is a 0x1A byte, CR LF, text and a NUL, which is 13 bytes. The count of
        // 14 also takes the literal's closing NUL, so two NULs end the file.
        files[std::string(name) + " trailing"] = crlf + std::string("\x1a\r\nnot a tag\0", 14);
        // Drops the last byte, which is the final LF.
        files[std::string(name) + " no final newline"] = lf.substr(0, lf.size() - 1);
    }
    files["tiny r12"] = kTinyR12;
    // Each form must render to its exact input, save to the same bytes, and render to them once
    // more after the save.
    for (const auto &[label, bytes] : files) {
        SCOPED_TRACE(label);
        Drawing d;
        dxf::DrawingFile f = dxf::DrawingFile::load(bytes, d);
        EXPECT_EQ(f.render(d), bytes);
        const fs::path out = scratch("roundtrip.dxf");
        f.save(d, out);
        EXPECT_EQ(slurp(out), bytes);
        EXPECT_EQ(f.render(d), bytes);  // and again from what was saved
    }
}

// --- Reading -----------------------------------------------------------------------------

TEST_P(EzdxfDrawing, ReadsLayersTextsBlocksAndAttributes)
{
    Drawing d;
    const dxf::DrawingFile f = dxf::DrawingFile::load(slurp(source()), d);
    // The R12 file decodes through its code page, and the R2010 file as Unicode.
    EXPECT_EQ(f.codec().unicode(), !r12());

    ASSERT_TRUE(d.layer(u"承認"));
    EXPECT_TRUE(d.layer(u"承認")->locked);
    EXPECT_FALSE(d.layer(u"注記")->locked);
    EXPECT_EQ(d.layer(u"注記")->colour, 2);

    const Entity *title = textNamed(d, u"制御盤 展開接続図");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->alignment, AlignMiddleCenter);
    EXPECT_EQ(title->alignmentPoint, (cad::Point{210, 286, 0}));
    EXPECT_EQ(title->layer, u"注記");
    EXPECT_DOUBLE_EQ(title->height, 6);
    EXPECT_EQ(textNamed(d, u"右寄せ")->alignment, AlignRight);
    EXPECT_EQ(textNamed(d, u"上中央")->alignment, AlignTopCenter);
    EXPECT_EQ(textNamed(d, u"左寄せ ABC")->alignment, AlignLeft);
    EXPECT_EQ(textNamed(d, u"左寄せ ABC")->insertionPoint, (cad::Point{20, 250, 0}));
    // CP932 trail bytes 0x5C (ソ, 表) are no escapes; ezdxf writes lower-case hex.
    EXPECT_TRUE(textNamed(d, u"Yen \\ sign ソ表"));
    EXPECT_TRUE(textNamed(d, r12() ? u"外字 丂" : u"外字 丂"));
    EXPECT_TRUE(d.isOnLockedLayer(*textNamed(d, u"承認済")));

    const Block *equip = d.block(u"EQUIP");
    ASSERT_TRUE(equip);
    std::vector<std::pair<std::u16string, std::u16string>> defs;
    int shapes = 0;
    // Splits the EQUIP block's entities into attribute definitions, kept as tag and prompt pairs,
    // and everything else, counted as shapes.
    for (EntityId id : d.entitiesOf(equip->id)) {
        const Entity &e = *d.entity(id);
        if (e.kind == EntityKind::AttributeDefinition)
            defs.emplace_back(e.tag, e.prompt);
        else
            ++shapes;
    }
    EXPECT_EQ(defs, (decltype(defs){{u"NAME", u"機器名"}, {u"RATING", u"仕様"}}));
    EXPECT_EQ(shapes, 3);  // two lines and a circle

    const auto refs = inserts(d);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0]->blockName, u"EQUIP");
    EXPECT_EQ(refs[0]->layer, u"機器");
    // The first reference has three attributes in file order. Two of them are tagged NAME, so
    // attributes are not keyed by tag.
    ASSERT_EQ(refs[0]->attributes.size(), 3u);
    const Entity *name1 = d.entity(refs[0]->attributes[0]);
    const Entity *name2 = d.entity(refs[0]->attributes[1]);
    EXPECT_EQ(name1->tag, u"NAME");
    EXPECT_EQ(name1->text, u"MCCB1");
    EXPECT_EQ(name1->alignment, AlignCenter);
    // An attribute's owner is the id of the INSERT that holds it.
    EXPECT_EQ(name1->owner, refs[0]->id);
    EXPECT_EQ(name2->tag, u"NAME");
    EXPECT_EQ(name2->text, u"MCCB1-2");
    EXPECT_EQ(d.entity(refs[1]->attributes[2])->text, u"AC200V 18A");

    // File handles are the drawing's; new ones start at $HANDSEED.
    const std::string dump = ezdxfDump(source());
    // The seed is the hex text between "handseed " and the end of that line. The 9 is the length
    // of that prefix.
    const std::size_t at = dump.find("handseed ");
    ASSERT_NE(at, std::string::npos) << dump;
    const std::uint64_t seed = hexValue(dump.substr(at + 9, dump.find('\n', at) - at - 9));
    // A nextHandle at or above the file's seed keeps new handles from clashing with any handle
    // already in the file.
    EXPECT_GE(d.nextHandle(), seed);
    EXPECT_NE(dump.find("TEXT " + u8(title->handle) + " "), std::string::npos) << dump;
}

// --- Saving --------------------------------------------------------------------------------

TEST_P(EzdxfDrawing, SavedEditsCopiesAndErasuresReadBackInEzdxf)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(slurp(source()), d);
    const std::string dumpBefore = ezdxfDump(source());
    // Takes only the first two hex characters after "handseed " as the seed.
    const std::uint64_t seed = hexValue(dumpBefore.substr(dumpBefore.find("handseed ") + 9, 2));

    const Entity *left = textNamed(d, u"左寄せ ABC");
    d.modify(left->id, u"TextString", [](Entity &e) { e.text = u"編集済み Ä"; });
    d.modify(textNamed(d, u"右寄せ")->id, u"Alignment", [](Entity &e) {
        e.alignment = AlignMiddleLeft;
        e.alignmentPoint = {100, 260, 0};
    });
    auto refs = inserts(d);
    // refs[1] is erased below, so both handles are copied out now for the dump checks that follow.
    const std::u16string keptHandle = refs[0]->handle, erasedHandle = refs[1]->handle;
    d.modify(refs[0]->attributes[1], u"TextString", [](Entity &e) { e.text = u"二番目"; });
    // The copy gets its own handle. Its string and points are changed so that its dump line can be
    // told apart from the source's.
    const EntityId textCopy = d.copy(textNamed(d, u"上中央")->id);
    d.modify(textCopy, u"TextString", [](Entity &e) { e.text = u"写し"; });
    d.modify(textCopy, u"InsertionPoint", [](Entity &e) {
        e.insertionPoint = {160, 240, 0};
        e.alignmentPoint = {160, 240, 0};
    });
    // Copying a reference copies its attributes too, since the copy's third attribute is edited
    // next.
    const EntityId refCopy = d.copy(refs[0]->id);
    d.modify(d.entity(refCopy)->attributes[2], u"TextString", [](Entity &e) { e.text = u"写しの仕様"; });
    d.erase(refs[1]->id);
    d.setLayerLocked(u"承認", false);

    const fs::path out = scratch(std::string("saved_") + GetParam());
    f.save(d, out);
    const std::string dump = ezdxfDump(out);
    SCOPED_TRACE(dump);
    // The dump must open with an audit count of 0 before any entity line.
    EXPECT_TRUE(dump.starts_with("audit 0\n"));
    // Not in CP932: escaped (ezdxf shows escapes as written).
    EXPECT_NE(dump.find(r12() ? "text=編集済み \\U+00C4" : "text=編集済み Ä"), std::string::npos);
    // The right-aligned text reads back as h=0 v=2 at its new alignment point, while its insertion
    // point stays at 100,250.
    EXPECT_NE(dump.find("h=0 v=2 at=100,250 align=100,260 text=右寄せ"), std::string::npos);
    EXPECT_NE(dump.find("tag=NAME h=0 v=0 at=90,202 text=二番目"), std::string::npos);
    EXPECT_NE(dump.find("h=1 v=3 at=160,240 align=160,240 text=写し"), std::string::npos);
    EXPECT_NE(dump.find("text=上中央"), std::string::npos);
    EXPECT_NE(dump.find("INSERT " + u8(keptHandle) + " "), std::string::npos);
    EXPECT_EQ(dump.find("INSERT " + u8(erasedHandle) + " "), std::string::npos);
    EXPECT_EQ(dump.find("text=MC1-2"), std::string::npos);  // went with its reference
    EXPECT_NE(dump.find("text=写しの仕様"), std::string::npos);
    EXPECT_NE(dump.find("LAYER 承認 locked=0"), std::string::npos);

    // GDAL reads the same strings and points.
    const std::string ogr = ogrDump(out, !r12());
    // In the R12 file, Ä is written as \U+00C4, and GDAL shows that escape with its backslash
    // doubled in the JSON string.
    EXPECT_NE(ogrFeature(ogr, u8(left->handle))
                  .find(r12() ? "\"Text\": \"編集済み \\\\U+00C4\"" : "\"Text\": \"編集済み Ä\""),
              std::string::npos)
        << ogr;
    const std::string copyLine = ogrFeature(ogr, u8(d.entity(textCopy)->handle));
    EXPECT_NE(copyLine.find("\"Text\": \"写し\""), std::string::npos) << ogr;
    // The copy's point is the one it was moved to, not the source's.
    EXPECT_NE(copyLine.find("[ 160.0, 240.0"), std::string::npos) << copyLine;
    EXPECT_NE(ogrFeature(ogr, u8(d.entity(refs[0]->attributes[1])->handle)).find("\"Text\": \"二番目\""),
              std::string::npos)
        << ogr;
    EXPECT_NE(ogr.find("\"Text\": \"写しの仕様\""), std::string::npos) << ogr;
    EXPECT_EQ(ogr.find("MC1-2"), std::string::npos) << ogr;

    // New handles lie at or above the old seed, the new seed above them all.
    const Entity *copied = d.entity(textCopy);
    const Entity *copiedRef = d.entity(refCopy);
    EXPECT_GE(hexValue(u8(copied->handle)), seed);
    // The new seed, read in full up to the end of its line, must lie above every handle the edits
    // created, the copied reference's first attribute included.
    const std::uint64_t newSeed = hexValue(
        dump.substr(dump.find("handseed ") + 9, dump.find('\n', dump.find("handseed ")) - dump.find("handseed ") - 9));
    for (std::u16string h : {copied->handle, copiedRef->handle, d.entity(copiedRef->attributes[0])->handle})
        EXPECT_GT(newSeed, hexValue(u8(h)));
    EXPECT_NE(dump.find("TEXT " + u8(copied->handle) + " "), std::string::npos);
    EXPECT_NE(dump.find("INSERT " + u8(copiedRef->handle) + " "), std::string::npos);
    if (!r12()) {
        // The copy's ATTRIBs and SEQEND belong to it (ezdxf reports owners of its own).
        const std::string saved = slurp(out), owner = "\n330\n" + u8(copiedRef->handle) + "\n";
        std::size_t owned = 0;
        for (std::size_t p = saved.find(owner); p != std::string::npos; p = saved.find(owner, p + 1))
            ++owned;
        EXPECT_EQ(owned, 4u);
    }

    // What was saved opens again with the same values; a second save of the
    // unchanged drawing changes nothing.
    Drawing again;
    // Loads the saved file into a second drawing, so that the handles and points are checked after
    // a fresh read.
    dxf::DrawingFile g = dxf::DrawingFile::load(slurp(out), again);
    EXPECT_EQ(textNamed(again, u"写し")->handle, copied->handle);
    EXPECT_EQ(textNamed(again, u"右寄せ")->alignmentPoint, (cad::Point{100, 260, 0}));
    EXPECT_EQ(inserts(again).size(), 2u);
    EXPECT_EQ(f.render(d), slurp(out));
    // Later copies still get handles no saved entity has.
    const EntityId third = d.copy(textCopy);
    // A copy made after the save must take a handle at or above the seed just written, not only
    // the one read at load.
    EXPECT_GE(hexValue(u8(d.entity(third)->handle)), newSeed);
}

TEST_P(EzdxfDrawing, ControlCharactersAndCaretsSaveAsCaretsAndReadBack)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(slurp(source()), d);
    // The value mixes CR, LF, TAB, a lone caret, a doubled caret and a trailing caret, and each of
    // them must come back unchanged.
    const std::u16string value = u"行1\r\n行2\tA^B^^ C^";
    d.modify(textNamed(d, u"左寄せ ABC")->id, u"TextString", [&](Entity &e) { e.text = value; });
    d.modify(inserts(d)[0]->attributes[2], u"TextString", [](Entity &e) { e.text = u"3P\n100AF"; });
    const fs::path out = scratch(std::string("carets_") + GetParam());
    f.save(d, out);

    // Every value stays on its line; ezdxf reads the file and shows the carets as written.
    const std::string dump = ezdxfDump(out);
    EXPECT_TRUE(dump.starts_with("audit 0\n")) << dump;
    // CR, LF and TAB are written as ^M, ^J and ^I, and each caret as "^ ". So "A^B^^ C^" becomes
    // "A^ B^ ^  C^ ".
    EXPECT_NE(dump.find("text=行1^M^J行2^IA^ B^ ^  C^ \n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("tag=RATING h=0 v=0 at=102,200.5 text=3P^J100AF owner="), std::string::npos) << dump;

    // GDAL decodes the carets as the DXF reference describes.
    const std::string ogr = ogrDump(out, !r12());
    // GDAL undoes the carets and gives back the original control characters, shown as JSON
    // escapes.
    EXPECT_NE(ogrFeature(ogr, u8(textNamed(d, value)->handle)).find(R"("Text": "行1\r\n行2\tA^B^^ C^")"),
              std::string::npos)
        << ogr;
    EXPECT_NE(ogr.find(R"("Text": "3P\n100AF")"), std::string::npos) << ogr;

    Drawing back;
    dxf::DrawingFile g = dxf::DrawingFile::load(slurp(out), back);
    EXPECT_TRUE(textNamed(back, value));
    EXPECT_EQ(back.entity(inserts(back)[0]->attributes[2])->text, u"3P\n100AF");
    // Rendering the reread drawing gives the saved bytes again.
    EXPECT_EQ(g.render(back), slurp(out));
}

TEST_P(EzdxfDrawing, UndoOfAnEraseAfterASaveBringsBackTheEntitysOwnTags)
{
    const std::string original = slurp(source());
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(original, d);
    const Entity *ref = inserts(d)[1];
    const std::string handle = u8(ref->handle);
    // The reference's tags with its attributes and SEQEND, as the file holds them.
    auto group = [&](const std::string &bytes) {
        const std::size_t at = bytes.find("INSERT\n  5\n" + handle + "\n");
        EXPECT_NE(at, std::string::npos);
        const std::size_t end = bytes.find("SEQEND\n", at);
        return bytes.substr(at, bytes.find("\n  0\n", end) - at);
    };
    const std::string before = group(original);
    d.erase(ref->id);
    const fs::path out = scratch(std::string("undo_erase_") + GetParam());
    f.save(d, out);
    EXPECT_EQ(slurp(out).find("INSERT\n  5\n" + handle + "\n"), std::string::npos);
    // After the save wrote the file without the reference, undo must bring back the exact tags the
    // file had, not tags rebuilt from the model.
    d.undo();
    f.save(d, out);
    EXPECT_EQ(group(slurp(out)), before);
    EXPECT_TRUE(ezdxfDump(out).starts_with("audit 0\n"));
}

INSTANTIATE_TEST_SUITE_P(Drawings, EzdxfDrawing, testing::Values("r12_cp932.dxf", "r2010_utf8.dxf"),
                         [](const auto &info) {
                             // Builds the test name from the file name: "r12" when the second
                             // character is '1', otherwise the first five characters, "r2010".
                             return std::string(info.param).substr(0, info.param[1] == '1' ? 3 : 5);
                         });

TEST(DxfSave, EditRewritesOnlyItsValueAndCopiesOfFilesWithoutHandlesGetNone)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(kTinyR12, d);
    const Entity *abc = textNamed(d, u"ABC");
    ASSERT_TRUE(abc);
    EXPECT_FALSE(abc->handle.empty());  // synthetic, for HandleToObject
    d.modify(abc->id, u"TextString", [](Entity &e) { e.text = u"ソ表😀"; });
    std::string expected = kTinyR12;
    // The edited value in CP932 is ソ表 as its four bytes, followed by the emoji, which CP932 lacks,
    // as two \U+ escapes, one for each UTF-16 unit. The 8 is the length of the old "  1\nABC\n".
    expected.replace(expected.find("  1\nABC\n"), 8, "  1\n\x83\x5C\x95\x5C\\U+D83D\\U+DE00\n");
    EXPECT_EQ(f.render(d), expected);
    d.undo();  // back as read: back to the same bytes
    EXPECT_EQ(f.render(d), kTinyR12);
    // Puts the edit back, so the copy below carries the edited string.
    d.redo();

    const EntityId copy = d.copy(abc->id);
    d.modify(copy, u"InsertionPoint", [](Entity &e) { e.insertionPoint = {1, 7.5, 0}; });
    const std::string withCopy = f.render(d);
    // The copy is appended at the end of ENTITIES, right before ENDSEC and after the SPLINE. It
    // has no group 5, because the file has no handles.
    const std::string copyTags
        = "  0\nTEXT\n  8\n0\n 10\n1.0\n 20\n7.5\n 30\n0.0\n 40\n2.5\n  1\n\x83\x5C\x95\x5C\\U+D83D\\U+DE00\n";
    EXPECT_NE(withCopy.find(copyTags + "  0\nENDSEC\n"), std::string::npos) << withCopy;
    EXPECT_EQ(withCopy.find("\n  5\n"), std::string::npos);  // synthetic handles are never written

    Drawing back;
    dxf::DrawingFile::load(withCopy, back);
    // The appended copy reads back with its non-CP932 characters decoded from the escapes.
    EXPECT_TRUE(textNamed(back, u"ソ表😀"));
}

// A save whose object is dropped next writes the same file as a save that
// goes on with it, and will not render a file it no longer holds.
TEST(DxfSave, SaveAndCloseWritesWhatSaveWritesAndKeepsNothing)
{
    const std::string original = slurp(kDrawings / "r2010_utf8.dxf");
    auto edited = [&](const fs::path &path, bool close) {
        Drawing d;
        dxf::DrawingFile f = dxf::DrawingFile::load(original, d);
        // Appends to every TEXT that is not on a locked layer, so both runs make the same edits.
        for (EntityId id : d.modelSpace())
            if (d.entity(id)->kind == EntityKind::Text && !d.isOnLockedLayer(*d.entity(id)))
                d.modify(id, u"TextString", [](Entity &e) { e.text += u" 改"; });
        if (close) {
            f.saveAndClose(d, path);
            EXPECT_THROW(f.render(d), dxf::Error);
        } else {
            f.save(d, path);
        }
        return slurp(path);
    };
    const std::string kept = edited(scratch("save_kept.dxf"), false);
    EXPECT_NE(kept, original);
    // Saving and closing must write exactly the bytes that a plain save writes.
    EXPECT_EQ(edited(scratch("save_closed.dxf"), true), kept);
}

TEST(DxfSave, UndoOfAnEraseAfterASaveKeepsColourStyleAndWidth)
{
    // The only TEXT, with groups the host does not model.
    std::string bytes = kTinyR12;
    // Adds colour 62, style 7 and width 41 groups after the string, none of which the host models.
    // The 8 replaced bytes are "  1\nABC\n".
    bytes.replace(bytes.find("  1\nABC\n"), 8, "  1\nABC\n 62\n     1\n  7\nMINCHO\n 41\n0.8\n");
    // Keeps the TEXT's full tags, up to the SPLINE, to compare with what the later save writes.
    const std::string text
        = bytes.substr(bytes.find("  0\nTEXT\n"), bytes.find("  0\nSPLINE") - bytes.find("  0\nTEXT\n"));
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(bytes, d);
    const fs::path out = scratch("undo_erase_tiny.dxf");
    d.erase(textNamed(d, u"ABC")->id);
    f.save(d, out);
    // After this save no TEXT is left in the file, so the restored entity's tags can only come
    // from what was held in memory.
    EXPECT_EQ(slurp(out).find("TEXT"), std::string::npos);
    d.undo();
    d.modify(textNamed(d, u"ABC")->id, u"TextString", [](Entity &e) { e.text = u"ABD"; });
    f.save(d, out);  // no other TEXT to take a pattern from: its own tags serve
    std::string expected = text;
    expected.replace(expected.find("ABC"), 3, "ABD");
    // The whole old group must appear again with only its string changed.
    EXPECT_NE(slurp(out).find(expected), std::string::npos) << slurp(out);
}

TEST(DxfSave, StringsOverTheVersionsLimitAreRefusedByName)
{
    struct Case {
        std::string bytes;
        std::size_t limit;
    };
    // The limit is 255 bytes for the R12 file and 2049 for the R2010 file.
    const Case cases[] = {{kTinyR12, 255}, {slurp(kDrawings / "r2010_utf8.dxf"), 2049}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        Drawing d;
        dxf::DrawingFile f = dxf::DrawingFile::load(c.bytes, d);
        // The tiny file is told apart by having at most two model-space entities.
        const EntityId id = textNamed(d, d.modelSpace().size() > 2 ? u"左寄せ ABC" : u"ABC")->id;
        const std::u16string handle = d.entity(id)->handle;
        // A value of exactly the limit's length in ASCII fits.
        d.modify(id, u"TextString", [&](Entity &e) { e.text = std::u16string(c.limit, u'x'); });
        EXPECT_NO_THROW(f.render(d));
        // A caret pair takes two bytes; in Shift_JIS a kanji too.
        d.modify(id, u"TextString", [&](Entity &e) { e.text = std::u16string(c.limit - 1, u'x') + u"\n"; });
        try {
            f.render(d);
            ADD_FAILURE() << "rendered";
        } catch (const dxf::Error &e) {
            const std::string what = e.what();
            // The error starts with the entity's type and handle and names the limit in bytes.
            EXPECT_TRUE(what.starts_with("TEXT " + u8(handle) + " ")) << what;
            EXPECT_NE(what.find(std::to_string(c.limit) + " バイト"), std::string::npos) << what;
        }
    }
}

TEST(DxfSave, MissingGroupsAreAddedInTheFilesOwnFormat)
{
    // The same tiny file with every line ending in CR LF.
    std::string crlf;
    for (char c : kTinyR12)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(crlf, d);
    d.modify(textNamed(d, u"ABC")->id, u"Alignment", [](Entity &e) {
        e.alignment = AlignMiddleCenter;
        e.alignmentPoint = {5, 6, 0};
        e.height = 3;
    });
    std::string expected = crlf;
    // Height 2.5 becomes 3.0 in place. The 10 is the length of " 40\r\n2.5\r\n".
    expected.replace(expected.find(" 40\r\n2.5\r\n"), 10, " 40\r\n3.0\r\n");
    // The alignment groups 72, 11, 21 and 73, which the file lacked, are inserted after the
    // string, ending in CR LF like the rest.
    expected.replace(expected.find("  1\r\nABC\r\n"), 10,
                     "  1\r\nABC\r\n 72\r\n1\r\n 11\r\n5.0\r\n 21\r\n6.0\r\n 73\r\n2\r\n");
    EXPECT_EQ(f.render(d), expected);
    Drawing back;
    dxf::DrawingFile::load(expected, back);
    EXPECT_EQ(textNamed(back, u"ABC")->alignment, AlignMiddleCenter);
    EXPECT_EQ(textNamed(back, u"ABC")->alignmentPoint, (cad::Point{5, 6, 0}));
}

TEST(DxfSave, BuiltInDrawingBecomesANewFileEzdxfReads)
{
    Drawing d;
    buildSampleDrawing(d);
    const fs::path out = scratch("sample.dxf");
    // The drawing was never loaded from a file, so writeNewFile builds a whole file from it, and
    // writeFileAtomically stores that file.
    dxf::writeFileAtomically(out, dxf::writeNewFile(d));
    const std::string dump = ezdxfDump(out);
    EXPECT_TRUE(dump.starts_with("audit 0\n")) << dump;
    EXPECT_NE(dump.find("LAYER 承認 locked=1"), std::string::npos) << dump;
    const Entity *title = textNamed(d, u"制御盤 展開接続図");
    EXPECT_NE(
        dump.find("TEXT " + u8(title->handle) + " layer=注記 h=1 v=2 at=210,286 align=210,286 text=制御盤 展開接続図"),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("tag=CST h=0 v=0 at=243,43.5 text=株式会社 タルボ工業"), std::string::npos) << dump;

    Drawing back;
    dxf::DrawingFile::load(slurp(out), back);
    // Reading the new file back gives as many model-space entities, keeps the title's handle, and
    // sets a nextHandle at least as high.
    EXPECT_EQ(back.modelSpace().size(), d.modelSpace().size());
    EXPECT_EQ(back.entityByHandle(title->handle)->text, title->text);
    EXPECT_GE(back.nextHandle(), d.nextHandle());
}

TEST(DxfSave, FailedWriteLeavesNoTemporaryAndSaysWhy)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(kTinyR12, d);
    // A folder of its own: other tests save beside it at the same time.
    const fs::path dir = scratch("failed-write") / "target-is-a-directory.dxf";
    // A directory with something inside it sits at the target path, so the save cannot replace it.
    fs::create_directories(dir / "inside");
    try {
        f.save(d, dir);
        FAIL() << "saved onto a directory";
    } catch (const dxf::Error &e) {
        EXPECT_NE(std::string(e.what()).find("に保存できません"), std::string::npos) << e.what();
    }
    // The directory and its contents survive the failed save.
    EXPECT_TRUE(fs::is_directory(dir / "inside"));
    // No file with ".tmp" in its name is left beside the target.
    for (const auto &entry : fs::directory_iterator(dir.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    // A path under folders that do not exist also throws.
    EXPECT_THROW(f.save(d, scratch("missing-dir") / "x" / "y.dxf"), dxf::Error);
}

TEST(DxfSave, FailedReadBackKeepsTheOldFileByteForByte)
{
    const fs::path dir = scratch("failed-readback");
    // The folder is emptied first, so the leftover check sees only this test's files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "drawing.dxf";
    dxf::writeFileAtomically(path, kTinyR12);
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(slurp(path), d);
    d.modify(textNamed(d, u"ABC")->id, u"TextString", [](Entity &e) { e.text = u"XYZ"; });

    // The disk returns half of what was written.
    dxf::setReadBackHook([](const fs::path &temp) { fs::resize_file(temp, fs::file_size(temp) / 2); });
    try {
        f.save(d, path);
        ADD_FAILURE() << "saved";
    } catch (const dxf::Error &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("に保存できません"), std::string::npos) << what;
        EXPECT_NE(what.find("読み直せません"), std::string::npos) << what;
        EXPECT_NE(what.find("ファイルが途中で終わっています"), std::string::npos) << what;
    }
    // The hook is cleared before the checks, so the later saves read back what they wrote.
    dxf::setReadBackHook({});
    // The old file keeps its bytes, and drawing.dxf is the only file left in the folder.
    EXPECT_EQ(slurp(path), kTinyR12);
    std::vector<fs::path> left;
    for (const auto &entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"drawing.dxf"});

    // A byte the disk changed in a value still parses: the bytes must be the ones written.
    dxf::setReadBackHook([](const fs::path &temp) {
        std::string bytes = slurp(temp);
        // Changes one byte of the new value in the temporary file, turning XYZ into QYZ.
        bytes[bytes.find("XYZ")] = 'Q';
        std::ofstream(temp, std::ios::binary | std::ios::trunc) << bytes;
    });
    try {
        f.save(d, path);
        ADD_FAILURE() << "saved";
    } catch (const dxf::Error &e) {
        EXPECT_NE(std::string(e.what()).find("内容が違います"), std::string::npos) << e.what();
    }
    dxf::setReadBackHook({});
    // The refused save leaves the old file untouched this time too.
    EXPECT_EQ(slurp(path), kTinyR12);

    // Nothing was lost: the next save writes the edit.
    f.save(d, path);
    Drawing back;
    dxf::DrawingFile::load(slurp(path), back);
    EXPECT_TRUE(textNamed(back, u"XYZ"));
}

TEST(DxfObjects, ErasureDetachesWhatReferredToTheEntityAndNewEntitiesJoinTheirSpace)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(slurp(kDrawings / "r2018_objects.dxf"), d);
    // The handles are copied out before the erases, for the checks that run after the save.
    const std::string erasedA = u8(textNamed(d, u"辞書つき")->handle), erasedB = u8(textNamed(d, u"グループ")->handle);
    const std::string kept = u8(textNamed(d, u"残す")->handle);
    d.erase(textNamed(d, u"辞書つき")->id);
    d.erase(textNamed(d, u"グループ")->id);
    // The file's only LINE lies in paper space; the new one goes into model space.
    const EntityId line = d.addLine({.start = {0, 0, 0}, .end = {5, 5, 0}});
    const fs::path out = scratch("objects_erased.dxf");
    f.save(d, out);

    const std::string saved = slurp(out);
    const std::string dump = ezdxfDump(out);
    EXPECT_TRUE(dump.starts_with("audit 0\n")) << dump;
    for (const std::string &h : {erasedA, erasedB}) {
        SCOPED_TRACE(h);
        // No 330, 331, 340 or 360 group may still name either erased text's handle.
        for (const char *code : {"330", "331", "340", "360"})
            EXPECT_EQ(saved.find("\n" + std::string(code) + "\n" + h + "\n"), std::string::npos) << code;
    }
    // Their extension dictionaries and records went; the kept text's stayed, with its group and sort entry.
    EXPECT_EQ(saved.find("note 0"), std::string::npos);
    EXPECT_EQ(saved.find("note 1"), std::string::npos);
    EXPECT_NE(saved.find("note 2"), std::string::npos);
    // The kept text is still named by a 340 group and a 331 group.
    EXPECT_NE(saved.find("\n340\n" + kept + "\n"), std::string::npos);
    EXPECT_NE(saved.find("\n331\n" + kept + "\n"), std::string::npos);

    // The new line: owned by model space, as the kept text is, and not flagged as paper space.
    // The owner is the 330 right before "100 AcDbEntity" (reactors and dictionaries come first).
    auto ownerOf = [&](const std::string &type, const std::string &handle) {
        const std::size_t at = saved.find(type + "\n  5\n" + handle + "\n");
        EXPECT_NE(at, std::string::npos) << type << " " << handle;
        const std::size_t marker = saved.find("\n100\nAcDbEntity\n", at);
        // The +5 skips "\n330\n" to the first character of the handle value.
        const std::size_t v = saved.rfind("\n330\n", marker) + 5;
        return saved.substr(v, marker - v);
    };
    const std::string lineHandle = u8(d.entity(line)->handle);
    EXPECT_EQ(ownerOf("LINE", lineHandle), ownerOf("TEXT", kept));
    const std::size_t lineAt = saved.find("LINE\n  5\n" + lineHandle + "\n");
    // Among the new LINE's tags, up to the next 0 group, there is no 67 group with value 1.
    EXPECT_EQ(saved.substr(lineAt, saved.find("\n  0\n", lineAt) - lineAt).find("\n 67\n1\n"), std::string::npos);
    EXPECT_NE(dump.find("\nLINE " + lineHandle + "\n"), std::string::npos) << dump;
    const std::string ogr = ogrDump(out, true);
    EXPECT_NE(ogrFeature(ogr, lineHandle).find("[ [ 0.0, 0.0, 0.0 ], [ 5.0, 5.0, 0.0 ] ]"), std::string::npos) << ogr;
    EXPECT_NE(ogrFeature(ogr, kept).find("\"Text\": \"残す\""), std::string::npos) << ogr;
    // GDAL finds no feature with the erased text's handle.
    EXPECT_TRUE(ogrFeature(ogr, erasedA).empty()) << ogr;
}

TEST(DxfObjects, NewEntitiesSectionGoesAfterTheBlocks)
{
    // No ENTITIES section at all: the text lies in a block, the copy in
    // model space; the section goes between BLOCKS and OBJECTS.
    std::string bytes = kTinyR12;
    const std::size_t from = bytes.find("  0\nSECTION\n  2\nENTITIES\n");
    const std::string text
        = bytes.substr(bytes.find("  0\nTEXT\n"), bytes.find("  0\nSPLINE") - bytes.find("  0\nTEXT\n"));
    // Erases from the ENTITIES section up to EOF, so the file keeps no ENTITIES section.
    bytes.erase(from, bytes.find("  0\nEOF") - from);
    // The 22 is the length of "  2\nBLOCKS\n  0\nENDSEC\n". The BLOCKS section gets a block B that
    // holds the TEXT.
    bytes.replace(bytes.find("  2\nBLOCKS\n  0\nENDSEC\n"), 22,
                  "  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nB\n" + text
                      + "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n");
    // Adds an empty OBJECTS section before EOF, so that ENTITIES has a section to come before.
    bytes.insert(bytes.find("  0\nEOF"), "  0\nSECTION\n  2\nOBJECTS\n  0\nENDSEC\n");
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(bytes, d);
    d.addText({.text = u"新規", .insertionPoint = {1, 2, 0}});
    const std::string saved = f.render(d);
    const std::size_t blocksEnd = saved.find("  0\nENDSEC\n", saved.find("ENDBLK"));
    // The 11 is the length of "  0\nENDSEC\n", so ENTITIES must start right where BLOCKS ends.
    EXPECT_EQ(saved.find("  0\nSECTION\n  2\nENTITIES\n"), blocksEnd + 11) << saved;
    Drawing back;
    dxf::DrawingFile::load(saved, back);
    EXPECT_TRUE(textNamed(back, u"新規"));
}

// --- Encodings -------------------------------------------------------------------------------

TEST(DxfCodec, CodePageEscapesAndUnicodeFiles)
{
    // The first argument false makes a code-page codec, and true a Unicode one.
    const dxf::Codec sjis(false, "ANSI_932");
    EXPECT_EQ(sjis.codePage(), 932);
    EXPECT_EQ(sjis.encode(u"ソ表~\\"), "\x83\x5C\x95\x5C~\\");
    EXPECT_EQ(sjis.decode("\x83\x5C\x95\x5C"), u"ソ表");
    // The 0x5C of a trail byte starts no escape; a real backslash does.
    EXPECT_EQ(sjis.decode("\x83\x5CU+0041 \\U+0041"), u"ソU+0041 A");
    // Characters outside CP932 become \U+ escapes in upper-case hex, and the emoji becomes two
    // escapes, one per UTF-16 unit.
    EXPECT_EQ(sjis.encode(u"丂Ä😀"), "\\U+4E02\\U+00C4\\U+D83D\\U+DE00");
    // Decoding takes lower-case hex too, and leaves an escape with fewer than four hex digits as
    // text.
    EXPECT_EQ(sjis.decode("\\U+4e02\\U+d83d\\U+DE00\\U+12"), u"丂😀\\U+12");
    EXPECT_EQ(sjis.decode("\x82"), u"\uFFFD");  // a lone lead byte

    const dxf::Codec utf8(true, "ANSI_932");
    EXPECT_EQ(utf8.decode("\\U+4E02 丂"), u"\\U+4E02 丂");  // kept as written
    EXPECT_EQ(utf8.encode(u"丂😀"), "丂😀");

    // ANSI_1252 decodes the byte 0xC4 as Ä.
    EXPECT_EQ(dxf::Codec(false, "ANSI_1252").decode("\xC4"), u"Ä");
    // An unknown name falls back to code page 1252.
    EXPECT_EQ(dxf::Codec(false, "nonsense").codePage(), 1252);
}

TEST(DxfCodec, CaretsFollowTheReference)
{
    // A control character below 0x20 becomes a caret followed by the character 0x40 above it, so
    // 0x01 gives ^A. A caret becomes "^ ", and DEL is left as it is.
    EXPECT_EQ(dxf::encodeCarets(u"a\r\n\t^ \x01\x1B\x1E\x1F\x7F"), u"a^M^J^I^  ^A^[^^^_\x7F");
    EXPECT_EQ(dxf::decodeCarets(u"a^M^J^I^  ^A^[^^^_"), u"a\r\n\t^ \x01\x1B\x1E\x1F");
    // Only "^ " and "^@".."^_" are escapes; anything else keeps its caret.
    EXPECT_EQ(dxf::decodeCarets(u"^j ^1 ^` 3^"), u"^j ^1 ^` 3^");
    // "^@" stands for NUL.
    EXPECT_EQ(dxf::decodeCarets(u"^@"), std::u16string(1, u'\0'));
    // In CP932 0x5E is also a trail byte ("タ" is 83 5E): carets are found in the decoded text.
    const dxf::Codec sjis(false, "ANSI_932");
    EXPECT_EQ(sjis.decode("\x83\x5EJ^J"), u"タJ\n");
    // Encoding leaves タ's bytes as they are, writes the literal caret as "^ " and writes LF as ^J.
    EXPECT_EQ(sjis.encode(u"タ^\n"), "\x83\x5E^ ^J");
    // An escaped caret is a caret, not the start of a control character.
    EXPECT_EQ(sjis.decode("\\U+005EJ"), u"^J");
    // A Unicode file uses carets for control characters too.
    EXPECT_EQ(dxf::Codec(true, {}).encode(u"改\t行"), "改^I行");
}

// A Jw_cad-style export: R12, Shift_JIS, no $DWGCODEPAGE and no handles.
std::string jwStyle(bool header = true)
{
    std::string s = header ? "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n" : "";
    s += "  0\nSECTION\n  2\nENTITIES\n";
    // Three TEXTs, two of them in Shift_JIS bytes and one in ASCII. No code page is named, so the
    // reader has to guess it.
    for (const char *text : {"\x93\xFA\x96\x7B\x8C\xEA", "\x92\xB7\x82\xB3\x81\x5B\x81\x41\x81\x42\x81\x45", "ABC"})
        s += "  0\nTEXT\n  8\n0\n 10\n1.0\n 20\n2.0\n 40\n2.5\n  1\n" + std::string(text) + "\n";
    return s + "  0\nENDSEC\n  0\nEOF\n";
}

TEST(DxfCodePages, ShiftJisWithoutCodePageOpensAsJapaneseAndSavesAsShiftJis)
{
    Drawing d;
    dxf::DrawingFile f = dxf::DrawingFile::load(jwStyle(), d);
    EXPECT_EQ(f.codec().codePage(), 932);
    EXPECT_EQ(f.codec().name(), "ANSI_932");
    // encodingGuessed reports that the code page was not read from the file.
    EXPECT_TRUE(f.encodingGuessed());
    ASSERT_TRUE(textNamed(d, u"日本語"));
    ASSERT_TRUE(textNamed(d, u"長さー、。・"));
    d.modify(textNamed(d, u"ABC")->id, u"TextString", [](Entity &e) { e.text = u"ABC改定"; });
    d.modify(textNamed(d, u"長さー、。・")->id, u"TextString", [](Entity &e) { e.text = u"ー、。・済"; });
    const fs::path out = scratch("jw_saved.dxf");
    f.save(d, out);
    const std::string saved = slurp(out);
    // Both edited values are written as Shift_JIS bytes, and no \U+ escape appears anywhere in the
    // saved file.
    EXPECT_NE(saved.find("\n  1\nABC\x89\xFC\x92\xE8\n"), std::string::npos);
    EXPECT_NE(saved.find("\n  1\n\x81\x5B\x81\x41\x81\x42\x81\x45\x8D\xCF\n"), std::string::npos);
    EXPECT_EQ(saved.find("\\U+"), std::string::npos);
    // Named from now on, for readers that do not guess.
    EXPECT_NE(saved.find("  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_932\n  0\nENDSEC\n"),
              std::string::npos);
    const std::string ogr = ogrDump(out);
    EXPECT_NE(ogr.find(R"("Text": "ABC改定" }, "geometry": { "type": "Point", "coordinates": [ 1.0, 2.0 ] })"),
              std::string::npos)
        << ogr;
    EXPECT_NE(ogr.find(R"("Text": "ー、。・済")"), std::string::npos) << ogr;

    Drawing back;
    const dxf::DrawingFile g = dxf::DrawingFile::load(saved, back);
    EXPECT_EQ(g.codec().codePage(), 932);
    EXPECT_TRUE(textNamed(back, u"ABC改定"));
    EXPECT_TRUE(textNamed(back, u"ー、。・済"));
}

TEST(DxfCodePages, OverrideKeepsUndecodableBytesAndRecordsTheCodePageItSavedIn)
{
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "with HEADER" : "without HEADER");
        const std::string original = jwStyle(header);
        Drawing d;
        // The third argument sets the code page and overrides both the header and the guess.
        dxf::DrawingFile f = dxf::DrawingFile::load(original, d, "ANSI_1252");
        EXPECT_EQ(f.codec().codePage(), 1252);
        // 1252 has no 0x81: shown as U+FFFD, written back as read.
        const Entity *marks = textNamed(d, u"’·‚³\uFFFD[\uFFFDA\uFFFDB\uFFFDE");
        ASSERT_TRUE(marks);
        const fs::path out = scratch("override.dxf");
        f.save(d, out);
        EXPECT_EQ(slurp(out), original);

        // Changing it would lose those bytes: refused, naming the entity.
        const std::u16string handle = marks->handle;
        // Appending to this text means encoding its U+FFFD characters, which code page 1252
        // cannot. So render throws an error that names TEXT, the handle and ANSI_1252.
        d.modify(marks->id, u"TextString", [](Entity &e) { e.text += u"!"; });
        try {
            f.render(d);
            ADD_FAILURE() << "rendered";
        } catch (const dxf::Error &e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("TEXT " + u8(handle) + " "));
            EXPECT_NE(what.find("ANSI_1252"), std::string::npos) << what;
        }
        // Undo takes back the refused edit before the next one.
        d.undo();

        // Another edit saves, and records ANSI_1252: the content alone would read as Shift_JIS.
        d.modify(textNamed(d, u"ABC")->id, u"TextString", [](Entity &e) { e.text = u"Größe"; });
        f.save(d, out);
        const std::string saved = slurp(out);
        EXPECT_NE(saved.find("  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"), std::string::npos) << saved;
        Drawing back;
        const dxf::DrawingFile g = dxf::DrawingFile::load(saved, back);
        EXPECT_EQ(g.codec().codePage(), 1252);
        EXPECT_FALSE(g.encodingGuessed());
        EXPECT_TRUE(textNamed(back, u"Größe"));
        // The other text reads back under 1252 exactly as it did before the save.
        EXPECT_TRUE(textNamed(back, u"“ú–{Œê"));
    }
    Drawing d;
    // An unknown name given as an override throws, unlike a Codec, which falls back to 1252.
    EXPECT_THROW(dxf::DrawingFile::load(jwStyle(), d, "KLINGON"), dxf::Error);
}

TEST(DxfCodePages, EveryNameCadsWriteHasItsConverter)
{
    const std::pair<const char *, int> names[] = {
        {"ANSI_874", 874},    {"ANSI_932", 932},    {"ANSI_936", 936},    {"ANSI_949", 949},     {"ANSI_950", 950},
        {"ANSI_1250", 1250},  {"ANSI_1251", 1251},  {"ANSI_1252", 1252},  {"ANSI_1253", 1253},   {"ANSI_1254", 1254},
        {"ANSI_1255", 1255},  {"ANSI_1256", 1256},  {"ANSI_1257", 1257},  {"ANSI_1258", 1258},   {"ANSI_1361", 1361},
        {"DOS437", 437},      {"DOS850", 850},      {"DOS852", 852},      {"DOS855", 855},       {"DOS857", 857},
        {"DOS860", 860},      {"DOS861", 861},      {"DOS863", 863},      {"DOS864", 864},       {"DOS865", 865},
        {"DOS866", 866},      {"DOS869", 869},      {"DOS932", 932},      {"MACINTOSH", 10000},  {"BIG5", 950},
        {"GB2312", 936},      {"KSC5601", 949},     {"JOHAB", 1361},      {"ascii", 20127},      {"ISO8859-1", 28591},
        {"ISO8859-2", 28592}, {"ISO8859-3", 28593}, {"ISO8859-4", 28594}, {"ISO8859-5", 28595},  {"ISO8859-6", 28596},
        {"ISO8859-7", 28597}, {"ISO8859-8", 28598}, {"ISO8859-9", 28599}, {"iso_8859_1", 28591}, {"ansi_932", 932},
    };
    for (const auto &[name, number] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dxf::codePageNumber(name), number);
        EXPECT_EQ(dxf::Codec(false, name).codePage(), number);  // no fallback
    }
    // A name with no digits, or one with the letter O in place of a zero, gives 0 and no code
    // page.
    EXPECT_EQ(dxf::codePageNumber("ANSI_"), 0);
    EXPECT_EQ(dxf::codePageNumber("DOS85O"), 0);
    // R13/R14 double-byte escapes name their code page; an unknown one stays text.
    EXPECT_EQ(dxf::Codec(false, "ANSI_1252").decode("\\M+193FA\\M+5D6D0\\M+9ABCD \\M+2A4A4"), u"日中\\M+9ABCD 中");
    EXPECT_EQ(dxf::Codec(true, {}).decode("\\M+193FA"), u"\\M+193FA");  // 2007 and later keep it as written
}

// --- Damaged files --------------------------------------------------------------------------

// Values any writer may put in a file: angles far beyond a turn and a
// layer colour at the integer's limit open and draw in a bounded outline.
TEST(DxfErrors, ExtremeAnglesAndColoursOpenWithBoundedOutlines)
{
    // Builds a file with a layer whose colour 62 holds the smallest 64-bit integer, and an ARC of
    // radius 1 around (1, 2) with the given start and end angles.
    auto file = [](const std::string &from, const std::string &to) {
        return "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\nL\n 70\n0\n"
               " 62\n-9223372036854775808\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
               "  0\nSECTION\n  2\nENTITIES\n  0\nARC\n  8\nL\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n1.0\n"
               " 50\n"
               + from + "\n 51\n" + to + "\n  0\nENDSEC\n  0\nEOF\n";
    };
    const std::pair<const char *, const char *> angles[]
        = {{"1e54", "-3"}, {"-1e300", "1e300"}, {"1e300", "-1e300"}, {"0", "360"}, {"10", "370"}, {"350", "10"}};
    for (const auto &[from, to] : angles) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        const std::string bytes = file(from, to);
        Drawing d;
        const dxf::DrawingFile f = dxf::DrawingFile::load(bytes, d);
        // Even these values render back to the exact bytes that were read.
        EXPECT_EQ(f.render(d), bytes);
        ASSERT_EQ(d.modelSpace().size(), 1u);
        const Entity *arc = d.entity(d.modelSpace()[0]);
        ASSERT_NE(arc, nullptr);
        // The outline has between 3 and 65 points, and each lies on the circle of radius 1 around
        // (1, 2).
        EXPECT_GE(arc->path.size(), 3u);
        EXPECT_LE(arc->path.size(), 65u);
        for (const cad::Point &p : arc->path)
            EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 1.0, 1e-9);
        ASSERT_NE(d.layer(u"L"), nullptr);
        EXPECT_GE(d.layer(u"L")->colour, 0);
    }
}

TEST(DxfErrors, DamagedFilesSayWhereAndOpenNothing)
{
    const std::string good = slurp(kDrawings / "r2010_utf8.dxf");
    const std::size_t textAt = good.find("\nTEXT\n");
    // The +4 skips " 10\n" to the first character of the TEXT's first 10 value.
    const std::size_t pointValue = good.find(" 10\n", textAt) + 4;
    // Cut between two tags: ezdxf's timestamps move any fixed offset.
    const std::size_t tagBoundary = good.find("\n  0\n", good.size() / 2) + 1;
    std::string badNumber = good;
    badNumber.replace(pointValue, 1, "x");
    std::string badCode = good;
    // The +1 points at the "  8" code line, and replacing its 3 characters turns it into "  Q".
    const std::size_t codeLine = good.find("\n  8\n", textAt) + 1;
    badCode.replace(codeLine, 3, "  Q");
    // seqEnd is the start of the "  0" line before SEQEND. lineAt(seqEnd + 3) counts the newlines
    // before that line's own newline, which gives that code line's number.
    const std::size_t seqEnd = good.find("\nSEQEND\n") - 3;
    std::string noSeqEnd = good;
    // SEQEND becomes CIRCLE, six characters for six.
    noSeqEnd.replace(good.find("\nSEQEND\n") + 1, 6, "CIRCLE");
    std::string binary = "AutoCAD Binary DXF\r\n\x1a";
    // The written part is 11 bytes. The count of 12 adds the literal's closing NUL, and the NULs
    // inside are why the length is given at all.
    binary += std::string("\0\0\x02\0SECTION", 12);

    struct Case {
        const char *label;
        std::string bytes;
        std::size_t line;
        const char *expected;
    };
    // The random bytes are a PNG file's opening 16 bytes. The "truncated after a code" case keeps
    // the "  8" line but not its value, so the expected line is the one after the code.
    const Case cases[] = {
        {"truncated in a section", good.substr(0, tagBoundary), 0, "\"0 ENDSEC\""},
        {"truncated after a code", good.substr(0, codeLine + 4), lineAt(good, codeLine) + 1, "グループ 8 の値"},
        {"empty", "", 1, "\"0 SECTION\" または \"0 EOF\""},
        {"binary", binary, 1, "テキスト形式の DXF"},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, "グループコード (整数)"},
        {"bad group code", badCode, lineAt(good, codeLine), "グループコード (整数)"},
        {"bad number", badNumber, lineAt(good, pointValue), "グループ 10 の数値"},
        {"reference without SEQEND", noSeqEnd, lineAt(good, seqEnd + 3), "ATTRIB か \"0 SEQEND\""},
        {"no EOF", good.substr(0, good.rfind("  0\nEOF")), 0, "\"0 SECTION\" または \"0 EOF\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Drawing d;
        // A drawing is already open with one text. A failed load must leave that text and the
        // drawing's revision untouched.
        d.addText({.text = u"開いていた図面"});
        const std::uint64_t revision = d.revision();
        try {
            dxf::DrawingFile::load(c.bytes, d);
            ADD_FAILURE() << "opened";
        } catch (const dxf::Error &e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            // A line of 0 marks a file that ends early. Any positive line is accepted then, and
            // the message must say the file ends partway.
            if (c.line) {
                EXPECT_EQ(e.line(), c.line) << what;
                EXPECT_TRUE(what.starts_with("行 " + std::to_string(c.line) + ": ")) << what;
            } else {
                EXPECT_GT(e.line(), 0u) << what;
                EXPECT_NE(what.find("ファイルが途中で終わっています"), std::string::npos) << what;
            }
        }
        EXPECT_EQ(d.revision(), revision);
        EXPECT_TRUE(textNamed(d, u"開いていた図面"));
    }
}

// A save reads back only what it patched: the result must be what reading
// the whole new file gives, tag for tag, and fail where that read fails.
TEST(DxfDocument, PatchedReadsLikeTheWholeNewFile)
{
    // Seven tags: 0 SECTION, 2 ENTITIES, 0 TEXT, 1 ABC, 40 2.5, 0 ENDSEC and 0 EOF, followed by
    // bytes after EOF.
    const std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  1\r\nABC\r\n 40\r\n2.5\r\n"
                             "  0\r\nENDSEC\r\n  0\r\nEOF\r\ntrailing bytes\r\n";
    const dxf::Document doc = dxf::Document::parse(text);
    ASSERT_EQ(doc.size(), 7u);
    using P = std::vector<dxf::Patch>;
    // A patch replaces tags from its first index up to, but not including, its second with the
    // given bytes. {2, 2, ...} inserts before tag 2, and empty bytes erase. The "two changes" case
    // mixes an LF-only patch into a CR LF file.
    const std::pair<const char *, P> cases[] = {
        {"none", {}},
        {"value changed", {{3, 4, "  1\r\nABCDEF\r\n"}}},
        {"tags inserted and erased", {{2, 2, "  0\r\nLINE\r\n"}, {3, 5, ""}}},
        {"two changes", {{1, 2, "  2\nENTITIES\n"}, {4, 5, " 40\r\n3.0\r\n 41\r\n0.5\r\n"}}},
        {"patch cut inside a line", {{3, 4, "  1\r\nAB"}}},
        {"end of file in a patch", {{5, 6, "  0\r\nEOF\r\n"}}},
        {"patch at the end", {{6, 7, "  0\r\nEOF\r\n"}}},
    };
    for (const auto &[label, patches] : cases) {
        SCOPED_TRACE(label);
        std::string whole, part;
        dxf::Document expected, got;
        try {
            expected = dxf::Document::parse(doc.render(patches));
        } catch (const dxf::Error &e) {
            whole = e.what();
        }
        try {
            got = doc.patched(patches);
        } catch (const dxf::Error &e) {
            part = e.what();
        }
        // Either both paths fail with the same message, or both succeed and then agree on tags,
        // bytes, rendering and changedBy.
        EXPECT_EQ(part, whole);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(got.bytes(), expected.bytes());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got.code(i), expected.code(i)) << i;
            EXPECT_EQ(got.raw(i), expected.raw(i)) << i;
        }
        EXPECT_EQ(got.render({}), expected.render({}));
        EXPECT_EQ(got.changedBy(patches), expected.changedBy(patches));
    }
    // changedBy is false when a patch rewrites a tag to its own bytes.
    EXPECT_FALSE(doc.changedBy({{3, 4, "  1\r\nABC\r\n"}}));
    EXPECT_TRUE(doc.changedBy({{3, 4, "  1\r\nABD\r\n"}}));

    // A patch that breaks the file fails as reading it would, naming the line.
    for (const P &bad : {P{{3, 4, "  1\r\n"}}, P{{5, 6, "  Q\r\nENDSEC\r\n"}}, P{{5, 6, ""}},
                         P{{0, 1, "AutoCAD Binary DXF\r\n  0\r\nSECTION\r\n"}}}) {
        std::string whole, part;
        try {
            dxf::Document::parse(doc.render(bad));
        } catch (const dxf::Error &e) {
            whole = e.what();
        }
        try {
            doc.patched(bad);
        } catch (const dxf::Error &e) {
            part = e.what();
        }
        EXPECT_FALSE(whole.empty());
        EXPECT_EQ(part, whole);
    }
}
