#pragma once

#include <string>

// A drawing as Jw_cad exports it: AutoCAD R12, Shift_JIS, no $DWGCODEPAGE
// and no handles. Three texts top to bottom: "日本語", "長さー、。・"
// (lead bytes Windows Latin 1 lacks) and "ABC".
inline std::string jwStyleDrawing()
{
    std::string s = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nENTITIES\n";
    const char *texts[] = {"\x93\xFA\x96\x7B\x8C\xEA", "\x92\xB7\x82\xB3\x81\x5B\x81\x41\x81\x42\x81\x45", "ABC"};
    const char *ys[] = {"30.0", "20.0", "10.0"};
    for (int i = 0; i < 3; ++i)
        s += "  0\nTEXT\n  8\n0\n 10\n10.0\n 20\n" + std::string(ys[i]) + "\n 40\n2.5\n  1\n" + texts[i] + "\n";
    return s + "  0\nENDSEC\n  0\nEOF\n";
}
