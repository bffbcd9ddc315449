#pragma once

#include "state/busystate.h"
#include "textedit/talvo.h"

#include "cad/drawingidentity.h"

#include <string>
#include <vector>

// The main window's own state that the text tab and its menu share (the
// grid tabs keep their own documents). Owned by TTalvoMainForm, read and
// written only on the GUI thread.
struct MainState {
    std::vector<Talvo> textList;  // the line editor's records, paired with its lines
    // The drawing textList came from; every write-back and align refuses
    // to run in another one.
    cad::DrawingIdentity textListDrawing;
    std::u16string undoText;   // editor snapshot for the editor's own undo
    bool undoFlag = false;     // a snapshot is held in undoText
    bool AcadRunFlag = false;  // set by write-back and align; nothing reads it
    int iLineLast = 0;         // editor lines that count as data
    bool ATTmode = false;      // the editor holds attribute strings
    // The kind of the records in textList: the mode of the fetch that last
    // filled it. Write-back, align and the status line go by this, so a
    // fetch that set ATTmode but filled nothing cannot mismatch them.
    bool textListATTmode = false;
    // The one running command and its abort flag; every page refuses its
    // commands while another runs.
    BusyState busy;
};
