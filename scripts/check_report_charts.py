#!/usr/bin/env python3
"""Checks that a report's charts draw what the report holds and no more.

    check_report_charts.py REPORT.xlsx

Prints one line: the charts and series looked at, and what is wrong. Exits 1
when a series reaches past the last row of its column the report filled (the
empty rows would be drawn as zeros), when a chart does not show blanks as
gaps, and when a date axis has no bounds of its own (an application then
rounds it back to 30.12.1899) or starts before the earliest date of its
points or ends after the latest. Reads the report with the standard library
only.
"""
import posixpath
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
}
C = "{%s}" % NS["c"]
TOLERANCE = 1e-6


def sheet_parts(book):
    """Worksheet name -> part name."""
    workbook = ET.fromstring(book.read("xl/workbook.xml"))
    rels = ET.fromstring(book.read("xl/_rels/workbook.xml.rels"))
    targets = {r.get("Id"): r.get("Target") for r in rels.findall("rel:Relationship", NS)}
    parts = {}
    for sheet in workbook.findall("m:sheets/m:sheet", NS):
        target = targets[sheet.get("{%s}id" % NS["r"])]
        parts[sheet.get("name")] = target.lstrip("/") if target.startswith("/") else posixpath.normpath("xl/" + target)
    return parts


def column_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - ord("A") + 1
    return n


ROW = re.compile(r'<(?:\w+:)?row\b((?:[^>/]|/(?!>))*)(/>|>(.*?)</(?:\w+:)?row>)', re.S)
CELL = re.compile(r'<(?:\w+:)?c\b((?:[^>/]|/(?!>))*)(/>|>(.*?)</(?:\w+:)?c>)', re.S)
ROW_NUMBER = re.compile(r'\br="(\d+)"')
CELL_REF = re.compile(r'\br="([A-Z]+)(\d+)"')
VALUE = re.compile(r"<(?:\w+:)?v>([^<]*)</(?:\w+:)?v>")


def filled_cells(sheet_xml):
    """(column, row) -> the number it holds, or None for a filled cell that holds no number.

    A row or cell without its reference is the one after the previous, as
    the format has it (the report leaves them out of full rows)."""
    cells = {}
    row_number = 0
    for row_attributes, _, row_inner in ROW.findall(sheet_xml):
        found = ROW_NUMBER.search(row_attributes)
        row_number = int(found.group(1)) if found else row_number + 1
        column = 0
        for attributes, _, inner in CELL.findall(row_inner or ""):
            ref = CELL_REF.search(attributes)
            column = column_number(ref.group(1)) if ref else column + 1
            if not inner:
                continue
            number = None
            value = VALUE.search(inner)
            is_text = 't="s"' in attributes or 't="inlineStr"' in attributes or 't="str"' in attributes
            if value and not is_text:
                try:
                    number = float(value.group(1))
                except ValueError:
                    number = None
            elif not value and "<" not in inner.replace("<is>", "").replace("<t", "") and not inner.strip():
                continue
            cells[(column, row_number)] = number
    return cells


REFERENCE = re.compile(r"^(?:'((?:[^']|'')+)'|([^!]+))!\$?([A-Z]+)\$?(\d+)(?::\$?([A-Z]+)\$?(\d+))?$")


def parse_reference(text):
    match = REFERENCE.match(text.strip())
    if not match:
        return None
    sheet = (match.group(1) or "").replace("''", "'") or match.group(2)
    first_col, first_row = column_number(match.group(3)), int(match.group(4))
    last_col = column_number(match.group(5)) if match.group(5) else first_col
    last_row = int(match.group(6)) if match.group(6) else first_row
    return sheet, first_col, first_row, last_col, last_row


def is_date_format(code):
    return "General" not in code and ("yy" in code or "dd" in code)


def main():
    report = sys.argv[1]
    problems = []
    charts = series_count = 0
    with zipfile.ZipFile(report) as book:
        parts = sheet_parts(book)
        sheets = {}

        def cells_of(name):
            if name not in sheets:
                sheets[name] = filled_cells(book.read(parts[name]).decode("utf-8")) if name in parts else {}
            return sheets[name]

        for part in sorted(n for n in book.namelist() if re.match(r"xl/charts/chart\d+\.xml$", n)):
            root = ET.fromstring(book.read(part))
            chart = root.find(C + "chart")
            name = posixpath.basename(part)
            charts += 1
            blanks = chart.find(C + "dispBlanksAs")
            if blanks is None or blanks.get("val") != "gap":
                problems.append("%s: пустые ячейки не пропускаются (dispBlanksAs)" % name)
            plot = chart.find(C + "plotArea")
            axes = {a.find(C + "axId").get("val"): a for a in plot if a.tag in (C + "valAx", C + "dateAx", C + "catAx")}
            for group in plot:
                if not group.tag.endswith("Chart"):
                    continue
                xs = []
                for ser in group.findall(C + "ser"):
                    series_count += 1
                    for f in ser.iter(C + "f"):
                        ref = parse_reference(f.text or "")
                        if not ref or ref[1] != ref[3] or ref[0] not in parts:
                            continue
                        sheet, column, first, _, last = ref
                        cells = cells_of(sheet)
                        filled = [row for (col, row) in cells if col == column and first <= row <= last]
                        if not filled:
                            continue  # the band tables' formulas, or a log without records
                        if last > max(filled):
                            problems.append("%s: ряд %s доходит до строки %d, заполнено до %d" %
                                            (name, f.text, last, max(filled)))
                        parent = [p for p in ser if f in list(p.iter(C + "f"))]
                        if parent and parent[0].tag == C + "xVal":
                            xs += [cells[(column, row)] for row in filled if cells[(column, row)] is not None]
                ids = [a.get("val") for a in group.findall(C + "axId")]
                x_axis = axes.get(ids[0]) if ids else None
                if x_axis is None or not xs:
                    continue
                fmt = x_axis.find(C + "numFmt")
                if fmt is None or not is_date_format(fmt.get("formatCode", "")):
                    continue
                scaling = x_axis.find(C + "scaling")
                lo, hi = scaling.find(C + "min"), scaling.find(C + "max")
                if lo is None or hi is None:
                    problems.append("%s: у оси дат нет своих границ (начнется с 30.12.1899)" % name)
                    continue
                if float(lo.get("val")) < min(xs) - TOLERANCE:
                    problems.append("%s: ось дат начинается до первой записи" % name)
                if float(hi.get("val")) > max(max(xs), min(xs) + 1) + TOLERANCE:
                    problems.append("%s: ось дат кончается после последней записи" % name)
    shown = problems[:8] + (["и еще %d" % (len(problems) - 8)] if len(problems) > 8 else [])
    print("графиков %d, рядов %d%s" % (charts, series_count, "" if not problems else "; " + "; ".join(shown)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
