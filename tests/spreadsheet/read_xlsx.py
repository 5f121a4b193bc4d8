"""Reads workbooks with openpyxl and prints what the tests check, one fact a line,
each workbook's lines after a line "workbook <path>".

cell <sheet>!<ref> <type> <value>    (type: n number, s string, f formula, e error, b bool)
style <sheet>!<ref> <number format>|<bold>
merged <sheet> <range>
width <sheet> <column> <width>
freeze <sheet> <cell>
header <sheet> <centre text>
height <sheet> <row> <height>
name <name> <value>
sheets <title>|<title>|...
"""
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")


def text(value):
    if isinstance(value, float):
        return repr(value)
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def main(path):
    print(f"workbook {path}")
    book = openpyxl.load_workbook(path)
    print("sheets " + "|".join(sheet.title for sheet in book.worksheets))
    for defined in book.defined_names.definedName:
        print(f"name {defined.name} {defined.attr_text}")
    for sheet in book.worksheets:
        title = sheet.title
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    kind = cell.data_type
                    if kind == "n" and isinstance(cell.value, bool):
                        kind = "b"
                    print(f"cell {title}!{cell.coordinate} {kind} {text(cell.value)}")
                if cell.has_style:
                    print(f"style {title}!{cell.coordinate} {cell.number_format}|{bool(cell.font.b)}")
        for merged in sheet.merged_cells.ranges:
            print(f"merged {title} {merged.coord}")
        for letter, dimension in sheet.column_dimensions.items():
            if dimension.width:
                print(f"width {title} {letter} {round(dimension.width, 2)}")
        for number, dimension in sheet.row_dimensions.items():
            if dimension.height:
                print(f"height {title} {number} {dimension.height}")
        if sheet.freeze_panes:
            print(f"freeze {title} {sheet.freeze_panes}")
        if sheet.oddHeader.center.text:
            print(f"header {title} {sheet.oddHeader.center.text}")


if __name__ == "__main__":
    for argument in sys.argv[1:]:
        main(argument)
