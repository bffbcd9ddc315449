/*
 * Keeps the host's state in a HostCore that Host shares with the automation objects; Host itself
 * only forwards to the core. The core holds the open drawings in opening order with one active
 * serial, the document observers, the loader, fault injection and call counts. Every automation
 * call first passes enter(), which waits out busy rejections, counts the call and may inject a
 * fault. stop() bumps the generation, so objects handed out in an earlier run keep failing after a
 * restart.
 */
#include "cadhost/host.h"

#include "cadhost/errors.h"
#include "cadhost/hostcore.h"
#include "cadhost/objects.h"

#include "cad/messagefilter.h"
#include "base/strings.h"
#include "base/usererror.h"

#include <exception>
#include <iterator>
#include <stdexcept>

namespace cadhost {

// --- HostCore ------------------------------------------------------------------

std::u16string fileNameOf(std::u16string_view path)
{
    // Uses the last slash or backslash, whichever comes later: "C:\a/b.dwg" gives "b.dwg", and a
    // path without either is returned whole.
    const auto slash = path.find_last_of(u"/\\");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

HostCore::HostCore()
{
    // The first drawing is untitled and named Drawing1.dwg, so documents is never empty and
    // activeSerial names an open drawing from the start.
    add({});
}

void HostCore::stop()
{
    // Stopping twice does nothing; in particular the generation moves once per stop.
    if (!running)
        return;
    running = false;
    ++generation;
    // A group the caller could not end must not swallow later changes.
    for (HostDocument &doc : documents)
        doc.drawing->closeOpenChanges();
}

HostDocument *HostCore::document(std::uint64_t serial)
{
    for (HostDocument &doc : documents)
        if (doc.serial == serial)
            return &doc;
    return nullptr;
}

HostDocument &HostCore::active()
{
    return *document(activeSerial);
}

// The active drawing's window and screen size are read before activeSerial moves to the new
// drawing; the constructor's first drawing skips this. Drawings live behind unique_ptr, so growing
// the vector moves HostDocument records but not the drawings that views keep.
HostDocument &HostCore::add(std::u16string fullName, std::unique_ptr<Drawing> drawing)
{
    HostDocument doc;
    doc.serial = nextSerial++;
    doc.drawing = drawing ? std::move(drawing) : std::make_unique<Drawing>();
    if (!documents.empty()) {
        // One window shows every drawing, as a CAD's drawing tabs do.
        const View &v = activeDrawing().view();
        doc.drawing->setWindowHandle(v.window);
        doc.drawing->setScreenSize(v.screenWidth, v.screenHeight);
    }
    documents.push_back(std::move(doc));
    // Taken after push_back, since the vector may have reallocated.
    HostDocument &added = documents.back();
    setFullName(added, std::move(fullName));
    activeSerial = added.serial;
    documentsChanged();
    return added;
}

HostDocument &HostCore::open(const std::u16string &path)
{
    // One drawing per file: FullName tells the drawings apart.
    for (HostDocument &doc : documents) {
        // Paths compare exactly, letter case included.
        if (doc.fullName == path) {
            activate(doc.serial);
            return doc;
        }
    }
    if (!loader)
        throw cad::Error(kNotApplicable);
    auto drawing = std::make_unique<Drawing>();
    // The loader fills a drawing not yet in the list, so a throw leaves nothing added. A UserError
    // keeps its text; other exceptions' UTF-8 messages are converted.
    try {
        loader(path, *drawing);
    } catch (const base::UserError &e) {
        throw cad::Error(e.text());
    } catch (const std::exception &e) {
        throw cad::Error(base::fromUtf8(e.what()));
    }
    return add(path, std::move(drawing));
}

void HostCore::activate(std::uint64_t serial)
{
    // No notice for the drawing already active or for an unknown serial.
    if (serial == activeSerial || !document(serial))
        return;
    activeSerial = serial;
    documentsChanged();
}

void HostCore::close(std::uint64_t serial)
{
    // The last drawing cannot be closed; an unknown serial with two or more open does nothing.
    if (documents.size() < 2)
        throw cad::Error(kNotApplicable);
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        if (it->serial != serial)
            continue;
        const bool wasActive = serial == activeSerial;
        it = documents.erase(it);
        // erase returns the drawing after the closed one. With A, B, C open and B active, closing
        // B points at C and prev gives A; closing A gives B as the new first; closing C gives end,
        // whose prev is B.
        if (wasActive)
            activeSerial = (it == documents.begin() ? *it : *std::prev(it)).serial;
        documentsChanged();
        return;
    }
}

void HostCore::setFullName(HostDocument &doc, std::u16string fullName)
{
    // An empty name keeps a name already given, so a second empty name does not renumber the
    // drawing; the counter moves only when a new untitled name is made.
    if (fullName.empty()) {
        if (doc.name.empty())
            doc.name = u"Drawing" + base::fromUtf8(std::to_string(nextUntitled++)) + u".dwg";
    } else {
        doc.name = fileNameOf(fullName);
    }
    doc.fullName = std::move(fullName);
}

void HostCore::documentsChanged()
{
    // An observer may add or remove observers.
    auto observers = documentObservers;
    // Iterates a copy so an observer may change the map; the count check skips observers removed
    // during the loop, and ones added now are first called next time.
    for (auto &[token, observer] : observers)
        if (documentObservers.count(token))
            observer();
}

bool HostCore::enter(std::u16string_view member)
{
    // A busy CAD rejects the call; COM asks the message filter whether and
    // when to retry (SERVERCALL_RETRYLATER), the tick count being the time
    // spent waiting so far.
    std::uint32_t waited = 0;
    while (faults.takeBusy()) {
        cad::TMessageFilter *filter = cad::currentMessageFilter();
        // Without a message filter, -1 rejects at once; the filter's delay is slept and added to
        // the wait it is shown next time.
        std::int32_t ms = filter ? filter->RetryRejectedCall(waited, cad::TMessageFilter::SERVERCALL_RETRYLATER) : -1;
        if (ms < 0)
            throw cad::Error(kCallRejected);
        cad::windowApi().sleep(ms);
        waited += std::uint32_t(ms);
    }
    // Counted under the upper-case name, so callCount matches in any letter case.
    ++counts[base::upperAscii(member)];
    ++total;
    Faults::Verdict v = faults.check(member);
    // A failing call that should also stop the host stops it before raising; a passing one returns
    // stopAfter so invoke stops the host after the member ran.
    if (v.fail) {
        if (v.stopAfter)
            stop();
        throw cad::Error(kInjectedFault);
    }
    return v.stopAfter;
}

// --- Host ----------------------------------------------------------------------------

Host::Host() : m_core(std::make_shared<HostCore>())
{
    install();
}

Host::~Host()
{
    uninstall();
}

void Host::start()
{
    m_core->running = true;
}

void Host::stop()
{
    m_core->stop();
}

bool Host::isRunning() const
{
    return m_core->running;
}

void Host::install()
{
    cad::setRunningObjects(this);
}

void Host::uninstall()
{
    // Clears only when this host is the one installed, so destroying another host leaves the
    // installed one in place.
    if (&cad::runningObjects() == this)
        cad::setRunningObjects(nullptr);
}

Drawing &Host::drawing()
{
    return m_core->activeDrawing();
}

const Drawing &Host::drawing() const
{
    return m_core->activeDrawing();
}

int Host::documentCount() const
{
    return int(m_core->documents.size());
}

Drawing &Host::document(int index)
{
    // at raises std::out_of_range; a negative index converts to a huge size and raises too.
    return *m_core->documents.at(std::size_t(index)).drawing;
}

int Host::activeIndex() const
{
    for (std::size_t i = 0; i < m_core->documents.size(); ++i)
        if (m_core->documents[i].serial == m_core->activeSerial)
            return int(i);
    return -1;
}

int Host::indexOf(const Drawing &drawing) const
{
    for (std::size_t i = 0; i < m_core->documents.size(); ++i)
        if (m_core->documents[i].drawing.get() == &drawing)
            return int(i);
    return -1;
}

Drawing &Host::addDrawing(std::u16string fullName)
{
    return *m_core->add(std::move(fullName)).drawing;
}

Drawing &Host::openDrawing(const std::u16string &path)
{
    return *m_core->open(path).drawing;
}

void Host::closeDrawing(int index)
{
    m_core->close(m_core->documents.at(std::size_t(index)).serial);
}

void Host::activate(int index)
{
    m_core->activate(m_core->documents.at(std::size_t(index)).serial);
}

std::u16string Host::fullName(int index) const
{
    return m_core->documents.at(std::size_t(index)).fullName;
}

std::u16string Host::name(int index) const
{
    return m_core->documents.at(std::size_t(index)).name;
}

void Host::setFullName(int index, std::u16string path)
{
    m_core->setFullName(m_core->documents.at(std::size_t(index)), std::move(path));
    // The core's setFullName does not notify, so Host does it here.
    m_core->documentsChanged();
}

void Host::setLoader(Loader loader)
{
    m_core->loader = std::move(loader);
}

int Host::addDocumentObserver(std::function<void()> observer)
{
    // Tokens count up and are not reused, so removing a stale token cannot remove a later
    // observer.
    const int token = m_core->nextObserver++;
    m_core->documentObservers.emplace(token, std::move(observer));
    return token;
}

void Host::removeDocumentObserver(int token)
{
    m_core->documentObservers.erase(token);
}

cad::Object Host::application()
{
    // Each call makes a new application object bound to the current generation.
    if (!m_core->running)
        return {};
    return makeApplication(m_core);
}

cad::WindowHandle Host::applicationWindow() const
{
    return m_core->appWindow;
}

void Host::setApplicationWindow(cad::WindowHandle w)
{
    m_core->appWindow = w;
}

void Host::setPicker(Picker *picker)
{
    m_core->picker = picker;
}

Picker &Host::picker()
{
    return m_core->activePicker();
}

ScriptedPicker &Host::scriptedPicker()
{
    return m_core->scripted;
}

Faults &Host::faults()
{
    return m_core->faults;
}

int Host::callCount(std::u16string_view member) const
{
    auto it = m_core->counts.find(base::upperAscii(member));
    return it == m_core->counts.end() ? 0 : it->second;
}

int Host::totalCalls() const
{
    return m_core->total;
}

void Host::resetCallCounts()
{
    m_core->counts.clear();
    m_core->total = 0;
}

std::u16string Host::classIdFromProgId(std::u16string_view progId)
{
    // ProgIDs are registry keys: their letter case does not matter.
    if (cad::sameMember(progId, kProgId))
        return kClassId;
    throw cad::Error(cad::kInvalidClassString);
}

cad::Object Host::activeObject(std::u16string_view classId)
{
    // Any other class id gives a null object, as if nothing were running.
    if (!cad::sameMember(classId, kClassId))
        return {};
    return application();
}

}  // namespace cadhost
