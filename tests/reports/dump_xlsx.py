#!/usr/bin/env python3
"""Prints every filled cell of a workbook's first sheet: row, column, type, number format, value."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        print(f"{cell.row}\t{cell.column}\t{cell.data_type}\t{cell.number_format}\t{cell.value!r}")
