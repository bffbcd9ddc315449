#pragma once

#include "cad/variant.h"

#include <memory>
#include <string>
#include <vector>

namespace wintest {

// What the CAD-link conformance suite needs beside the automation API: a
// way to lay out the drawing, script the user's picks and look at the
// drawing's state without going through the API under test. In process
// this is the drawing host itself; over COM, members of the test server.
class CadTarget {
public:
    virtual ~CadTarget() = default;
    virtual std::u16string progId() const = 0;
    virtual void reset() = 0;  // one empty drawing with layer "0", never saved
    // Another open drawing, made active (never saved for an empty name);
    // the calls below then work in it.
    virtual void addDrawing(const std::u16string &fullName) = 0;
    virtual void activateDrawing(int index) = 0;
    virtual void addLayer(const std::u16string &name, bool locked) = 0;
    virtual std::u16string addText(const std::u16string &text, const cad::Point &at, const std::u16string &layer) = 0;
    virtual void queuePicks(const std::vector<std::u16string> &handles) = 0;  // next SelectOnScreen
    virtual void queueSubEntity(const std::u16string &handle) = 0;            // next GetSubEntity
    virtual std::u16string textOf(const std::u16string &handle) = 0;
    virtual int undoSteps() = 0;
    virtual std::vector<std::u16string> selectionSetNames() = 0;
    virtual cad::Point viewCentre() = 0;
    // A block with attribute definitions (tag, prompt) and a reference of
    // it with values by tag (its handle).
    virtual void addBlock(const std::u16string &name, const std::vector<std::u16string> &tags,
                          const std::vector<std::u16string> &prompts)
        = 0;
    virtual std::u16string addInsert(const std::u16string &block, const cad::Point &at,
                                     const std::vector<std::u16string> &tags, const std::vector<std::u16string> &values)
        = 0;

    // A server that records how each call's arguments arrived: one string
    // per call of `member` ("VT_I4, VT_BYREF|VT_VARIANT (VT_BSTR)"); false
    // for a target that does not record them.
    virtual bool recordsArgumentTypes() const { return false; }
    virtual std::vector<std::u16string> argumentTypes(const std::u16string &) { return {}; }
    // A server whose message filter answers the next `count` calls (-1:
    // all) on objects other than the application with `rejectType`
    // (SERVERCALL_REJECTED 1, SERVERCALL_RETRYLATER 2); false for a target
    // without a message filter of its own.
    virtual bool canBeBusy() const { return false; }
    virtual void busy(int, int) {}
    virtual int rejections() { return 0; }
};

// The target of this test program (in process or over COM).
std::unique_ptr<CadTarget> makeConformanceTarget();

}  // namespace wintest
