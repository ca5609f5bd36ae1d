"""Prints every stored cell of a workbook as one JSON object per line, read by openpyxl.

Each line: {"sheet": name, "row": r, "col": c, "type": openpyxl data type, "value": text form,
"format": number format}. Dates print as yyyy-mm-dd, numbers in repr form. The first line lists the
sheet names. Run it with Debian's /usr/bin/python3, which has openpyxl.
"""
import datetime
import json
import sys

import openpyxl


def text_of(value):
    if isinstance(value, datetime.datetime):
        if value.time() == datetime.time(0, 0):
            return value.date().isoformat()
        return value.isoformat()
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, float):
        return repr(value)
    return str(value)


def main():
    book = openpyxl.load_workbook(sys.argv[1], read_only=True)
    print(json.dumps({"sheets": book.sheetnames}))
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                print(json.dumps({"sheet": sheet.title, "row": cell.row, "col": cell.column,
                                  "type": cell.data_type, "value": text_of(cell.value),
                                  "format": cell.number_format,
                                  "bold": bool(cell.font is not None and cell.font.b)}))


if __name__ == "__main__":
    main()
