#!/usr/bin/python3
"""toolreport.py <project> <scratch> <tool> [<tool arguments>...]

Runs talvoedit-batch on fresh copies of the generated project's "panel"
folder and checks its report: the Linux build, and the Windows build
under Wine (<tool> is then "wine" and the .exe), against the same
expectations. Paths in the report use the system's separator."""
import os
import shutil
import subprocess
import sys
import unittest

from audit import strings  # beside this script

PROJECT, SCRATCH, TOOL = sys.argv[1], sys.argv[2], sys.argv[3:]
WINDOWS = TOOL[-1].lower().endswith(".exe")
SEP = "\\" if WINDOWS else "/"
R12, R2004, R2018, DAMAGED = "panel/r12_cp932.dxf", "panel/r2004.dxf", "panel/sub/r2018.dxf", "panel/damaged.dxf"
LONG = "あいうえおかきくけこ" * 30


def shown(path):
    return path.replace("/", SEP)


def fresh(name):
    d = os.path.join(SCRATCH, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    shutil.copytree(os.path.join(PROJECT, "panel"), os.path.join(d, "panel"))
    return d


class Run:
    def __init__(self, cwd, *args):
        p = subprocess.run(TOOL + list(args), cwd=cwd, capture_output=True, timeout=120)
        self.rc = p.returncode
        self.out = p.stdout.decode("utf-8")
        self.err = p.stderr.decode("utf-8")

    def rows(self):
        """TSV rows below the header, handles left out (they only need to be there)."""
        rows = read_tsv(self.out)[1:]
        for row in rows:
            assert row[1], row
        return [row[:1] + row[2:] for row in rows]


def read_tsv(text):
    """Excel's TSV: CR LF rows, a field with a tab, quote or line break quoted."""
    rows, row, field, i = [], [], "", 0
    while i < len(text):
        c = text[i]
        if c == '"' and field == "":
            end = i + 1
            while True:
                end = text.index('"', end)
                if text.startswith('""', end):
                    end += 2
                    continue
                break
            field = text[i + 1:end].replace('""', '"')
            i = end + 1
            continue
        if c == "\t":
            row.append(field)
            field = ""
        elif text.startswith("\r\n", i):
            rows.append(row + [field])
            row, field = [], ""
            i += 1
        else:
            field += c
        i += 1
    assert not row and field == "", "the last row lacks its CR LF"
    return rows


def read(path):
    with open(path, "rb") as f:
        return f.read()


def snapshot(d):
    return {f: read(os.path.join(d, f)) for f in (R12, R2004, R2018, DAMAGED)}


def tag_diff(before, after):
    """'code: old -> new' for every tag whose value changed; same tags required."""
    a, b = before.splitlines(), after.splitlines()
    assert len(a) == len(b), f"{len(a)} lines became {len(b)}"
    out = []
    for i in range(0, len(a) - 1, 2):
        assert a[i] == b[i], f"group code changed at line {i + 1}"
        if a[i + 1] != b[i + 1]:
            out.append(f"{int(a[i])}: {a[i + 1]!r} -> {b[i + 1]!r}")
    return out


class DryRuns(unittest.TestCase):
    def test_literal_replace_lists_every_change_and_the_damaged_file(self):
        d = fresh("literal")
        before = snapshot(d)
        r = Run(d, "replace", "盤-", "PNL-", "panel")
        self.assertEqual(r.rc, 2, r.err)
        r12, r2004, r2018 = shown(R12), shown(R2004), shown(R2018)
        self.assertEqual(r.rows(), [
            [r12, "TEXT", "注記", "", "盤-101 主回路", "PNL-101 主回路", "planned"],
            [r12, "TEXT", "注記", "", "盤-102", "PNL-102", "planned"],
            [r12, "TEXT", "承認", "", "盤-承認", "PNL-承認", "locked"],
            [r2004, "MTEXT", "注記", "", "{\\fMS Gothic|b1;盤-201}\\P盤-\\~202 W1\\S1/2;",
             "{\\fMS Gothic|b1;PNL-201}\\PPNL-\\~202 W1\\S1/2;", "planned"],
            [r2004, "MTEXT", "注記", "", "盤-" + LONG + " 盤-END", "PNL-" + LONG + " PNL-END", "planned"],
            [r2004, "MTEXT", "承認", "", "盤-承認 MTEXT", "PNL-承認 MTEXT", "locked"],
            [r2018, "TEXT", "注記", "", "盤-301", "PNL-301", "planned"],
            [r2018, "TEXT", "注記", "", "abc 盤-302", "abc PNL-302", "planned"],
            [r2018, "TEXT", "注記", "", "盤-紙", "PNL-紙", "planned"],
            [r2018, "MTEXT", "注記", "", "\\A1;盤-\\P303 {\\C1;赤}", "\\A1;PNL-\\P303 {\\C1;赤}", "planned"],
        ])
        self.assertIn(shown(DAMAGED) + ": エラー: 行 1251: ", r.err)
        self.assertIn(r12 + ": 2 件変更します, ロック画層で除外 1 件 (承認)", r.err)
        self.assertEqual(snapshot(d), before)

    def test_regex_replace_with_groups(self):
        d = fresh("regex")
        r = Run(d, "replace", "--regex", r"盤-(\d)(\d+)", "PNL$1-$2", R12, "panel/sub")
        self.assertEqual(r.rc, 0, r.err)
        r12, r2018 = shown(R12), shown(R2018)
        self.assertEqual(r.rows(), [
            [r12, "TEXT", "注記", "", "盤-101 主回路", "PNL1-01 主回路", "planned"],
            [r12, "TEXT", "注記", "", "盤-102", "PNL1-02", "planned"],
            [r2018, "TEXT", "注記", "", "盤-301", "PNL3-01", "planned"],
            [r2018, "TEXT", "注記", "", "abc 盤-302", "abc PNL3-02", "planned"],
            [r2018, "MTEXT", "注記", "", "\\A1;盤-\\P303 {\\C1;赤}", "PNL3-03 赤", "crossing"],
        ])

    def test_regex_reads_the_unicode_data(self):
        # Character names, grapheme clusters and dictionary word boundaries
        # come from ICU's data, not from its code.
        d = fresh("unicode")
        r = Run(d, "find", "--regex", r"\N{HALFWIDTH KATAKANA LETTER TE}\X{2} \p{Lu}+", R12)
        self.assertEqual(r.rc, 0, r.err)
        self.assertEqual([row[4] for row in r.rows()], ["ﾃｽﾄ ABC１２３"])
        r = Run(d, "find", "--regex", r"(?w)\b回路\b", R12)
        self.assertEqual([row[4] for row in r.rows()], ["盤-101 主回路"])

    def test_ignore_case_width_and_serial_on_the_cp932_drawing(self):
        d = fresh("tools")
        r = Run(d, "replace", "-i", "AbC", "xyz", R12, R2018)
        self.assertEqual([row[4:6] for row in r.rows()],
                         [["ﾃｽﾄ ABC１２３", "ﾃｽﾄ xyz１２３"], ["abc 盤-302", "xyz 盤-302"]])
        r = Run(d, "width", "ZenDigitToHan", "--type", "text", R12)
        self.assertEqual([row[5] for row in r.rows()], ["ﾃｽﾄ ABC123"])
        r = Run(d, "serial", "--tag", "SENBAN", "--prefix", "W", "--start", "001", R12)
        self.assertEqual(r.rc, 0, r.err)
        self.assertEqual([(row[4], row[5], row[3]) for row in r.rows()],
                         [("W101", "W001", "SENBAN"), ("W102", "W002", "SENBAN"), ("W104", "W003", "SENBAN")])

    def test_globs_follow_the_file_names_case_rules(self):
        d = fresh("glob")
        r = Run(d, "find", "盤-", "panel/**/*.DXF")
        self.assertEqual(r.rc, 2)
        if WINDOWS:  # the damaged file is found too
            self.assertEqual(sorted({row[0] for row in r.rows()}), [shown(R12), shown(R2004), shown(R2018)])
            self.assertIn(shown(DAMAGED) + ": エラー: ", r.err)
        else:
            self.assertEqual(r.rows(), [])
            self.assertIn("panel/**/*.DXF: 一致するファイルがありません", r.err)

    def test_exit_status_and_help(self):
        d = fresh("exit")
        self.assertEqual(Run(d, "find", "盤-", R12).rc, 0)
        self.assertEqual(Run(d, "find", "NOTHING-LIKE-THIS", R12).rc, 1)
        self.assertEqual(Run(d, "find", "x", "panel/missing.dxf").rc, 2)
        self.assertEqual(Run(d, "replace", "(", "x", "--regex", R12).rc, 2)
        r = Run(d, "--help")
        self.assertEqual(r.rc, 0)
        self.assertIn("Examples", r.out)
        self.assertIn("例", r.out)


class Writes(unittest.TestCase):
    def test_apply_changes_exactly_the_planned_tags(self):
        d = fresh("apply")
        before = snapshot(d)
        r = Run(d, "replace", "--apply", "--backup", "盤-", "PNL-", "panel")
        self.assertEqual(r.rc, 2, r.err)
        self.assertEqual(sorted({row[6] for row in r.rows()}), ["applied", "locked"])
        self.assertIn(shown(DAMAGED) + ": エラー: 行 1251: ", r.err)

        def diff(f):
            return tag_diff(before[f], read(os.path.join(d, f)))

        r12 = diff(R12)
        self.assertEqual(len(r12), 2, r12)
        self.assertTrue(all(t.startswith("1: ") for t in r12), r12)
        r2004 = diff(R2004)  # one MTEXT's group 1, the long one's group 3 and group 1
        self.assertEqual([t.split(":")[0] for t in r2004], ["1", "3", "1"], r2004)
        r2018 = diff(R2018)
        self.assertEqual(len(r2018), 4, r2018)
        self.assertTrue(all("PNL-" in t.split(" -> ")[1] for t in r2018), r2018)
        self.assertEqual(read(os.path.join(d, DAMAGED)), before[DAMAGED])
        self.assertEqual(read(os.path.join(d, R12 + ".bak")), before[R12])

        errors, texts = strings(os.path.join(d, R12))
        self.assertEqual(errors, 0)
        self.assertIn("PNL-101 主回路", texts)
        self.assertIn("盤-承認", texts)  # locked: kept
        errors, texts = strings(os.path.join(d, R2004))
        self.assertEqual(errors, 0)
        self.assertIn("PNL-" + LONG + " PNL-END", texts)
        errors, texts = strings(os.path.join(d, R2018))
        self.assertEqual(errors, 0)
        self.assertIn("\\A1;PNL-\\P303 {\\C1;赤}", texts)

        again = Run(d, "replace", "盤-", "PNL-", R12, "panel/sub")
        self.assertEqual(again.rc, 1)
        self.assertEqual([row[6] for row in again.rows()], ["locked"])

    def test_attribute_table_out_and_back(self):
        d = fresh("table")
        table = os.path.join(d, "機器表.tsv")
        r = Run(d, "export", "--tag", "NAME", "--tag", "RATING", "-o", "機器表.tsv", R12, "panel/sub")
        self.assertEqual(r.rc, 0, r.err)
        data = read(table)
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        lines = data[3:].decode("utf-8").split("\r\n")
        self.assertEqual(lines[0], "file\thandle\tblock\tlayer\tx\ty\tNAME\tRATING")
        self.assertEqual([line.split("\t")[0] for line in lines[1:-1]], [shown(R12), shown(R12), shown(R2018)])
        # In the spreadsheet: a name with a tab and a quote, Excel-quoted.
        first = lines[1].split("\t")
        self.assertEqual(first[6], "MCCB1")
        first[6] = '"MC""CB\t1"'
        lines[1] = "\t".join(first)
        with open(table, "wb") as f:
            f.write(b"\xef\xbb\xbf" + "\r\n".join(lines).encode("utf-8"))
        r = Run(d, "import", "--apply", "機器表.tsv")
        self.assertEqual(r.rc, 0, r.err)
        self.assertEqual([row[4:7] for row in r.rows()], [["MCCB1", 'MC"CB\t1', "applied"]])
        errors, texts = strings(os.path.join(d, R12))
        self.assertEqual(errors, 0)
        self.assertIn('MC"CB^I1', texts)  # DXF spells a tab ^I


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
