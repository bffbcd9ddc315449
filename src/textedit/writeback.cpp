/*
 * Writes the editor's lines back into the CAD texts that the records name, inside one undo group.
 * WriteBack first checks the drawing and the control characters, then runs a Pass. The first pass
 * walks the existing records, updating, deleting or recreating their texts. In text mode only, the
 * second pass appends texts for lines past the records, one step apart from the last point. The
 * record list is then cut or lengthened to the used lines and the drawing is regenerated. Both
 * passes call poll after each item; poll runs the pump and then reads runFlag.
 */
#include "textedit/writeback.h"

#include "cad/connection.h"
#include "base/strings.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

cad::Variant stepped(const cad::Variant &point, double dX, double dY)
{
    cad::Point p = cad::toPoint(point);
    p.x += dX;
    p.y += dY;
    return cad::fromPoint(p);
}

class Pass {
public:
    // Pass keeps references to the caller's objects, so it must not outlive the WriteBack call;
    // m_total is every editor line, while m_used counts only up to the last non-blank one.
    Pass(const cad::Object &doc, std::vector<Talvo> &list, const Lines &lines, const PumpFn &pump, bool &runFlag,
         const ProgressFn &progress)
        : m_doc(doc)
        , m_list(list)
        , m_lines(lines)
        , m_pump(pump)
        , m_runFlag(runFlag)
        , m_progress(progress)
        , m_total(int(lines.size()))
        , m_used(UsedLineCount(lines))
    {}

    // True when the pass ran to its end.
    bool first()
    {
        const int n = int(m_list.size());
        for (int i = 0; i < n; ++i) {
            // Progress counts records here but is reported against the editor's full line count.
            report(i + 1);
            Talvo &rec = m_list[std::size_t(i)];
            // Records with a handle are written; text records without one are recreated from the
            // template, and attribute records without one are passed over.
            if (!rec.sHnd.empty())
                writeRecord(rec, i);
            else if (!isAttributeRecord(rec))
                fillPlaceholder(rec, i);
            if (!poll())
                return false;
        }
        return true;
    }

    // Returns false when lines were left to add but the step is zero.
    bool second(double dX, double dY)
    {
        // When no record names an entity there is no template to copy, so the second pass adds
        // nothing and reports no zero step.
        if (!FindLastEntity(m_doc, m_list, m_templ))
            return true;
        const int n = int(m_list.size());
        // p is where new lines begin: with 4 records and 7 used lines, lines at indices 4 to 6 get
        // new texts; with 7 records and 4 used lines, none do.
        const int p = std::min(n, m_used);
        if (m_total <= p)
            return true;
        // This check comes before any text is made, so new texts are never stacked on one point;
        // each of dX and dY below 0.001 counts as zero.
        if (std::fabs(dX) < 0.001 && std::fabs(dY) < 0.001)
            return false;
        if (n == 0 || !hasPoint(m_list[std::size_t(n - 1)]))
            return true;  // nowhere to start the steps from
        // The steps start from the last record's point: with it at (0, 0) and a step of (0, -5),
        // the next two lines go to (0, -5) and (0, -10).
        cad::Variant running = m_list[std::size_t(n - 1)].insPt;
        for (int j = p; j < m_used; ++j) {
            report(j + 1);
            running = stepped(running, dX, dY);
            const std::u16string &line = m_lines[std::size_t(j)];
            Talvo rec;
            // A blank line still gets a record holding the stepped point but no text, so the
            // records stay paired with the lines and later texts keep their spacing.
            if (!base::isBlank(line)) {
                cad::Object copy = copyTemplate(m_templ, line, [&](const cad::Object &) { return running; }, rec,
                                                {.alignment = std::nullopt, .update = false});
                // What the CAD made of the string and the point.
                rec.text = copy.get(u"TextString").toString();
                // readPosition goes by rec.txtAli, which copyTemplate took from the copy's own
                // alignment.
                rec.insPt = readPosition(copy, rec.txtAli);
                // Each new text becomes the template for the next line.
                m_templ = copy;
            } else {
                rec.insPt = running;
            }
            m_list.push_back(std::move(rec));
            // On an abort the record just pushed is kept, so the list still names every text
            // already made.
            if (!poll())
                break;
        }
        return true;
    }

    bool abortedAt = false;

private:
    void report(int current)
    {
        if (m_progress)
            m_progress(current, m_total);
    }

    bool poll()
    {
        // The pump runs before runFlag is read, so a click on abort that is still pending can
        // clear the flag first; once set, abortedAt stays true.
        if (m_pump)
            m_pump();
        if (!m_runFlag)
            abortedAt = true;
        return m_runFlag;
    }

    // Lines past the editor's end count as blank.
    bool lineHasText(int i) const { return i < m_total && !base::isBlank(m_lines[std::size_t(i)]); }

    // A record whose entity is gone or refuses the change stays as it is;
    // later records keep their own lines.
    void writeRecord(Talvo &rec, int i)
    {
        try {
            cad::Object e = cad::HandleToObject(m_doc, rec.sHnd);
            const bool attribute = isAttributeRecord(rec);
            // Text records past the used lines lose their entity and handle; attribute records
            // there are left untouched.
            if (i >= m_used) {
                if (!attribute) {
                    e.call(u"Delete");
                    rec.sHnd.clear();
                }
            } else if (attribute || !base::isBlank(m_lines[std::size_t(i)])) {
                const std::u16string &line = m_lines[std::size_t(i)];
                // The string is written only when it differs, so texts whose line is unchanged are
                // not modified.
                if (e.get(u"TextString").toString() != line)
                    e.put(u"TextString", line);
                // The last record written becomes the template for later placeholders.
                m_templ = e;
            } else {
                e.call(u"Delete");
                rec.sHnd.clear();
            }
        } catch (const std::exception &) {
            // The current exception is rethrown only when the CAD is gone; otherwise this record
            // stays as it was and the loop goes on.
            rethrowUnlessCadRunning();
        }
    }

    void fillPlaceholder(Talvo &rec, int i)
    {
        // The template is looked up only when none is held yet; with no record naming an entity
        // the placeholder stays empty.
        if (m_templ.isNull() && !FindLastEntity(m_doc, m_list, m_templ))
            return;
        if (!lineHasText(i) || !hasPoint(rec))
            return;  // no text without a position
        const cad::Variant at = rec.insPt;
        // The new text takes the alignment of the list's last record, not this record's own, and
        // the copy is not Updated.
        copyTemplate(m_templ, m_lines[std::size_t(i)], [&](const cad::Object &) { return at; }, rec,
                     {.alignment = m_list.back().txtAli, .update = false});
    }

    const cad::Object &m_doc;
    std::vector<Talvo> &m_list;
    const Lines &m_lines;
    const PumpFn &m_pump;
    bool &m_runFlag;
    const ProgressFn &m_progress;
    const int m_total;
    const int m_used;
    cad::Object m_templ;
};

}  // namespace

void resizeRecords(std::vector<Talvo> &list, int count, double dX, double dY)
{
    const std::size_t old = list.size();
    // A negative count empties the list. Each added record takes a point one step past the
    // previous one, so one point chains on: a last point of (1, 1) with a step of (1, 0) gives (2,
    // 1) and then (3, 1).
    list.resize(std::size_t(std::max(count, 0)));
    for (std::size_t i = old; i < list.size(); ++i) {
        if (i > 0 && hasPoint(list[i - 1]))
            list[i].insPt = stepped(list[i - 1].insPt, dX, dY);
    }
}

namespace {
// Index of the last record that names an entity; -1 when none does.
int lastWithEntity(const std::vector<Talvo> &list)
{
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (!list[std::size_t(i)].sHnd.empty())
            return i;
    return -1;
}
}  // namespace

WriteBackResult WriteBack(const cad::Object &doc, const cad::DrawingIdentity &source, std::vector<Talvo> &list,
                          const Lines &lines, bool attMode, double dX, double dY, const PumpFn &pump, bool &runFlag,
                          const ProgressFn &progress, const WriteBackMessageFn &message)
{
    // Both checks run before the undo group opens and before anything is written, so a refusal
    // changes nothing.
    cad::RequireSameDrawing(doc, source);
    refuseControlCharLines(lines, attMode, list.size());
    WriteBackResult r;
    // With no records the first pass counts as done, so nothing is kept beyond the used line
    // count.
    bool firstDone = list.empty();
    // fail keeps the first error's text and shows the Failed message once, even when both the
    // inner and the outer catch report.
    auto fail = [&](const std::exception &e) {
        const bool told = r.failed;
        r.failed = true;
        if (r.error.empty())
            r.error = errorText(e);
        if (!told && message)
            message(WriteBackMessage::Failed);
    };
    if (!list.empty()) {
        try {
            // The group is closed on every path, also when a pass fails,
            // after the message the user sees.
            cad::UndoMark mark(doc);
            r.undoGroup = true;
            Pass pass(doc, list, lines, pump, runFlag, progress);
            try {
                // The second pass runs only after a complete first pass, and never in attribute
                // mode.
                firstDone = pass.first();
                if (firstDone && !attMode && !pass.second(dX, dY)) {
                    r.zeroStep = true;
                    if (message)
                        message(WriteBackMessage::ZeroStep);
                }
            } catch (const std::exception &e) {
                // An error in the passes is reported here, before mark.close, so the message
                // appears while the group is still open; abortedAt is read on both paths.
                fail(e);
            }
            r.aborted = pass.abortedAt;
            mark.close();
        } catch (const std::exception &e) {
            fail(e);
        }
    }
    // Attribute records are never cut or added.
    if (!attMode) {
        // Records the first pass never came to still name their texts; they
        // stay, paired with their lines, so a later write-back reaches them.
        int keep = UsedLineCount(lines);
        if (!firstDone)
            keep = std::max(keep, lastWithEntity(list) + 1);
        resizeRecords(list, keep, dX, dY);
    }
    // After a failure, a Regen error is swallowed so the first error stays the result; otherwise a
    // Regen error propagates to the caller.
    if (r.failed) {
        try {
            doc.call(u"Regen", {cad::Variant(0)});
        } catch (const std::exception &) {}
    } else {
        doc.call(u"Regen", {cad::Variant(0)});
    }
    return r;
}
