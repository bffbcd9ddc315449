#!/usr/bin/python3
"""audit.py <file>...: for each DXF file one line: the file, the number of
ezdxf audit errors, then every TEXT, ATTRIB and MTEXT string of model space
and layouts, tab-separated (MTEXT as its raw text)."""
import sys

import ezdxf


def strings(path):
    """ezdxf's audit error count and every TEXT, ATTRIB and MTEXT string."""
    doc = ezdxf.readfile(path)
    texts = []
    for layout in doc.layouts:
        for e in layout:
            if e.dxftype() == "TEXT":
                texts.append(e.dxf.text)
            elif e.dxftype() == "MTEXT":
                texts.append(e.text)
            elif e.dxftype() == "INSERT":
                texts.extend(a.dxf.text for a in e.attribs)
    return len(doc.audit().errors), texts


if __name__ == "__main__":
    for path in sys.argv[1:]:
        errors, texts = strings(path)
        sys.stdout.buffer.write(("\t".join([path, str(errors)] + texts) + "\n").encode("utf-8"))
