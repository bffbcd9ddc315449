/*
 * Loads a DXF drawing for batch work, lists its editable strings and writes edits back.
 * openDrawing loads the file into a cadhost drawing, reads MTEXT separately from the DXF document,
 * gathers TEXT, ATTRIB and MTEXT targets from layout blocks and checks the encoding. writeDrawing
 * patches MTEXT into the bytes and reloads, then edits TEXT and ATTRIB through the drawing,
 * optionally backs up and saves. Changes name targets by index, so a reload must give the same
 * list.
 */
#include "batch/drawing.h"

#include "base/unicode.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace batch {

using cadhost::Entity;
using cadhost::EntityKind;

const char *kindName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Text: return "TEXT";
    case TargetKind::Attrib: return "ATTRIB";
    case TargetKind::MText: return "MTEXT";
    }
    return "";
}

namespace {

bool isLayout(const cadhost::Drawing &d, const cadhost::Block &b)
{
    // The first two blocks count as layouts outright. Any other block counts when its name starts
    // with *paper_space in any case, with ASCII capitals folded by adding 32.
    if (b.id == d.blocks()[0].id || b.id == d.blocks()[1].id)
        return true;
    constexpr std::u16string_view prefix = u"*paper_space";
    if (b.name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = b.name[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::vector<Target> collect(const cadhost::Drawing &d, const std::vector<dxf::MText> &mtexts)
{
    std::vector<Target> out;
    // One reservation covers the MTEXT and each layout entity; attributes can still grow the
    // vector past it.
    std::size_t count = mtexts.size();
    for (const cadhost::Block &b : d.blocks())
        if (isLayout(d, b))
            count += d.entitiesOf(b.id).size();
    out.reserve(count);
    // A target is locked when its layer exists and is locked; a layer the drawing lacks is not
    // locked.
    auto locked = [&](std::u16string_view layer) {
        const cadhost::Layer *l = d.layer(layer);
        return l && l->locked;
    };
    for (const cadhost::Block &b : d.blocks()) {
        if (!isLayout(d, b))
            continue;
        for (cadhost::EntityId id : d.entitiesOf(b.id)) {
            const Entity *e = d.entity(id);
            if (!e)
                continue;
            if (e->kind == EntityKind::Text) {
                Target t;
                t.kind = TargetKind::Text;
                t.id = id;
                t.handle = e->handle;
                t.layer = e->layer;
                // TEXT with any alignment other than left is placed by its alignment point,
                // left-aligned TEXT by its insertion point.
                t.point = e->alignment != cadhost::AlignLeft ? e->alignmentPoint : e->insertionPoint;
                t.text = e->text;
                t.locked = locked(e->layer);
                out.push_back(std::move(t));
            } else if (e->kind == EntityKind::Insert) {
                for (cadhost::EntityId a : e->attributes) {
                    const Entity *att = d.entity(a);
                    if (!att)
                        continue;
                    Target t;
                    t.kind = TargetKind::Attrib;
                    t.id = a;
                    t.handle = att->handle;
                    // An attribute shows the INSERT's layer and point, but is locked when either
                    // the INSERT's layer or its own is locked.
                    t.layer = e->layer;
                    t.tag = att->tag;
                    t.block = e->blockName;
                    t.insertHandle = e->handle;
                    t.point = e->insertionPoint;
                    t.text = att->text;
                    t.locked = locked(e->layer) || locked(att->layer);
                    out.push_back(std::move(t));
                }
            }
        }
    }
    for (std::size_t i = 0; i < mtexts.size(); ++i) {
        const dxf::MText &m = mtexts[i];
        Target t;
        t.kind = TargetKind::MText;
        // MTEXT targets carry an index into mtexts instead of an entity id, and follow all TEXT
        // and ATTRIB targets.
        t.mtext = i;
        t.handle = m.handle;
        t.layer = m.layer;
        t.point = {m.x, m.y, m.z};
        t.text = m.text;
        t.locked = locked(m.layer);
        out.push_back(std::move(t));
    }
    return out;
}

std::string headerValue(const dxf::Document &doc, std::string_view variable)
{
    // Searches only up to the first ENDSEC, returning the line after a group 9 naming the
    // variable; empty when absent.
    for (std::size_t i = 0; i + 1 < doc.size(); ++i) {
        if (doc.code(i) == 0 && doc.trimmed(i) == "ENDSEC")
            break;
        if (doc.code(i) == 9 && doc.trimmed(i) == variable)
            return std::string(doc.trimmed(i + 1));
    }
    return {};
}

std::string encodingProblemOf(const dxf::DrawingFile &file)
{
    const dxf::Document &doc = file.document();
    const dxf::Codec &codec = file.codec();
    // The codec falls back to ANSI_1252 for a code page it does not know.
    const int page = dxf::codePageNumber(headerValue(doc, "$DWGCODEPAGE"));
    // A page is known only when the header names the one the codec uses; a unicode codec needs
    // none.
    const bool knownPage = codec.unicode() || (page != 0 && codec.codePage() == page);
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const int c = doc.code(i);
        // Only groups 1, 2, 3 and 8 are checked, and values of pure ASCII bytes are skipped.
        if (c != 1 && c != 2 && c != 3 && c != 8)
            continue;
        const std::string_view v = doc.value(i);
        if (std::all_of(v.begin(), v.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
            continue;
        if (!knownPage)
            return "文字コードが分かりません ($DWGCODEPAGE \"" + headerValue(doc, "$DWGCODEPAGE") + "\")";
        // Plain UTF-8 decodes to U+FFFD only where it is invalid or holds one.
        const bool plainUtf8 = codec.unicode() && v.find('\\') == std::string_view::npos;
        if (plainUtf8 && base::isUtf8(v) && v.find("\xEF\xBF\xBD") == std::string_view::npos)
            continue;
        if (codec.decode(v).find(u'\uFFFD') != std::u16string::npos)
            return "行 " + std::to_string(dxf::Document::lineOf(i) + 1) + ": "
                   + (codec.unicode() ? std::string("UTF-8") : "コードページ " + std::to_string(codec.codePage()))
                   + " にない文字があります";
    }
    return {};
}

}  // namespace

std::unique_ptr<BatchDrawing> openDrawing(const std::filesystem::path &path)
{
    auto d = std::make_unique<BatchDrawing>();
    d->drawing.setUndoRecording(false);  // saved and dropped, never undone
    d->file = dxf::DrawingFile::load(dxf::readFile(path), d->drawing);
    d->mtexts = dxf::readMTexts(d->file.document(), d->file.codec());
    d->targets = collect(d->drawing, d->mtexts);
    // An encoding problem is recorded, not thrown, so the drawing still opens and the caller
    // decides what to do.
    d->encodingProblem = encodingProblemOf(d->file);
    return d;
}

void writeDrawing(std::unique_ptr<BatchDrawing> &d, const std::vector<NewText> &changes,
                  const std::filesystem::path &path, const std::optional<std::string> &backupSuffix)
{
    // MTEXT is not in the drawing model: its groups are rewritten in the
    // bytes first, and the drawing is opened again from them; TEXT and
    // ATTRIB then go through the drawing and the library's save.
    std::vector<dxf::Patch> patches;
    for (const NewText &c : changes) {
        const Target &t = d->targets[c.target];
        // Locked targets are left out of both the MTEXT patches and the later edits.
        if (t.kind == TargetKind::MText && !t.locked)
            patches.push_back(dxf::mtextPatch(d->file.document(), d->file.codec(), d->mtexts[t.mtext], c.text));
    }
    if (!patches.empty()) {
        std::sort(patches.begin(), patches.end(),
                  [](const dxf::Patch &a, const dxf::Patch &b) { return a.first < b.first; });
        std::string bytes = d->file.document().render(patches);
        auto again = std::make_unique<BatchDrawing>();
        again->drawing.setUndoRecording(false);
        again->file = dxf::DrawingFile::load(std::move(bytes), again->drawing);
        again->mtexts = dxf::readMTexts(again->file.document(), again->file.codec());
        again->targets = collect(again->drawing, again->mtexts);
        // Targets are reused by index after the reload. A list of another length stops the write
        // with an error before anything is saved.
        if (again->targets.size() != d->targets.size())
            throw dxf::Error("MTEXT を書き換えたファイルを読み直せません");
        d = std::move(again);
    }
    for (const NewText &c : changes) {
        const Target &t = d->targets[c.target];
        // These edits run on the reloaded drawing, whose ids the targets now hold.
        if (t.kind != TargetKind::MText && !t.locked)
            d->drawing.modify(t.id, u"batch", [&](Entity &e) { e.text = c.text; });
    }
    if (backupSuffix) {
        std::filesystem::path backup = path;
        backup += *backupSuffix;
        std::error_code ec;
        // The backup copies the file on disk before the save, overwriting an older backup; a
        // failed copy stops the write, so the file is never saved over without its backup.
        std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            const std::u8string name = backup.u8string();  // string() is the ANSI code page on Windows
            throw dxf::Error("控えを作れません (" + std::string(name.begin(), name.end()) + "): " + ec.message());
        }
    }
    d->file.saveAndClose(d->drawing, path);
}

}  // namespace batch
