"""Prints the cells of a filled report, as openpyxl reads them, for the report
command's tests: one line per non-empty cell,

<workbook number>\t<sheet number>\t<reference>\t<type>\t<value>

type "s" for text, "n" for a number (floats as repr, exact), "d" for a date or
time (as openpyxl shows it: "2017-12-25 00:00:00", "15:11:07", "51 days,
10:05:00"), and so on; tabs, line breaks and backslashes in texts are escaped.
Arguments: for each workbook "@" and its path, then the windows
"sheet:first_row:last_row" to print; one interpreter start serves them all.
Workbooks are numbered from 0. A first argument "+formats" adds each cell's
number format as a sixth field.
"""
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")


def text(value):
    if isinstance(value, float):
        return repr(value)
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def main(arguments):
    number = -1
    book = None
    formats = bool(arguments) and arguments[0] == "+formats"
    if formats:
        arguments = arguments[1:]
    for argument in arguments:
        if argument.startswith("@"):
            number += 1
            book = openpyxl.load_workbook(argument[1:], read_only=True)
            continue
        sheet, first, last = (int(part) for part in argument.split(":"))
        worksheet = book.worksheets[sheet - 1]
        for row in worksheet.iter_rows(min_row=first, max_row=last):
            for cell in row:
                if cell.value is None:
                    continue
                line = f"{number}\t{sheet}\t{cell.coordinate}\t{cell.data_type}\t{text(cell.value)}"
                if formats:
                    line += f"\t{cell.number_format}"
                print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
