#pragma once

#include "cadhost/drawing.h"
#include "dxf/drawingfile.h"
#include "dxf/mtext.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace batch {

enum class TargetKind { Text, Attrib, MText };
// "TEXT", "ATTRIB", "MTEXT"
const char *kindName(TargetKind kind);

// One string of a drawing the batch tools work on: a TEXT or MTEXT of
// model space or a layout, or an ATTRIB of a block reference there.
struct Target {
    TargetKind kind = TargetKind::Text;
    cadhost::EntityId id = 0;  // TEXT, ATTRIB
    std::size_t mtext = 0;     // MTEXT: its index in BatchDrawing::mtexts
    std::u16string handle;
    std::u16string layer;         // ATTRIB: the block reference's, as the tabs show it
    std::u16string tag;           // ATTRIB
    std::u16string block;         // ATTRIB: block name
    std::u16string insertHandle;  // ATTRIB: its block reference
    cad::Point point;             // TEXT by the positioning rule, ATTRIB the reference's insertion point
    std::u16string text;
    bool locked = false;  // on a locked layer (an ATTRIB: its own or its reference's)
};

// A DXF file opened for the batch tools.
struct BatchDrawing {
    cadhost::Drawing drawing;
    dxf::DrawingFile file;
    std::vector<dxf::MText> mtexts;
    std::vector<Target> targets;  // TEXT and ATTRIB in drawing order, then MTEXT
    // Not empty when the strings cannot be trusted to be read and written
    // back as they are: an unknown code page with non-ASCII strings, or
    // bytes that are no character of the file's encoding.
    std::string encodingProblem;
};

// Reads and parses `path`; dxf::Error when it cannot be read or is damaged.
std::unique_ptr<BatchDrawing> openDrawing(const std::filesystem::path &path);

struct NewText {
    std::size_t target = 0;  // index into targets
    std::u16string text;
};

// Writes the new strings (never of locked targets) through the DXF
// library's save; only the changed groups differ from the file. With
// `backup`, the old file is first copied to its name + backup suffix.
// Raises dxf::Error; the file is then as it was. `d` is spent either way.
void writeDrawing(std::unique_ptr<BatchDrawing> &d, const std::vector<NewText> &changes,
                  const std::filesystem::path &path, const std::optional<std::string> &backupSuffix);

}  // namespace batch
