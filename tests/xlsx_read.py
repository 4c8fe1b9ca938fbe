#!/usr/bin/env python3
"""Reads a workbook back as another program would and prints what it holds as
JSON: the sheet names, the frozen cell, every cell of 还款计划表 (values,
number formats, formulas) and the results cached with the formulas, and the
first three columns of 贷款信息 with the number formats of its second.
    xlsx_read.py FILE.xlsx"""
import datetime
import json
import sys

import openpyxl


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d")
    return value


path = sys.argv[1]
book = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)
table = book["还款计划表"]
out = {
    "sheets": book.sheetnames,
    "freeze": table.freeze_panes,
    "values": [[plain(c.value) for c in row] for row in table.iter_rows()],
    "formats": [[c.number_format for c in row] for row in table.iter_rows()],
    "cached": [[plain(c.value) for c in row] for row in cached["还款计划表"].iter_rows()],
    "information": [[c.value for c in row[:3]] for row in book["贷款信息"].iter_rows()],
    "informationFormats": [row[1].number_format if len(row) > 1 else None
                           for row in book["贷款信息"].iter_rows()],
}
json.dump(out, sys.stdout, ensure_ascii=False)
