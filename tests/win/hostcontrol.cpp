/*
 * Wraps a cadhost::Host so tests can build a drawing and read it back: the setup methods add
 * drawings, layers, texts, blocks and inserts and queue scripted picks, and the query methods read
 * texts, attribute values, undo steps, selection set names and the view centre. control() maps
 * late-bound member names onto the same methods, turning Variant arguments into C++ values and
 * results back into Variants. All state lives in the referenced host and HostControl holds only
 * the reference, so the host must outlive it.
 */
#include "hostcontrol.h"

#include "cadhost/drawing.h"

namespace wintest {

void HostControl::reset()
{
    // Closes from the last index down so the indices still to close stay valid, and stops with
    // drawing 0 left; that one is then activated and emptied.
    while (m_host.documentCount() > 1)
        m_host.closeDrawing(m_host.documentCount() - 1);
    m_host.activate(0);
    // Emptying the drawing, the queued picks and the faults keeps one test's leftovers out of the
    // next.
    m_host.drawing().clear();
    m_host.scriptedPicker().clear();
    m_host.faults().clear();
}

void HostControl::addDrawing(const std::u16string &fullName)
{
    m_host.addDrawing(fullName);
}

void HostControl::activateDrawing(int index)
{
    m_host.activate(index);
}

void HostControl::addLayer(const std::u16string &name, bool locked)
{
    m_host.drawing().addLayer(name, 7, locked);
}

std::u16string HostControl::addText(const std::u16string &text, const cad::Point &at, const std::u16string &layer)
{
    // addText yields an id, but callers address entities by their handle string, so the handle is
    // read back from the new entity.
    auto id = m_host.drawing().addText({.text = text, .insertionPoint = at, .layer = layer});
    return m_host.drawing().entity(id)->handle;
}

void HostControl::queuePicks(const std::vector<std::u16string> &handles)
{
    m_host.scriptedPicker().queueHandles(handles);
}

void HostControl::queueSubEntity(const std::u16string &handle)
{
    m_host.scriptedPicker().queueSubEntity(handle);
}

std::u16string HostControl::textOf(const std::u16string &handle) const
{
    const auto *e = m_host.drawing().entityByHandle(handle);
    // An unknown handle gives an empty string, not an error.
    return e ? e->text : std::u16string();
}

void HostControl::addBlock(const std::u16string &name, const std::vector<std::u16string> &tags,
                           const std::vector<std::u16string> &prompts)
{
    cadhost::BlockDefinition spec{.name = name};
    // Prompts pair with tags by position and a missing prompt is empty: tags {NAME, RATING} with
    // prompts {名称} give RATING an empty prompt.
    for (std::size_t i = 0; i < tags.size(); ++i)
        spec.attributes.push_back({.tag = tags[i], .prompt = i < prompts.size() ? prompts[i] : std::u16string()});
    m_host.drawing().addBlock(spec);
}

std::u16string HostControl::addInsert(const std::u16string &block, const cad::Point &at,
                                      const std::vector<std::u16string> &tags,
                                      const std::vector<std::u16string> &values)
{
    cadhost::InsertSpec spec{.block = block, .insertionPoint = at};
    // Pairs stop at the shorter list, so tags {NAME, RATING} with values {P} set only NAME.
    for (std::size_t i = 0; i < tags.size() && i < values.size(); ++i)
        spec.attributes.emplace_back(tags[i], values[i]);
    auto id = m_host.drawing().addInsert(spec);
    return m_host.drawing().entity(id)->handle;
}

std::u16string HostControl::attributeOf(const std::u16string &insertHandle, const std::u16string &tag) const
{
    const auto &d = m_host.drawing();
    // The first attribute whose tag matches wins; an unknown insert handle, a missing attribute
    // entity or an absent tag all fall through to an empty string.
    if (const auto *insert = d.entityByHandle(insertHandle))
        for (auto id : insert->attributes)
            if (const auto *a = d.entity(id); a && a->tag == tag)
                return a->text;
    return {};
}

int HostControl::undoSteps() const
{
    return int(m_host.drawing().history().steps().size());
}

std::vector<std::u16string> HostControl::selectionSetNames() const
{
    std::vector<std::u16string> names;
    for (const auto &s : m_host.drawing().selectionSets().sets())
        names.push_back(s.name);
    return names;
}

cad::Point HostControl::viewCentre() const
{
    return m_host.drawing().view().centre;
}

bool HostControl::control(std::u16string_view member, std::span<cad::Argument> args, cad::Variant &result)
{
    auto is = [&](const char16_t *name) { return cad::sameMember(member, name); };
    // A call with too few arguments fails with cad::Error instead of reading past the span.
    auto arg = [&](std::size_t i) -> const cad::Variant & {
        if (i >= args.size())
            throw cad::Error(u"引数の数が不正です");
        return args[i].value;
    };
    // Each element of an array Variant is converted to a string, in order.
    auto strings = [](const cad::Variant &v) {
        std::vector<std::u16string> out;
        for (const auto &item : v.toArray())
            out.push_back(item.toString());
        return out;
    };
    // Members without a return value, such as TalvoReset, hand back an empty Variant.
    result = cad::Variant();
    if (is(u"TalvoReset"))
        reset();
    else if (is(u"TalvoAddDrawing"))
        addDrawing(arg(0).toString());
    else if (is(u"TalvoActivateDrawing"))
        activateDrawing(arg(0).toInt());
    else if (is(u"TalvoAddLayer"))
        addLayer(arg(0).toString(), arg(1).toBool());
    else if (is(u"TalvoAddText"))
        result = addText(arg(0).toString(), cad::toPoint(arg(1)), arg(2).toString());
    else if (is(u"TalvoQueuePicks"))
        queuePicks(strings(arg(0)));
    else if (is(u"TalvoQueueSubEntity"))
        queueSubEntity(arg(0).toString());
    else if (is(u"TalvoAddBlock"))
        addBlock(arg(0).toString(), strings(arg(1)), strings(arg(2)));
    else if (is(u"TalvoAddInsert"))
        result = addInsert(arg(0).toString(), cad::toPoint(arg(1)), strings(arg(2)), strings(arg(3)));
    else if (is(u"TalvoAttributeOf"))
        result = attributeOf(arg(0).toString(), arg(1).toString());
    else if (is(u"TalvoTextOf"))
        result = textOf(arg(0).toString());
    else if (is(u"TalvoUndoSteps"))
        result = undoSteps();
    else if (is(u"TalvoSelectionSetNames")) {
        // Names are returned as an array of string Variants, the form late-bound callers read with
        // toArray().
        cad::VariantArray names;
        for (auto &n : selectionSetNames())
            names.emplace_back(n);
        result = cad::Variant(std::move(names));
    } else if (is(u"TalvoViewCentre"))
        result = cad::fromPoint(viewCentre());
    else
        return false;
    // Only a matched member reaches here; an error thrown by a member or by arg() propagates to
    // the caller instead of returning false.
    return true;
}

}  // namespace wintest
