/*
 * Holds the helpers that fetch, write-back and align share. They count used lines, refuse control
 * characters before anything is written, place texts by their alignment, and make new texts from a
 * template. They also find that template, decide whether a per-item failure may be passed over,
 * propose a step and word errors. None of them keeps state: the caller passes the document,
 * records and lines each time.
 */
#include "textedit/textrules.h"

#include "base/controlchars.h"
#include "base/strings.h"
#include "cad/connection.h"

#include <algorithm>
#include <exception>
#include <string>

int UsedLineCount(const Lines &lines)
{
    // Scanning from the end means only trailing blanks are dropped: {"a", "", "b", ""} gives 3,
    // because the blank line inside still counts.
    for (int i = int(lines.size()); i > 0; --i)
        if (!base::isBlank(lines[std::size_t(i - 1)]))
            return i;
    return 0;
}

void refuseControlCharLines(const Lines &lines, bool attMode, std::size_t records)
{
    const std::size_t used = std::size_t(UsedLineCount(lines));
    const std::size_t last = attMode ? std::min(used, records) : used;
    for (std::size_t i = 0; i < last; ++i) {
        if (!attMode && base::isBlank(lines[i]))
            continue;
        // The 1-based line number goes into the name so the raised error tells the user which line
        // to correct.
        base::refuseControlChars(lines[i], cad::fromUtf8(std::to_string(i + 1)) + u" 行目");
    }
}

const char16_t *positionMember(int alignment)
{
    return alignment == 0 ? u"InsertionPoint" : u"TextAlignmentPoint";
}

cad::Variant readPosition(const cad::Object &entity, int alignment)
{
    return entity.get(positionMember(alignment));
}

void placeAt(const cad::Object &entity, int alignment, const cad::Variant &point)
{
    entity.put(positionMember(alignment), point);
}

cad::Object copyTemplate(const cad::Object &templ, const std::u16string &text,
                         const std::function<cad::Variant(const cad::Object &copy)> &where, Talvo &rec,
                         CopyOptions options)
{
    cad::Object copy = templ.call(u"Copy").toObject();
    copy.put(u"TextString", text);
    // The alignment is set before it is read back, so the position member chosen below matches the
    // copy's actual alignment.
    if (options.alignment)
        copy.put(u"Alignment", cad::Variant(*options.alignment));
    const int alignment = copy.get(u"Alignment").toInt();
    // `where` receives the copy after its text and alignment are set, so it may compute the point
    // from them.
    const cad::Variant point = where(copy);
    placeAt(copy, alignment, point);
    rec.text = text;
    rec.sHnd = copy.get(u"Handle").toString();
    rec.txtAli = alignment;
    rec.lay = copy.get(u"Layer").toString();
    rec.insPt = point;
    if (options.update)
        copy.call(u"Update");
    return copy;
}

bool FindLastEntity(const cad::Object &doc, const std::vector<Talvo> &list, cad::Object &templ)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->sHnd.empty())
            continue;
        try {
            // The loop returns after the first record with a handle, even when its lookup throws,
            // so earlier records are never tried.
            templ = cad::HandleToObject(doc, it->sHnd);
        } catch (const std::exception &) {}
        return true;
    }
    return false;
}

void rethrowUnlessCadRunning()
{
    bool running = false;
    try {
        running = cad::IsCadRunning();
    } catch (const std::exception &) {}
    if (!running)
        throw;
}

Step proposeStep(const std::vector<Talvo> &list)
{
    Step s;
    const std::size_t n = list.size();
    // With fewer than two records, or either of the last two without a point, the step stays 0, 0;
    // points (10, 5) then (12, 8) give dX 2 and dY 3.
    if (n >= 2 && hasPoint(list[n - 1]) && hasPoint(list[n - 2])) {
        cad::Point a = cad::toPoint(list[n - 2].insPt), b = cad::toPoint(list[n - 1].insPt);
        s.dX = b.x - a.x;
        s.dY = b.y - a.y;
    }
    return s;
}

std::u16string errorText(const std::exception &e)
{
    if (auto *ce = dynamic_cast<const cad::Error *>(&e))
        return ce->text();
    return cad::fromUtf8(e.what());
}
