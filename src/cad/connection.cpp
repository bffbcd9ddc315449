/*
 * Finds the running CAD application through the running-object table by TargetProgID and drives it
 * over automation. The helpers bring the CAD's or the main window to the front, look up objects by
 * handle, and reuse or create the temporary selection set "SSTEMP". ZoomToPoint zooms to a point
 * and draws a marker. UndoMark brackets edits with StartUndoMark and EndUndoMark. Several helpers
 * swallow every std::exception and return empty or do nothing.
 */
#include "cad/connection.h"

#include "cad/automation.h"
#include "base/strings.h"

namespace cad {

// Read on every lookup, so changing it redirects all later attach calls.
std::u16string TargetProgID = kDefaultProgID;

bool IsCadRunning()
{
    auto &rot = runningObjects();
    // Returns false only when the ProgID is registered but no instance is active. An unregistered
    // ProgID raises instead.
    std::u16string clsid = rot.classIdFromProgId(TargetProgID);  // raises when unregistered
    return !rot.activeObject(clsid).isNull();
}

Object AttachCad()
{
    auto &rot = runningObjects();
    Object app = rot.activeObject(rot.classIdFromProgId(TargetProgID));
    if (app.isNull())
        throw Error(kOperationUnavailable);
    return app;
}

void ActivateCad(const Object &app, bool minimiseMainWindow, bool sendEscape)
{
    WindowApi &win = windowApi();
    // The window handle comes from the application's HWND property as a 64-bit integer.
    WindowHandle cad = app.get(u"HWND").toInt64();
    if (win.isMinimised(cad)) {
        win.restore(cad);
        win.sleep(500);
    }
    if (minimiseMainWindow && mainWindowHandle() != 0)
        win.minimise(mainWindowHandle());
    win.setForeground(cad);
    // The HWND is read again, and Escape is sent only when the CAD window really has the
    // foreground.
    if (sendEscape && win.foreground() == app.get(u"HWND").toInt64()) {
        win.pressEscape();
        win.sleep(5);
    }
}

Object AttachActiveDocument(bool minimiseMainWindow, bool sendEscape)
{
    Object app = AttachCad();
    ActivateCad(app, minimiseMainWindow, sendEscape);
    return app.get(u"ActiveDocument").toObject();
}

void BringWindowToFront(WindowHandle w)
{
    WindowApi &win = windowApi();
    std::uint64_t own = win.windowThread(w);
    std::uint64_t front = win.windowThread(win.foreground());
    win.setForeground(w);
    // When the window belongs to another thread, the two threads' input is joined for bringToTop
    // and separated again afterwards.
    if (own == front) {
        win.bringToTop(w);
    } else {
        win.attachThreadInput(own, front, true);
        win.bringToTop(w);
        win.attachThreadInput(own, front, false);
    }
}

void RestoreMainWindow()
{
    WindowHandle w = mainWindowHandle();
    if (w == 0)
        return;
    windowApi().showNormal(w);
    BringWindowToFront(w);
}

Object HandleToObject(const Object &doc, const std::u16string &handle)
{
    // The handle is passed by reference. A null result throws an Error that names the call.
    Argument arg{Variant(handle), true};
    Object o = doc.callRef(u"HandleToObject", std::span<Argument>(&arg, 1)).toObject();
    if (o.isNull())
        throw Error(u"HandleToObject");
    return o;
}

void MainWindowToFront()
{
    if (WindowHandle w = mainWindowHandle())
        BringWindowToFront(w);
}

Variant GetTempSelectionSet(const Object &doc)
{
    Variant result;
    try {
        Object sets = doc.get(u"SelectionSets").toObject();
        int count = sets.get(u"Count").toInt();
        for (int i = 0; i < count; ++i) {
            Object set = sets.call(u"Item", {Variant(i)}).toObject();
            // The match ignores ASCII case. An existing set is cleared and reused instead of being
            // added again.
            if (base::upperAscii(set.get(u"Name").toString()) == u"SSTEMP") {
                set.call(u"Clear");
                result = Variant(set);
                return result;
            }
        }
        Argument name{Variant(u"SSTEMP"), true};
        result = sets.callRef(u"Add", std::span<Argument>(&name, 1));
    } catch (const std::exception &) {}
    return result;
}

void ReleaseTempSelectionSet(const Variant &set)
{
    try {
        Object s = set.toObject();
        if (s.isNull())
            return;
        try {
            // A failed Clear does not stop Delete. All errors are swallowed.
            s.call(u"Clear");
        } catch (const std::exception &) {}
        s.call(u"Delete");
    } catch (const std::exception &) {}
}

std::vector<PixelPoint> zoomMarker(int width, int height, double scale)
{
    // For width 800, height 600 and scale 0.05: cx = 400, cy = 300, l = 40, m = 20. The points are
    // (400,300), (360,280), (360,320) and back to (400,300), a closed triangle whose tip is the
    // centre. Both l and m come from the width.
    int cx = width / 2, cy = height / 2;
    int l = int(width * scale);  // truncates towards zero
    int m = int(width * scale * 0.5);
    return {{cx, cy}, {cx - l, cy - m}, {cx - l, cy + m}, {cx, cy}};
}

void ZoomToPoint(const Object &app, const Variant &point, int penWidth, bool xorMode, double scale)
{
    try {
        Object doc = app.get(u"ActiveDocument").toObject();
        double h = doc.call(u"GetVariable", {Variant(u"VIEWSIZE")}).toDouble();
        for (int i = 0; i < 2; ++i)
            app.call(u"ZoomCenter", {point, Variant(h)});
        WindowHandle w = doc.get(u"HWND").toInt64();
        VariantArray s = doc.call(u"GetVariable", {Variant(u"SCREENSIZE")}).toArray();
        int width = s.size() > 0 ? int(s[0].toDouble()) : 0;
        int height = s.size() > 1 ? int(s[1].toDouble()) : 0;
        // The marker is drawn only when the window and both screen dimensions are known.
        if (w != 0 && width > 0 && height > 0) {
            auto pts = zoomMarker(width, height, scale);
            windowApi().drawPolyline(w, penWidth, xorMode, kMarkerColour, pts);
        }
    } catch (const std::exception &) {}
}

UndoMark::UndoMark(Object doc) : m_doc(std::move(doc))
{
    // If StartUndoMark throws, no object exists and the destructor never runs.
    m_doc.call(u"StartUndoMark");
    m_open = true;
}

UndoMark::~UndoMark()
{
    if (m_open) {
        try {
            m_doc.call(u"EndUndoMark");
        } catch (const std::exception &) {}
    }
}

void UndoMark::close()
{
    if (!m_open)
        return;
    // The mark counts as closed before EndUndoMark is called, so if that call throws here the
    // destructor does not try again.
    m_open = false;
    m_doc.call(u"EndUndoMark");
}

}  // namespace cad
