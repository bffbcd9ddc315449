#pragma once

#include "dxf/codec.h"
#include "dxf/document.h"

#include "cadhost/entity.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cadhost {
class Drawing;
}

namespace dxf {

// A DXF file opened into the host's drawing: its tag document, where each
// layer and entity of the drawing lies in it, and how its strings are
// encoded. Saving rewrites only the tags of what changed in the drawing.
class DrawingFile {
public:
    DrawingFile();
    ~DrawingFile();
    DrawingFile(DrawingFile &&) noexcept;
    DrawingFile &operator=(DrawingFile &&) noexcept;

    // Reads `bytes` into `drawing`, which is emptied first. Raises Error
    // (with the line) for a damaged file; the drawing is then untouched.
    // `encoding` overrides the file's: a $DWGCODEPAGE name ("ANSI_932",
    // "ANSI_1252", "BIG5", ...) or "UTF-8"; empty: $DWGCODEPAGE, or, when
    // that is missing or unknown, what the content most plausibly is
    // (base::guessCodePage). Files of AutoCAD 2007 and later are UTF-8.
    static DrawingFile load(std::string bytes, cadhost::Drawing &drawing, std::string_view encoding = {});
    // writeNewFile's `bytes` of `drawing`, taken as that drawing's file
    // without reading them into it again: the drawing keeps its entities,
    // their ids and its undo history. Error when the bytes do not match it.
    static DrawingFile adoptWritten(std::string bytes, cadhost::Drawing &drawing);

    // The file with the drawing's changes: edited values rewritten in
    // place, erased entities removed with their ATTRIBs and SEQEND, copies
    // appended to their owner with fresh handles and $HANDSEED above them.
    // Every other byte is the file's own.
    std::string render(const cadhost::Drawing &drawing) const;
    // render() written to a temporary file beside `path`, read back from
    // the disk and checked, then renamed over `path`. On any failure the
    // old file and this object stay as they were and Error says why.
    void save(cadhost::Drawing &drawing, const std::filesystem::path &path);
    // save() for a caller that drops this object next (a batch over many
    // files): the same checks, but the written file is not taken over, and
    // the object can render nothing afterwards.
    void saveAndClose(cadhost::Drawing &drawing, const std::filesystem::path &path);

    const Document &document() const { return m_doc; }
    const Codec &codec() const { return m_codec; }  // codec().name(): the encoding to show
    // True when the encoding came from the content or an override rather
    // than from the file's $DWGCODEPAGE. A save that changes anything then
    // names the code page in $DWGCODEPAGE; an unchanged save stays the same.
    bool encodingGuessed() const { return m_recordCodePage; }
    const std::string &version() const { return m_version; }  // $ACADVER, "AC1009" when absent

    struct Record;  // where one layer or entity lies in the document
    struct Scan;
    struct Kept;  // an erased entity as the file last held it

private:
    void adopt(Document doc, Scan &scan, const cadhost::Drawing &drawing);
    void write(cadhost::Drawing &drawing, const std::filesystem::path &path, bool takeOver);
    // `order`: the drawing's entities in the order the bytes hold them.
    std::vector<Patch> patchesFor(const cadhost::Drawing &drawing, std::vector<cadhost::EntityId> &order,
                           std::uint64_t &nextHandle) const;
    const Record *sourceOf(const cadhost::Drawing &drawing, const cadhost::Entity &e) const;
    // Takes the document read back from the saved file as the file's content.
    void commit(Document doc, Scan &scan, const std::vector<cadhost::EntityId> &order, std::uint64_t nextHandle,
                cadhost::Drawing &drawing);

    Document m_doc;
    Codec m_codec{true, {}};
    std::string m_version;
    bool m_handles = true;                                   // the file writes entity handles
    bool m_recordCodePage = false;                           // see encodingGuessed()
    std::size_t m_codePageTag = 0;                           // the value tag of an unknown $DWGCODEPAGE; 0 when none
    std::size_t m_headerEnd = 0;                             // ENDSEC of HEADER; 0 when there is none
    std::size_t m_firstSection = 0;                          // the first "0 SECTION"
    std::size_t m_entitiesAt = 0;                            // where a new ENTITIES section goes
    std::size_t m_objectsBegin = 0, m_objectsEnd = 0;        // the objects of OBJECTS; equal when none
    std::map<cadhost::EntityId, std::string> m_spaceOwners;  // block id → its BLOCK_RECORD handle
    bool m_usable = true;                                    // false after a save whose bytes could not be read back
    bool m_closed = false;                                   // saveAndClose() wrote the file
    std::vector<Record> m_records;                           // entities in file order, attributes after their reference
    std::vector<Record> m_layers;
    std::map<cadhost::EntityId, bool> m_layerLocks;  // layer → locked as the file has it
    std::unordered_map<cadhost::EntityId, std::size_t> m_byId;
    // Entities a save removed: an undo brings them back with their own tags.
    std::unordered_map<cadhost::EntityId, std::unique_ptr<Kept>> m_kept;
    std::map<cadhost::EntityId, std::size_t> m_insertAt;  // block id → tag new entities go before
    std::size_t m_handSeed = 0;                           // tag of $HANDSEED's value; 0 when absent
    std::size_t m_eof = 0;                                // the "0 EOF" tag
};

// A drawing that came from no file (the built-in sample) as a new DXF:
// AutoCAD R12, Shift_JIS (ANSI_932), with the drawing's own handles so
// that the program's records stay valid once it is opened from the file.
// Circles, arcs and polylines only come from files and are not written.
std::string writeNewFile(const cadhost::Drawing &drawing);

// The whole file; Error when it cannot be read.
std::string readFile(const std::filesystem::path &path);
// Writes a temporary file beside `path` and renames it over `path`; on any
// failure the old file stays as it was, no temporary file remains and Error
// says why. `check`, when given, gets the complete temporary file before
// the rename; what it throws stops the save.
void writeFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                         const std::function<void(const std::filesystem::path &)> &check = {});

// Test hook: runs on the temporary file of every DrawingFile::save before
// it is read back (to damage it as a failing disk would); empty: none.
void setReadBackHook(std::function<void(const std::filesystem::path &)> hook);

}  // namespace dxf
