"""Fills a report template with openpyxl the way the report command fills it:
the same cell values (taken from a report the command made), written into the
same template and saved. Prints one line: the number of cells, the seconds
elapsed and the seconds of processor time spent loading, filling and saving.
The twin of the report command in bench/report/side_by_side.sh.

  python3 fill_with_openpyxl.py TEMPLATE.xlsx REPORT.xlsx OUT.xlsx
"""
import sys
import time
import warnings

import openpyxl

warnings.simplefilter("ignore")


def written_cells(report_path, template_path):
    # Every cell of the report that the template does not hold as it stands.
    report = openpyxl.load_workbook(report_path, read_only=True)
    template = openpyxl.load_workbook(template_path, read_only=True)
    cells = []
    for number, sheet in enumerate(report.worksheets):
        original = {}
        for row in template.worksheets[number].iter_rows():
            for cell in row:
                if cell.value is not None:
                    original[cell.coordinate] = cell.value
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None and original.get(cell.coordinate) != cell.value:
                    cells.append((number, cell.row, cell.column, cell.value))
    return cells


def main(template_path, report_path, out_path):
    cells = written_cells(report_path, template_path)
    start = time.perf_counter()
    start_cpu = time.process_time()
    book = openpyxl.load_workbook(template_path)
    sheets = book.worksheets
    for number, row, column, value in cells:
        sheets[number].cell(row=row, column=column, value=value)
    book.save(out_path)
    print(f"{len(cells)} {time.perf_counter() - start:.3f} {time.process_time() - start_cpu:.3f}")


if __name__ == "__main__":
    main(*sys.argv[1:4])
