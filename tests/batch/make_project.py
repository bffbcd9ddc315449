#!/usr/bin/python3
"""Writes the batch tool's test project with ezdxf: make_project.py <dir>.

panel/r12_cp932.dxf   AutoCAD R12, ANSI_932: TEXTs, a locked layer "承認",
                      WIRE references (SENBAN W101, W102, W104), EQUIP
                      references (NAME, RATING)
panel/r2004.dxf       AutoCAD 2004, ANSI_932: MTEXT with formatting codes and
                      one of more than 250 characters (group 3 chunks)
panel/sub/r2018.dxf   AutoCAD 2018, UTF-8: TEXT, MTEXT, WIRE (SENBAN W102
                      again, W201, W203), EQUIP, a TEXT in paper space
panel/damaged.dxf     cut off in the middle of its entities
"""
import os
import sys

import ezdxf


def blocks(doc):
    wire = doc.blocks.new("WIRE")
    wire.add_line((0, 0), (5, 0))
    wire.add_attdef("SENBAN", (0, 1), dxfattribs={"height": 2})
    equip = doc.blocks.new("EQUIP-A")
    equip.add_circle((0, 0), 3)
    equip.add_attdef("NAME", (0, 4), dxfattribs={"height": 2.5})
    equip.add_attdef("RATING", (0, -4), dxfattribs={"height": 2})


def wire(msp, x, y, value, layer="配線"):
    ref = msp.add_blockref("WIRE", (x, y), dxfattribs={"layer": layer})
    ref.add_attrib("SENBAN", value, (x, y + 1))
    return ref


def equip(msp, x, y, name, rating, block="EQUIP-A"):
    ref = msp.add_blockref(block, (x, y), dxfattribs={"layer": "機器"})
    ref.add_attrib("NAME", name, (x, y + 4))
    ref.add_attrib("RATING", rating, (x, y - 4))
    return ref


def layers(doc):
    doc.layers.add("注記")
    doc.layers.add("配線")
    doc.layers.add("機器")
    doc.layers.add("承認").lock()


def r12(path):
    doc = ezdxf.new("R12")
    doc.header["$DWGCODEPAGE"] = "ANSI_932"
    doc.encoding = "cp932"
    layers(doc)
    blocks(doc)
    msp = doc.modelspace()
    msp.add_text("盤-101 主回路", dxfattribs={"layer": "注記", "insert": (10, 100)})
    msp.add_text("盤-102", dxfattribs={"layer": "注記", "insert": (10, 90)})
    msp.add_text("ﾃｽﾄ ABC１２３", dxfattribs={"layer": "注記", "insert": (10, 80)})
    msp.add_text("盤-承認", dxfattribs={"layer": "承認", "insert": (10, 70)})
    wire(msp, 50, 100, "W101")
    wire(msp, 50, 80, "W102")
    wire(msp, 50, 60, "W104")
    equip(msp, 100, 100, "MCCB1", "3P 100AF")
    equip(msp, 100, 60, "MC1", "AC200V")
    doc.saveas(path)


def r2004(path):
    doc = ezdxf.new("R2004")
    doc.header["$DWGCODEPAGE"] = "ANSI_932"
    doc.encoding = "cp932"
    layers(doc)
    msp = doc.modelspace()
    msp.add_mtext("{\\fMS Gothic|b1;盤-201}\\P盤-\\~202 W1\\S1/2;", dxfattribs={"layer": "注記", "insert": (10, 50)})
    msp.add_mtext("盤-" + "あいうえおかきくけこ" * 30 + " 盤-END", dxfattribs={"layer": "注記", "insert": (10, 40)})
    msp.add_mtext("盤-承認 MTEXT", dxfattribs={"layer": "承認", "insert": (10, 30)})
    doc.saveas(path)


def r2018(path):
    doc = ezdxf.new("R2018")
    layers(doc)
    blocks(doc)
    msp = doc.modelspace()
    msp.add_text("盤-301", dxfattribs={"layer": "注記", "insert": (0, 0)})
    msp.add_text("abc 盤-302", dxfattribs={"layer": "注記", "insert": (0, 10)})
    msp.add_mtext("\\A1;盤-\\P303 {\\C1;赤}", dxfattribs={"layer": "注記", "insert": (0, 20)})
    wire(msp, 30, 10, "W102")
    wire(msp, 10, 10, "W201")
    wire(msp, 20, 10, "W203")
    equip(msp, 60, 10, "MCCB1", "2P 50AF")
    doc.layouts.get("Layout1").add_text("盤-紙", dxfattribs={"layer": "注記", "insert": (5, 5)})
    doc.saveas(path)


def damaged(path, source):
    with open(source, "rb") as f:
        data = f.read()
    cut = data.index(b"ENTITIES")
    with open(path, "wb") as f:
        f.write(data[: cut + 200] + b"\r\n  1\r\n")


def main():
    out = sys.argv[1]
    panel = os.path.join(out, "panel")
    os.makedirs(os.path.join(panel, "sub"), exist_ok=True)
    r12(os.path.join(panel, "r12_cp932.dxf"))
    r2004(os.path.join(panel, "r2004.dxf"))
    r2018(os.path.join(panel, "sub", "r2018.dxf"))
    damaged(os.path.join(panel, "damaged.dxf"), os.path.join(panel, "r12_cp932.dxf"))


if __name__ == "__main__":
    main()
