#pragma once

#include "textedit/talvo.h"

#include "cad/drawingidentity.h"

#include <string>
#include <vector>

// The text tab's own data: the records paired with the editor's lines, the
// drawing they came from, their kind, and the text tools' snapshot. Read
// and written on the GUI thread only.
struct TextDocument {
    std::vector<Talvo> textList;  // editor line i belongs to textList[i]
    // The drawing textList came from; every write-back and align refuses
    // to run in another one.
    cad::DrawingIdentity textListDrawing;
    // The kind of the records: the mode of the fetch that last filled
    // them. Write-back, align and the status line go by this, so a fetch
    // that set ATTmode but filled nothing cannot mismatch them.
    bool textListATTmode = false;
    // The mode of the latest fetch command (the attribute grid's fetch
    // sets it too), set before the CAD is looked for.
    bool ATTmode = false;
    std::u16string undoText;  // editor snapshot taken by the text tools
    bool undoFlag = false;    // a snapshot is held in undoText
    int iLineLast = 0;        // data lines as the status line last counted them

    // A fetch filled the records: they replace the old ones and the
    // snapshot is dropped.
    void adopt(std::vector<Talvo> records, cad::DrawingIdentity drawing, bool attMode);
    // The records' strings, one editor line each.
    std::vector<std::u16string> texts() const;
};
