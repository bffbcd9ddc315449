/*
 * Lets the user pick an attribute in the running CAD and copies its tag into the fields. It also
 * copies the prompt of the attribute definition with that tag in the owning block. ReferenceTag
 * attaches to and activates the CAD, runs the pick with every failure swallowed, and then hands
 * the foreground back to the dialog.
 */
#include "textedit/tagref.h"

#include "cad/connection.h"
#include "base/strings.h"

#include <array>

void ReferenceAttributeTag(const cad::Object &doc, TagFields &fields)
{
    const cad::Object utility = doc.get(u"Utility").toObject();
    // The picked object goes into an object slot (IDispatch**), the point,
    // matrix and context into variant slots.
    std::array<cad::Argument, 5> args{cad::Argument::objectOut()};
    // Slots 1 to 3 are passed by reference so GetSubEntity can fill the point, matrix and context;
    // slot 4 carries the prompt the CAD shows.
    for (int i = 1; i < 4; ++i)
        args[size_t(i)].byRef = true;
    args[4].value = cad::Variant(u"TAG名を参照する属性を選択 : ");
    utility.callRef(u"GetSubEntity", args);
    const cad::Object picked = args[0].value.toObject();
    if (picked.get(u"EntityName").toString() != u"AcDbAttribute")
        return;

    const std::u16string tag = picked.get(u"TagString").toString();
    fields.tag = tag;
    // The prompt is cleared as soon as a tag is taken, so it stays empty when the owning block has
    // no definition with that tag.
    fields.prompt.clear();
    // The block to search is found through the attribute's owner, looked up by its ObjectId, and
    // matched by name.
    const cad::Object owner = doc.call(u"ObjectIdToObject", {picked.get(u"OwnerId")}).toObject();
    const std::u16string blockName = owner.get(u"Name").toString();

    const cad::Object blocks = doc.get(u"Blocks").toObject();
    const int count = blocks.get(u"Count").toInt();
    // Blocks are scanned by index; within the first one with that name, the first attribute
    // definition whose tag matches gives the prompt.
    for (int b = 0; b < count; ++b) {
        const cad::Object block = blocks.call(u"Item", {cad::Variant(b)}).toObject();
        if (block.get(u"Name").toString() != blockName)
            continue;
        const int entities = block.get(u"Count").toInt();
        for (int i = 0; i < entities; ++i) {
            const cad::Object e = block.call(u"Item", {cad::Variant(i)}).toObject();
            if (e.get(u"EntityName").toString() == u"AcDbAttributeDefinition"
                && e.get(u"TagString").toString() == tag) {
                fields.prompt = e.get(u"PromptString").toString();
                break;
            }
        }
        break;  // only the first block of that name
    }
}

void ReferenceTag(TagFields &fields, cad::WindowHandle dialog)
{
    if (!cad::IsCadRunning())
        return;
    const cad::Object app = cad::AttachCad();
    cad::ActivateCad(app, false, true);
    const cad::Object doc = app.get(u"ActiveDocument").toObject();
    try {
        ReferenceAttributeTag(doc, fields);
    } catch (...) {
        // A cancelled pick, a pick of nothing or a CAD error: the fields
        // keep what was set before it.
    }
    cad::WindowApi &win = cad::windowApi();
    const cad::WindowHandle cad = app.get(u"HWND").toInt64();
    // Escape is sent only when the CAD really became the foreground window, so the keystroke
    // cannot reach another window; the dialog is brought back to the front afterwards in either
    // case.
    win.setForeground(cad);
    if (win.foreground() == cad) {
        win.pressEscape();
        win.sleep(5);
    }
    win.setForeground(dialog);
}
