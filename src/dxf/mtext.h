#pragma once

#include "dxf/codec.h"
#include "dxf/document.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// MTEXT strings at tag level. The drawing model has no MTEXT; these read
// and rewrite its text in a document without touching any other tag.
namespace dxf {

// One MTEXT of model space or a paper space layout.
struct MText {
    std::size_t begin = 0, end = 0;  // the entity's tags
    std::u16string handle;
    std::u16string layer = u"0";
    double x = 0, y = 0, z = 0;   // insertion point
    std::u16string text;          // the group 3 chunks and the group 1 joined, formatting codes kept
    std::size_t chunkSize = 250;  // units of a full group 3 chunk, as the file writes them
};

// Every MTEXT of the ENTITIES section and of the "*Paper_Space..." blocks,
// in file order.
std::vector<MText> readMTexts(const Document &doc, const Codec &codec);

// The patch that gives `m` the text `text`: its text groups are replaced by
// full group 3 chunks of m.chunkSize units and a last group 1 with the rest,
// where the old ones stood. A chunk never ends inside an escape or a
// surrogate pair. Patches of different MTEXTs never overlap.
Patch mtextPatch(const Document &doc, const Codec &codec, const MText &m, std::u16string_view text);

// An MTEXT string cut into literal runs and formatting codes ("\P",
// "{\fArial|b0;", "\S1/2;", "\~", "}", "\\", ...). Text tools see only the
// literal runs; `plain` is them joined.
class MTextRuns {
public:
    explicit MTextRuns(std::u16string_view text);

    const std::u16string &plain() const { return m_plain; }
    // Offsets in plain() where a formatting code stands between literal runs.
    std::vector<std::size_t> breaks() const;

    struct Edit {
        std::size_t start = 0, length = 0;  // in plain()
        std::u16string replacement;
    };
    // The text with those edits that lie inside one literal run applied;
    // the indices of the edits that would cross a formatting code go to
    // `crossing`. Edits are sorted and do not overlap.
    std::u16string apply(const std::vector<Edit> &edits, std::vector<std::size_t> &crossing) const;

private:
    struct Piece {
        bool code = false;
        std::u16string text;
        std::size_t plainStart = 0;  // literal: where it starts in m_plain
    };
    std::vector<Piece> m_pieces;
    std::u16string m_plain;
};

}  // namespace dxf
