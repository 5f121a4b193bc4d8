#!/usr/bin/env python3
"""Looks at a report printed to PDF the way an engineer reads it on paper.

    check_report_pages.py REPORT.xlsx REPORT.pdf PASSPORT.json

Prints one line: pages, the smallest printed text size, and what is wrong.
Exits 1 when a page is blank (nothing but the page header and footer), when
any text is smaller than 7 pt, when a column heading is broken inside a word,
or when a page does not say which crane it belongs to. The crane is the one
the dump's passport names (PASSPORT.json: `zorvel-cli passport --json DUMP`),
not what the report wrote: the header then names its model and serial, or,
for a dump that names no crane, says so and names the recorder. Reads the PDF
through pdftohtml (poppler-utils) and the report with the standard library
only.
"""
import json
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

MIN_POINTS = 7.0
ZOOM = 3  # pdftohtml gives font sizes as whole numbers of 1/ZOOM pt
# Page header and footer lie within this distance of the page's top and
# bottom edges (points); the body of every page starts below it.
MARGIN_BAND = 40

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
}


def shared_strings(book):
    """The template's texts: the report writes its own values inline."""
    try:
        root = ET.fromstring(book.read("xl/sharedStrings.xml"))
    except KeyError:
        return []
    return ["".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])) for si in root.findall("m:si", NS)]


def pages_of(pdf):
    out = subprocess.run(["pdftohtml", "-xml", "-i", "-q", "-zoom", str(ZOOM), "-stdout", pdf],
                         check=True, capture_output=True).stdout
    root = ET.fromstring(out)
    sizes = {}
    pages = []
    for page in root.iter("page"):
        for spec in page.iter("fontspec"):
            sizes[spec.get("id")] = int(spec.get("size")) / ZOOM
        height = float(page.get("height")) / ZOOM
        texts = []
        for text in page.iter("text"):
            content = "".join(text.itertext()).strip()
            if not content:
                continue
            top = float(text.get("top")) / ZOOM
            bottom = top + float(text.get("height")) / ZOOM
            texts.append({"text": content, "size": sizes[text.get("font")], "top": top, "bottom": bottom,
                          "body": top >= MARGIN_BAND and bottom <= height - MARGIN_BAND})
        pages.append(texts)
    return pages


def broken_headings(texts, heading_words):
    """A line ending in the start of a heading word while another line of
    the page starts with the rest of it: the word was wrapped inside."""
    found = []
    starts = [t["text"] for t in texts]
    for t in texts:
        last = t["text"].split()[-1]
        for word in heading_words.get(last, ()):
            rest = word[len(last):]
            if any(s.startswith(rest) for s in starts):
                found.append(last + "|" + rest)
    return found


# Passport fields (zorvel-cli passport --json) the page header names.
RECORDER_MODEL, RECORDER_SERIAL, CRANE_MODEL, CRANE_SERIAL = 0, 3, 5, 6


def expected_crane(fields):
    """What every page header must say of the crane, from the dump's passport."""
    shown = [value.strip() or "—" for value in fields]
    if fields[CRANE_MODEL].strip() or fields[CRANE_SERIAL].strip():
        return "Кран %s № %s" % (shown[CRANE_MODEL], shown[CRANE_SERIAL])
    return "Кран в дампе не указан, регистратор %s № %s" % (shown[RECORDER_MODEL], shown[RECORDER_SERIAL])


def main():
    report, pdf, passport_json = sys.argv[1], sys.argv[2], sys.argv[3]
    with zipfile.ZipFile(report) as book:
        headings = shared_strings(book)
    with open(passport_json, encoding="utf-8") as file:
        crane = expected_crane(json.load(file)["fields"])

    # Each proper start (two letters or more) of a heading word, with the words it starts.
    heading_words = {}
    for heading in headings:
        for word in heading.split():
            if not word[:2].isalpha():
                continue
            for cut in range(2, len(word)):
                heading_words.setdefault(word[:cut], set()).add(word)

    pages = pages_of(pdf)
    smallest = min((t["size"] for page in pages for t in page), default=0)
    problems = []
    for number, texts in enumerate(pages, 1):
        if not any(t["body"] for t in texts):
            problems.append("стр. %d пустая" % number)
        if crane not in " ".join(" ".join(t["text"].split()) for t in texts if not t["body"]):
            problems.append("стр. %d без «%s» в заголовке" % (number, crane))
        for broken in broken_headings(texts, heading_words):
            problems.append("стр. %d: заголовок разорван внутри слова: %s" % (number, broken))
    if smallest < MIN_POINTS:
        problems.append("текст мельче %g пт" % MIN_POINTS)
    shown = problems[:8] + (["и еще %d" % (len(problems) - 8)] if len(problems) > 8 else [])
    print("%d стр., наименьший текст %.1f пт%s" % (len(pages), smallest,
                                                   "" if not problems else "; " + "; ".join(shown)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
