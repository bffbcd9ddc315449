/*
 * Sends a polyline to the built-in drawing view when the handle maps to a Qt widget that is a
 * marker surface; every other handle gets the Win32 drawing.
 */
#include "app/programwindowapi_win.h"

#include "cad/qt/markersurface.h"
#include "cad/qt/qtwindowapi.h"

#include <QWidget>

void ProgramWindowApi::drawPolyline(cad::WindowHandle w, int penWidth, bool xorMode, std::uint32_t rgb,
                                    std::span<const cad::PixelPoint> points)
{
    if (auto *surface = dynamic_cast<cad::MarkerSurface *>(cad::QtWindowApi::widgetFor(w))) {
        surface->drawMarker(penWidth, xorMode, rgb, points);
        return;
    }
    Win32WindowApi::drawPolyline(w, penWidth, xorMode, rgb, points);
}
