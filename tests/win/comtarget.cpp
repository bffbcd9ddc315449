// The conformance suite over COM: the drawing host in talvo_testcad behind
// the test type library, attached through the system's running object
// table.
#include "cadtarget.h"
#include "comserver.h"

#include "cad/com/comsession.h"
#include "cad/connection.h"

namespace wintest {

namespace {

// The ProgID under which the test server is started, and under which AttachCad finds it once
// TargetProgID is set to it.
constexpr const char16_t *kHostProgId = u"Talvo.TestCad.Host";
constexpr const char16_t *kHostClassId = u"{8E0B9A31-5C44-4F0E-A7B2-1D3C5E7F9A04}";

class ComTarget final : public CadTarget {
public:
    // The server is started with the "typed" model. m_com is declared before m_server, so the COM
    // session starts before the server and ends after it. Members are built in declaration order
    // and destroyed in reverse.
    ComTarget() : m_server(kHostProgId, kHostClassId, L"typed")
    {
        // TargetProgID is a shared global. It points at the host only for this attach and is then
        // restored. If the server did not start, m_control stays null and every call below throws.
        std::u16string saved = cad::TargetProgID;
        cad::TargetProgID = kHostProgId;
        if (m_server.running())
            m_control = cad::AttachCad();  // the test's own connection
        cad::TargetProgID = saved;
    }
    // Asks the server to quit. Errors are swallowed so the destructor never throws.
    ~ComTarget() override
    {
        try {
            if (m_control)
                m_control.call(u"TalvoQuit");
        } catch (const cad::Error &) {}
    }
    std::u16string progId() const override { return kHostProgId; }
    void reset() override { call(u"TalvoReset", {}); }
    void addDrawing(const std::u16string &fullName) override { call(u"TalvoAddDrawing", {fullName}); }
    void activateDrawing(int index) override { call(u"TalvoActivateDrawing", {index}); }
    void addLayer(const std::u16string &name, bool locked) override { call(u"TalvoAddLayer", {name, locked}); }
    std::u16string addText(const std::u16string &text, const cad::Point &at, const std::u16string &layer) override
    {
        return call(u"TalvoAddText", {text, cad::fromPoint(at), layer}).toString();
    }
    // Each handle becomes a string element of one variant array, passed as a single argument.
    void queuePicks(const std::vector<std::u16string> &handles) override
    {
        cad::VariantArray items(handles.begin(), handles.end());
        call(u"TalvoQueuePicks", {cad::Variant(std::move(items))});
    }
    void queueSubEntity(const std::u16string &handle) override { call(u"TalvoQueueSubEntity", {handle}); }
    std::u16string textOf(const std::u16string &handle) override { return call(u"TalvoTextOf", {handle}).toString(); }
    int undoSteps() override { return call(u"TalvoUndoSteps", {}).toInt(); }
    std::vector<std::u16string> selectionSetNames() override
    {
        std::vector<std::u16string> out;
        for (const auto &v : call(u"TalvoSelectionSetNames", {}).toArray())
            out.push_back(v.toString());
        return out;
    }
    cad::Point viewCentre() override { return cad::toPoint(call(u"TalvoViewCentre", {})); }
    void addBlock(const std::u16string &name, const std::vector<std::u16string> &tags,
                  const std::vector<std::u16string> &prompts) override
    {
        call(u"TalvoAddBlock", {name, strings(tags), strings(prompts)});
    }
    std::u16string addInsert(const std::u16string &block, const cad::Point &at, const std::vector<std::u16string> &tags,
                             const std::vector<std::u16string> &values) override
    {
        return call(u"TalvoAddInsert", {block, cad::fromPoint(at), strings(tags), strings(values)}).toString();
    }
    bool recordsArgumentTypes() const override { return true; }
    std::vector<std::u16string> argumentTypes(const std::u16string &member) override
    {
        std::vector<std::u16string> out;
        for (const auto &v : call(u"TalvoCalls", {member}).toArray())
            out.push_back(v.toString());
        return out;
    }
    bool canBeBusy() const override { return true; }
    void busy(int rejectType, int count) override { call(u"TalvoBusy", {rejectType, count}); }
    int rejections() override { return call(u"TalvoRejections", {}).toInt(); }

private:
    // Packs the strings into one array variant, as the block and insert members take them.
    static cad::Variant strings(const std::vector<std::u16string> &items)
    {
        return cad::Variant(cad::VariantArray(items.begin(), items.end()));
    }
    // The one route for every control call. A null connection turns a server that failed to start
    // into a cad::Error in each test rather than a null dereference.
    cad::Variant call(const char16_t *member, std::vector<cad::Variant> args)
    {
        if (!m_control)
            throw cad::Error(u"test server did not start");
        return m_control.call(member, std::move(args));
    }

    cad::com::ComSession m_com;
    ComServer m_server;
    cad::Object m_control;
};

}  // namespace

// Each call starts its own server and connection.
std::unique_ptr<CadTarget> makeConformanceTarget()
{
    return std::make_unique<ComTarget>();
}

}  // namespace wintest
