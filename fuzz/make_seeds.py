#!/usr/bin/env python3
"""Seed corpus of one fuzz target, made from the sample dumps, the layout
sources, the shipped templates and a few hand-made cases of each input kind."""
import argparse
import functools
import io
import json
import os
import pathlib
import subprocess
import tempfile
import zipfile

# Where the trailer of a .sai/.pkd file begins: kRpkGapOffset, the end of the
# image.
TRAILER = 270336
# Separates the parts of a packed workbook seed; see fuzz_workbook.cpp.
PART_MARK = b"\n--part:"


def write(folder, name, data):
    (folder / name).write_bytes(data)


def samples(args):
    return sorted(p for p in pathlib.Path(args.samples).iterdir() if p.is_file())


@functools.lru_cache(maxsize=None)
def models(cli):
    """The models as zorvel-cli simulate lists them from the model rows: code,
    designation, start of the passport area, layout file."""
    listed = subprocess.run([cli, "simulate", "--models", "--json"], check=True, stdout=subprocess.PIPE)
    return json.loads(listed.stdout)


def seed_areas(args):
    """Where SeedAreas() of fuzz/passport_input.h places short inputs: each
    passport area once, in the order of the models, then the trailer."""
    areas = []
    for model in models(args.cli):
        if model["passport_area"] not in areas:
            areas.append(model["passport_area"])
    return areas + [TRAILER]


def passport(args, out):
    for i, path in enumerate(samples(args)):
        data = path.read_bytes()
        write(out, f"sample{i}", data)
        for area in seed_areas(args):
            write(out, f"sample{i}-at{area}", data[area:area + 800])
    write(out, "empty", b"")


def settings(args, out):
    cases = {
        "plain": "[Настройки]\r\nВид списка файлов=3\r\nРабочая директория=/home/eng/dumps\r\n"
                 "Порт=/dev/ttyUSB0; /dev/ttyS1\r\n",
        "comments": "; comment\n[Другое]\nключ = значение\n\n[Настройки]\nВид списка файлов = 1\n",
        "bare": "Вид списка файлов=2\n[Настройки\n=\n[]\n",
    }
    for name, text in cases.items():
        write(out, name, text.encode("cp1251"))
    version_map = pathlib.Path(args.layouts).parent / "VersionRP.ini.txt"
    if version_map.exists():
        write(out, "versionmap", version_map.read_text(encoding="utf-8").encode("cp1251"))


def simulated_dump(args, model, folder):
    path = pathlib.Path(folder) / f"{model}.rpk"
    subprocess.run([args.cli, "simulate", "--model", model, "--seed", "7", "--kind", "rpk", "-o", str(path)],
                   check=True, stdout=subprocess.DEVNULL)
    return path.read_bytes()


def layout(args, out):
    # Input: the layout text (cp1251), a zero byte, the dump of the model the
    # layout's first column names.
    by_designation = {model["model"]: model["code"] for model in models(args.cli)}
    with tempfile.TemporaryDirectory() as tmp:
        for path in sorted(pathlib.Path(args.layouts).glob("*.txt")):
            source = path.read_text(encoding="utf-8")
            text = source.encode("cp1251")
            model = by_designation.get(source.split("\t", 1)[0])
            dump = simulated_dump(args, model, tmp) if model else b""
            write(out, path.stem, text + b"\0" + dump)
            # Short layouts over a short dump run fast and mutate well.
            lines = text.split(b"\r\n") if b"\r\n" in text else text.split(b"\n")
            write(out, path.stem + "-head", b"\n".join(lines[:6]) + b"\0" + dump[:4096])
    write(out, "empty", b"")


def workbook(args, out):
    # First byte even: the rest is the archive itself; odd: parts to pack.
    templates = sorted(pathlib.Path(args.program).glob("*.xlsx")) if pathlib.Path(args.program).exists() else []
    archives = [p.read_bytes() for p in templates]
    if not archives:
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w") as z:
            z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types/>')
            z.writestr("xl/workbook.xml", '<workbook><sheets><sheet name="S1" sheetId="1" r:id="rId1"/></sheets>'
                       '</workbook>')
        archives.append(buf.getvalue())
    for i, data in enumerate(archives):
        write(out, f"raw{i}", b"\0" + data)
        packed = bytearray(b"\1")
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            for info in z.infolist():
                packed += PART_MARK + info.filename.encode() + b"\n" + z.read(info)
        write(out, f"parts{i}", bytes(packed))


# First byte of a dump input: the kind of file (SplitDumpInput in
# fuzz/dump_logs_input.h); 0x80 set chooses "." as the decimal separator.
KIND = {".rpk": 0, ".sai": 1, ".pkd": 2}


def dumps_with_kind(args, tmp):
    found = []
    for path in samples(args):
        if path.suffix.lower() in KIND:
            found.append((path.stem, KIND[path.suffix.lower()], path.read_bytes()))
    for model in models(args.cli):
        found.append((model["code"], 0, simulated_dump(args, model["code"], tmp)))
    return found


def later_dump(args, earlier, tmp, days):
    source = pathlib.Path(tmp) / "earlier.rpk"
    source.write_bytes(earlier)
    target = pathlib.Path(tmp) / "later.rpk"
    done = subprocess.run([args.cli, "simulate", "--after", str(source), "--days", str(days), "-o", str(target)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return target.read_bytes() if done.returncode == 0 else None


def logs(args, out):
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, kind, data) in enumerate(dumps_with_kind(args, tmp)):
            write(out, f"{i}-{name}", bytes([kind]) + data)
            write(out, f"{i}-{name}-point", bytes([kind | 0x80]) + data)


def compare(args, out):
    # Two dumps of one kind, one after the other: a dump and a later visit of
    # it, or a dump and itself.
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, kind, data) in enumerate(dumps_with_kind(args, tmp)):
            later = later_dump(args, data, tmp, 30) if kind == 0 else None
            write(out, f"{i}-{name}", bytes([kind]) + data + (later if later is not None else data))


def later(args, out):
    # First byte: the days (byte * 15 - 30); 3 is 15 days.
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, kind, data) in enumerate(dumps_with_kind(args, tmp)):
            if kind == 0:
                write(out, f"{i}-{name}", bytes([3]) + data)


def register_import(args, out):
    # The dumps as the logs target takes them: a kind byte, then the file.
    with tempfile.TemporaryDirectory() as tmp:
        for i, (name, kind, data) in enumerate(dumps_with_kind(args, tmp)):
            write(out, f"{i}-{name}", bytes([kind]) + data)


def register_open(args, out):
    # Registers made by zorvel-cli: one with a pair of readings of one crane,
    # and a small one whose dumps keep their rows but not their bytes.
    import shutil
    import sqlite3
    pair = [p for p in samples(args) if "17986" in p.name][:2]
    with tempfile.TemporaryDirectory() as tmp:
        full = pathlib.Path(tmp) / "full.sqlite"
        subprocess.run([args.cli, "register", "add", *map(str, pair), "--register", str(full),
                        "--program-folder", args.program], check=True, stdout=subprocess.DEVNULL)
        small = pathlib.Path(tmp) / "small.sqlite"
        shutil.copy(full, small)
        db = sqlite3.connect(small)
        db.execute("UPDATE dump_contents SET content = x'00'")
        db.commit()
        db.execute("VACUUM")
        db.close()
        for path in (full, small):
            write(out, path.stem, path.read_bytes())
    write(out, "empty", b"")
    write(out, "text", "Это не база данных.\n".encode())


# The changes of fuzz/hostile_register_input.h, byte by byte: tables by their
# place in kHostileTables, columns by their place in the table.
HOSTILE_TABLES = {
    "dumps": ["id", "sha256", "size", "file_kind", "recognised", "reading_date", "recorder_id", "crane_id",
              "owner", "logs_error", "damage", "describer", "copy_of"],
    "dump_contents": ["dump_id", "base_id", "chain", "content"],
    "passport_entries": ["dump_id", "entry", "value"],
    "sightings": ["dump_id", "path", "first_seen", "last_seen"],
    "cranes": ["id", "model", "serial", "registration", "readings", "latest_dump_id", "latest_reading_date",
               "latest_owner", "latest_recorder_id"],
    "recorders": ["id", "model", "serial"],
    "counters": ["dump_id", "seq", "name", "kind", "value", "shown"],
    "logs": ["dump_id", "seq", "title", "records", "first_date", "last_date"],
}
# kIntegers of HostileValue, by value.
HOSTILE_INTEGERS = [-1, 0, 1, 2, 3, 8, 9, 270336, 271067, 3000000000, 1 << 41, (1 << 63) - 1, -(1 << 63)]


def set_cell(table, column, row, value):
    tables = list(HOSTILE_TABLES)
    return bytes([0, tables.index(table), HOSTILE_TABLES[table].index(column), row]) + value


def integer(value):
    return bytes([0, HOSTILE_INTEGERS.index(value)])


def text(data):
    return bytes([2, len(data)]) + data


def long_text(piece, power):
    return bytes([3, len(piece)]) + piece + bytes([power])


def frame_claiming(value, tail=b"\x01\x00\x00"):
    return bytes([4, 1, HOSTILE_INTEGERS.index(value), len(tail)]) + tail


NULL = bytes([6])


def register_hostile(args, out):
    # The cases of the register's hostile tests, as changes of a sound register.
    tables = list(HOSTILE_TABLES)
    cases = {
        "size-minus-one-claiming-2tb": set_cell("dumps", "size", 0, integer(-1)) +
        set_cell("dump_contents", "content", 0, frame_claiming(1 << 41)) +
        set_cell("dump_contents", "base_id", 0, NULL),
        "claiming-3gb": set_cell("dumps", "size", 0, integer(3000000000)) +
        set_cell("dump_contents", "content", 0, frame_claiming(3000000000)),
        "base-of-itself": set_cell("dump_contents", "base_id", 1, integer(2)),
        "bases-in-a-loop": set_cell("dump_contents", "base_id", 0, integer(3)) +
        set_cell("dump_contents", "chain", 0, integer(2)),
        "chain-too-long": set_cell("dump_contents", "chain", 2, integer(9)),
        "base-taken-away": bytes([3, tables.index("dump_contents"), 0]),
        "view-for-logs": bytes([5, tables.index("logs"), 0]),
        "trigger-on-sightings": bytes([5, tables.index("sightings"), 1]),
        "long-passport-field": set_cell("passport_entries", "value", 0, long_text(b"\x1b[2J\xd0", 21)),
        "long-sighting-path": set_cell("sightings", "path", 0, long_text(b"/a", 20)),
        "false-owner-and-date": set_cell("dumps", "owner", 0, text("Чужой владелец".encode())) +
        set_cell("dumps", "reading_date", 0, text(b"2030-01-01 00:00")),
        "false-digest": set_cell("dumps", "sha256", 0, text(b"0" * 64)),
        "version-zero": bytes([6, 1, 1, 8]),
        "version-newer": bytes([6, 1, 1, 200]),
        "other-application": bytes([6, 0, 0, 1, 2, 3, 4]),
        "doubled-crane": bytes([4, tables.index("cranes"), 7, 0]),
        "statement": bytes([7, len(b"DELETE FROM dumps")]) + b"DELETE FROM dumps",
    }
    for name, data in cases.items():
        write(out, name, data)
    write(out, "empty", b"")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target")
    parser.add_argument("out")
    parser.add_argument("--samples")
    parser.add_argument("--program")
    parser.add_argument("--layouts")
    parser.add_argument("--cli")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    targets = {"passport": passport, "settings": settings, "layout": layout, "workbook": workbook, "logs": logs,
               "compare": compare, "later": later, "register_import": register_import,
               "register_open": register_open, "register_hostile": register_hostile}
    targets[args.target](args, out)


if __name__ == "__main__":
    main()
