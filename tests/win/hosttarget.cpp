// The conformance suite in process: the drawing host itself, reached
// through cad::runningObjects() by its own ProgID.
#include "cadtarget.h"
#include "hostcontrol.h"

namespace wintest {

namespace {

// Implements CadTarget by forwarding each setup and query to a HostControl over a Host that this
// object owns, so the suite's calls reach the host directly in this process.
class HostTarget final : public CadTarget {
public:
    // The host's own ProgID, so attaching by it reaches the host this target created.
    std::u16string progId() const override { return cadhost::Host::kProgId; }
    void reset() override { m_control.reset(); }
    void addDrawing(const std::u16string &fullName) override { m_control.addDrawing(fullName); }
    void activateDrawing(int index) override { m_control.activateDrawing(index); }
    void addLayer(const std::u16string &name, bool locked) override { m_control.addLayer(name, locked); }
    std::u16string addText(const std::u16string &text, const cad::Point &at, const std::u16string &layer) override
    {
        return m_control.addText(text, at, layer);
    }
    void queuePicks(const std::vector<std::u16string> &handles) override { m_control.queuePicks(handles); }
    void queueSubEntity(const std::u16string &handle) override { m_control.queueSubEntity(handle); }
    std::u16string textOf(const std::u16string &handle) override { return m_control.textOf(handle); }
    int undoSteps() override { return m_control.undoSteps(); }
    std::vector<std::u16string> selectionSetNames() override { return m_control.selectionSetNames(); }
    cad::Point viewCentre() override { return m_control.viewCentre(); }
    void addBlock(const std::u16string &name, const std::vector<std::u16string> &tags,
                  const std::vector<std::u16string> &prompts) override
    {
        m_control.addBlock(name, tags, prompts);
    }
    std::u16string addInsert(const std::u16string &block, const cad::Point &at, const std::vector<std::u16string> &tags,
                             const std::vector<std::u16string> &values) override
    {
        return m_control.addInsert(block, at, tags, values);
    }

private:
    cadhost::Host m_host;  // installs itself as the running objects
    // Declared after m_host so the host is built first and the reference binds to a live object;
    // destruction runs in reverse order.
    HostControl m_control{m_host};
};

}  // namespace

// Each call makes a new host; the caller owns it, and destroying the target destroys the host.
std::unique_ptr<CadTarget> makeConformanceTarget()
{
    return std::make_unique<HostTarget>();
}

}  // namespace wintest
