#pragma once

#include "cad/win/win32windowapi.h"

// The program's window functions on Windows: Win32 for the CAD's windows;
// the ZoomToPoint marker on the built-in drawing window goes to its view,
// whose pixels the marker's points are, and stays until the view redraws.
class ProgramWindowApi : public cad::win::Win32WindowApi {
public:
    void drawPolyline(cad::WindowHandle w, int penWidth, bool xorMode, std::uint32_t rgb,
                      std::span<const cad::PixelPoint> points) override;
};
