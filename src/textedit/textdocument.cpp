/*
 * Replaces the tab's records with a fetch's result and lists their strings; adopt drops the held
 * snapshot, which belonged to the old records.
 */
#include "textedit/textdocument.h"

#include <utility>

void TextDocument::adopt(std::vector<Talvo> records, cad::DrawingIdentity drawing, bool attMode)
{
    textList = std::move(records);
    textListDrawing = std::move(drawing);
    textListATTmode = attMode;
    undoFlag = false;
}

std::vector<std::u16string> TextDocument::texts() const
{
    std::vector<std::u16string> out;
    out.reserve(textList.size());
    for (const Talvo &t : textList)
        out.push_back(t.text);
    return out;
}
