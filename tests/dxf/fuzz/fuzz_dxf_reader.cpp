// The DXF reader on arbitrary bytes: it either refuses the file with a
// located error, or opens it so that writing it back unchanged gives the
// same bytes, which open again in the same encoding. A patch made of the
// file's own pieces reads back as reading the whole patched file does.
#include "dxf/drawingfile.h"

#include "cadhost/drawing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a read gives: its error, or every tag.
std::string outcome(const std::function<dxf::Document()> &read)
{
    try {
        const dxf::Document doc = read();
        std::string out;
        for (std::size_t i = 0; i < doc.size(); ++i)
            out += std::to_string(doc.code(i)) + ":" + std::string(doc.raw(i)) + "|";
        return out + doc.render({});
    } catch (const dxf::Error &e) {
        return std::string("error ") + e.what();
    }
}

void checkPatched(const dxf::Document &doc, const std::uint8_t *data, std::size_t size)
{
    if (doc.size() < 2 || size < 4)
        return;
    // Tags [first, last) become tags of elsewhere, cut short by a few bytes.
    const std::size_t first = data[0] % doc.size();
    const std::size_t last = std::min(doc.size(), first + data[1] % 3);
    const std::size_t from = data[2] % doc.size();
    std::string bytes;
    for (std::size_t t = from; t < std::min(doc.size(), from + data[3] % 4); ++t)
        bytes += doc.raw(t);
    bytes.resize(bytes.size() - std::min<std::size_t>(bytes.size(), data[size - 1] % 4 == 0 ? data[size - 2] % 5 : 0));
    const std::vector<dxf::Patch> patches{{first, last, bytes}};
    if (outcome([&] { return doc.patched(patches); })
        != outcome([&] { return dxf::Document::parse(doc.render(patches)); }))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    cadhost::Drawing drawing;
    try {
        const dxf::DrawingFile file = dxf::DrawingFile::load(bytes, drawing);
        checkPatched(file.document(), data, size);
        const std::string written = file.render(drawing);
        if (written != bytes)
            __builtin_trap();
        cadhost::Drawing again;
        if (dxf::DrawingFile::load(written, again).codec().codePage() != file.codec().codePage())
            __builtin_trap();
    } catch (const dxf::Error &e) {
        if (e.line() == 0)
            __builtin_trap();  // a damaged file always says where
    }
    return 0;
}
