/*
 * Reads MTEXT text straight from the tag document, builds the patch that rewrites it, and cuts an
 * MTEXT string into literal runs and formatting codes so that edits touch only the literal text.
 * readMTexts walks the document entity by entity, tracking the current section and whether a BLOCK
 * is a paper space layout, and passes each matching MTEXT to readOne. mtextPatch reuses the chunk
 * size that readOne recorded and cuts the new text with chunkEnd. MTextRuns keeps its pieces in
 * order, each literal with its offset in the joined plain text, so breaks and apply can map plain
 * offsets back into the original string.
 */
#include "dxf/mtext.h"

#include <algorithm>
#include <cctype>

namespace dxf {

namespace {

// Index of the next group 0 tag after i, or doc.size() when there is none; callers use it as the
// exclusive end of the entity that starts at i.
std::size_t nextEntity(const Document &doc, std::size_t i)
{
    for (++i; i < doc.size(); ++i)
        if (doc.code(i) == 0)
            return i;
    return doc.size();
}

// Case-insensitive prefix test, so "*Paper_Space0" and "*PAPER_SPACE" both match; the prefix is
// already lowercase, so only the name is folded.
bool isPaperSpace(std::string_view name)
{
    constexpr std::string_view prefix = "*paper_space";
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i])
            return false;
    return true;
}

// The entity's own tags: reading stops at an embedded object (101) or
// extended data, as for every other entity.
std::size_t scopeEnd(const Document &doc, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin + 1; i < end; ++i)
        if (doc.code(i) == 101 || doc.code(i) >= 1000)
            return i;
    return end;
}

// A coordinate that cannot be parsed reads as the fallback instead of failing the whole read.
double realOr(const Document &doc, std::size_t i, double fallback)
{
    try {
        return doc.real(i);
    } catch (const Error &) {
        return fallback;
    }
}

// Only the first 5, 8, 10, 20 and 30 tags count, and repeats are ignored. Group 3 chunks are
// appended in order and the last group 1 comes after them, so chunks "ab" and "cd" followed by a 1
// of "e" give "abcde". The first non-empty chunk's length becomes chunkSize; otherwise the default
// of 250 stays.
MText readOne(const Document &doc, const Codec &codec, std::size_t begin, std::size_t end)
{
    MText m;
    m.begin = begin;
    m.end = end;
    const std::size_t stop = scopeEnd(doc, begin, end);
    bool handle = false, layer = false, x = false, y = false, z = false, chunked = false;
    std::u16string last;
    for (std::size_t i = begin + 1; i < stop; ++i) {
        switch (doc.code(i)) {
        case 5:
            if (!handle)
                m.handle = fromUtf8(doc.trimmed(i));
            handle = true;
            break;
        case 8:
            if (!layer)
                m.layer = codec.decode(doc.trimmed(i));
            layer = true;
            break;
        case 10:
            if (!x)
                m.x = realOr(doc, i, 0);
            x = true;
            break;
        case 20:
            if (!y)
                m.y = realOr(doc, i, 0);
            y = true;
            break;
        case 30:
            if (!z)
                m.z = realOr(doc, i, 0);
            z = true;
            break;
        case 3: {
            const std::u16string chunk = codec.decode(doc.value(i));
            if (!chunked && !chunk.empty())
                m.chunkSize = chunk.size();
            chunked = true;
            m.text += chunk;
            break;
        }
        case 1: last = codec.decode(doc.value(i)); break;
        default: break;
        }
    }
    m.text += last;
    return m;
}

// Where a chunk of at most `size` units from `from` may end.
std::size_t chunkEnd(std::u16string_view t, std::size_t from, std::size_t size)
{
    std::size_t cut = from + size;
    if (cut >= t.size())
        return t.size();
    // Not inside "\U+XXXX" or "\M+NXXXX": a reader decodes escapes chunk by chunk.
    for (std::size_t back = 1; back <= 7 && back <= cut - from; ++back) {
        const std::size_t p = cut - back;
        if (t[p] != u'\\' || p + 2 >= t.size() || t[p + 2] != u'+')
            continue;
        const std::size_t len = t[p + 1] == u'U' ? 7 : t[p + 1] == u'M' ? 8 : 0;
        if (p + len > cut) {
            // An escape at the chunk's start goes whole, even past the size.
            cut = p > from ? p : std::min(p + len, t.size());
            return cut;
        }
    }
    // Not between a backslash and what it escapes.
    std::size_t slashes = 0;
    while (cut - slashes > from && t[cut - slashes - 1] == u'\\')
        ++slashes;
    if (slashes % 2 == 1 && cut - 1 > from)
        --cut;
    // Not between the halves of a surrogate pair.
    if (cut > from + 1 && t[cut - 1] >= 0xD800 && t[cut - 1] <= 0xDBFF)
        --cut;
    return cut;
}

}  // namespace

std::vector<MText> readMTexts(const Document &doc, const Codec &codec)
{
    std::vector<MText> out;
    enum class Section { Other, Entities, Blocks } section = Section::Other;
    bool layout = false;  // inside a paper space block
    // The section resets at every SECTION and ENDSEC, so MTEXT in blocks that are not paper space
    // layouts, or in any other section, is skipped.
    for (std::size_t i = 0; i < doc.size();) {
        if (doc.code(i) != 0) {
            ++i;
            continue;
        }
        const std::size_t next = nextEntity(doc, i);
        const std::string_view type = doc.trimmed(i);
        if (type == "SECTION") {
            section = Section::Other;
            if (i + 1 < doc.size() && doc.code(i + 1) == 2) {
                if (doc.trimmed(i + 1) == "ENTITIES")
                    section = Section::Entities;
                else if (doc.trimmed(i + 1) == "BLOCKS")
                    section = Section::Blocks;
            }
        } else if (type == "ENDSEC") {
            section = Section::Other;
        } else if (section == Section::Blocks && type == "BLOCK") {
            // The layout flag comes from the block's first group 2 name and holds until ENDBLK.
            layout = false;
            for (std::size_t k = i + 1; k < next; ++k)
                if (doc.code(k) == 2) {
                    layout = isPaperSpace(doc.trimmed(k));
                    break;
                }
        } else if (section == Section::Blocks && type == "ENDBLK") {
            layout = false;
        } else if (type == "MTEXT" && (section == Section::Entities || (section == Section::Blocks && layout))) {
            out.push_back(readOne(doc, codec, i, next));
        }
        i = next;
    }
    return out;
}

Patch mtextPatch(const Document &doc, const Codec &codec, const MText &m, std::u16string_view text)
{
    // first and last bound the run of text groups inside the entity's own tags; when there is
    // none, both equal stop and the patch inserts there. near is the first old text group, or the
    // entity's 0 tag when there is none.
    const std::size_t stop = scopeEnd(doc, m.begin, m.end);
    std::size_t first = stop, last = stop;
    for (std::size_t i = m.begin + 1; i < stop; ++i)
        if (doc.code(i) == 1 || doc.code(i) == 3) {
            if (first == stop)
                first = i;
            last = i + 1;
        }
    const std::size_t near = first < stop ? first : m.begin;
    std::string bytes;
    // With chunkSize 250, a 600-unit text without escapes gives group 3 chunks of 250 and 250 and
    // a group 1 of 100; a text of exactly 250 units gives only a group 1.
    const std::size_t size = std::max<std::size_t>(m.chunkSize, 2);
    std::size_t from = 0;
    while (text.size() - from > size) {
        const std::size_t cut = chunkEnd(text, from, size);
        bytes += doc.format(3, codec.encode(text.substr(from, cut - from)), near);
        from = cut;
    }
    bytes += doc.format(1, codec.encode(text.substr(from)), near);
    // Tags between the text groups (none in the files we know) stay after them.
    for (std::size_t i = first; i < last; ++i)
        if (doc.code(i) != 1 && doc.code(i) != 3)
            bytes += doc.raw(i);
    return Patch{first, last, std::move(bytes)};
}

// Consecutive literal characters share one piece that records where it starts in m_plain, and each
// code gets its own piece. Codes with arguments run to the next ';', or to the end when there is
// none; \U+ and \M+ take 7 or 8 units; any other backslash takes the one unit after it. For "a\Pb"
// the pieces are "a", the code "\P" and "b", and plain is "ab".
MTextRuns::MTextRuns(std::u16string_view t)
{
    auto literal = [&](char16_t c) {
        if (m_pieces.empty() || m_pieces.back().code)
            m_pieces.push_back({false, {}, m_plain.size()});
        m_pieces.back().text += c;
        m_plain += c;
    };
    auto code = [&](std::size_t from, std::size_t to) {
        m_pieces.push_back({true, std::u16string(t.substr(from, to - from)), 0});
    };
    constexpr std::u16string_view withArguments = u"fFHWQTACcpS";
    std::size_t i = 0;
    while (i < t.size()) {
        const char16_t c = t[i];
        if (c == u'{' || c == u'}') {
            code(i, i + 1);
            ++i;
        } else if (c == u'\\') {
            // A lone backslash at the end becomes a one-unit code.
            if (i + 1 >= t.size()) {
                code(i, i + 1);
                ++i;
                continue;
            }
            const char16_t k = t[i + 1];
            std::size_t to = i + 2;
            if (withArguments.find(k) != std::u16string_view::npos) {
                const std::size_t semi = t.find(u';', i + 2);
                to = semi == std::u16string_view::npos ? t.size() : semi + 1;
            } else if ((k == u'U' || k == u'M') && i + 2 < t.size() && t[i + 2] == u'+') {
                to = std::min(t.size(), i + (k == u'U' ? 7 : 8));
            }
            code(i, to);
            i = to;
        } else if (c == u'^' && i + 1 < t.size() && t[i + 1] != u' ') {
            code(i, i + 2);  // a control character such as ^I
            i += 2;
        } else {
            literal(c);
            ++i;
        }
    }
}

// Each code records the plain offset reached so far, once per offset: for "a\Pb{\fX;c}" the breaks
// are 1, 2 and 3.
std::vector<std::size_t> MTextRuns::breaks() const
{
    std::vector<std::size_t> out;
    std::size_t at = 0;
    for (const Piece &p : m_pieces) {
        if (!p.code) {
            at = p.plainStart + p.text.size();
        } else if (out.empty() || out.back() != at) {
            out.push_back(at);
        }
    }
    return out;
}

std::u16string MTextRuns::apply(const std::vector<Edit> &edits, std::vector<std::size_t> &crossing) const
{
    // Which literal piece each edit falls in; kNone: it crosses a code.
    constexpr std::size_t kNone = std::size_t(-1);
    std::vector<std::size_t> home(edits.size(), kNone);
    // An edit belongs to the first literal piece that wholly contains its range, so an insertion
    // at the boundary between a literal and the code after it joins the earlier literal. For
    // "a\Pb", an insertion at 1 goes after "a" and before "\P".
    for (std::size_t e = 0; e < edits.size(); ++e) {
        const Edit &ed = edits[e];
        for (std::size_t p = 0; p < m_pieces.size(); ++p) {
            const Piece &pc = m_pieces[p];
            if (pc.code)
                continue;
            if (pc.plainStart <= ed.start && ed.start + ed.length <= pc.plainStart + pc.text.size()) {
                home[e] = p;
                break;
            }
        }
        // Text made only of codes has no literal piece, so an insertion gets the index past the
        // last piece, which the final call below writes after every code.
        if (home[e] == kNone && m_plain.empty() && ed.length == 0)
            home[e] = m_pieces.size();  // text of codes only: insert at the end
        if (home[e] == kNone)
            crossing.push_back(e);
    }
    std::u16string out;
    // Copies the piece's text with its edits spliced in; this depends on the edits being sorted,
    // so that at only moves forward.
    auto literalWithEdits = [&](std::size_t p, std::u16string_view text, std::size_t base) {
        std::size_t at = 0;
        for (std::size_t e = 0; e < edits.size(); ++e) {
            if (home[e] != p)
                continue;
            const std::size_t local = edits[e].start - base;
            out.append(text.substr(at, local - at));
            out += edits[e].replacement;
            at = local + edits[e].length;
        }
        out.append(text.substr(at));
    };
    for (std::size_t p = 0; p < m_pieces.size(); ++p) {
        if (m_pieces[p].code)
            out += m_pieces[p].text;
        else
            literalWithEdits(p, m_pieces[p].text, m_pieces[p].plainStart);
    }
    // Writes the insertions that were given the index past the last piece.
    literalWithEdits(m_pieces.size(), {}, 0);
    return out;
}

}  // namespace dxf
