#!/usr/bin/python3
"""audit.py <file>...: for each DXF file one line: the file, the number of
ezdxf audit errors, then every TEXT, ATTRIB and MTEXT string of model space
and layouts, tab-separated (MTEXT as its raw text)."""
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    errors = len(doc.audit().errors)
    strings = []
    for layout in doc.layouts:
        for e in layout:
            if e.dxftype() == "TEXT":
                strings.append(e.dxf.text)
            elif e.dxftype() == "MTEXT":
                strings.append(e.text)
            elif e.dxftype() == "INSERT":
                strings.extend(a.dxf.text for a in e.attribs)
    sys.stdout.buffer.write(("\t".join([path, str(errors)] + strings) + "\n").encode("utf-8"))
