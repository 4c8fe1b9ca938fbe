"""Writes the workbooks the schedule import test reads: argv[1] as a
spreadsheet program writes it (inline strings), argv[2] the same with shared
strings (one of them in rich-text runs with a phonetic run), argv[3] a
workbook whose first sheet has no interest column."""
import datetime
import html
import re
import sys
import zipfile

import openpyxl


def schedule(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "还款计划"
    ws.append(["个人住房贷款还款计划"])
    ws.append([])
    ws.append(["期数", "还款日期", "月供(元)", "本金(元)", "利息(元)", "剩余本金(元)", "备注", "旧日期"])
    ws.append([1, datetime.datetime(2021, 7, 27), 5368.22, 1284.89, 4083.33, "998,715.11", None,
               datetime.datetime(1900, 2, 28)])
    ws.append([2, datetime.datetime(2021, 8, 27, 18, 30), 5368.22, 1290.13, 4078.09, 997424.98, "正常还款",
               datetime.datetime(1900, 3, 1)])
    for row in (4, 5):
        ws.cell(row, 2).number_format = "yyyy\"年\"m\"月\"d\"日\""
    other = wb.create_sheet("说明")
    other.append(["利息", "本金", "日期"])
    wb.save(path)


def shared(source, path):
    zin = zipfile.ZipFile(source)
    strings = []

    def index(match):
        strings.append(match.group(2))
        return '%st="s"><v>%d</v></c>' % (match.group(1), len(strings) - 1)

    sheet = zin.read("xl/worksheets/sheet1.xml").decode()
    # A sum as a program stores it: the double nearest 4083.33 and one more bit.
    sheet = sheet.replace("<v>4083.33</v>", "<v>4083.3300000000004</v>")
    sheet = re.sub(r'(<c r="[A-Z]+\d+"(?: s="\d+")? )t="inlineStr"><is><t>([^<]*)</t></is></c>', index, sheet)
    items = []
    for s in strings:
        if html.unescape(s) == "还款日期":
            items.append('<si><r><t>还款</t></r><r><rPr><b/></rPr><t>日期</t></r>'
                         '<rPh sb="0" eb="2"><t>huankuan</t></rPh></si>')
        else:
            items.append("<si><t>%s</t></si>" % s)
    table = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/'
             'spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>') % (len(items), len(items), "".join(items))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = sheet.encode()
            elif item.filename == "[Content_Types].xml":
                data = data.replace(b"</Types>", b'<Override PartName="/xl/sharedStrings.xml" ContentType="'
                                    b'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
            elif item.filename == "xl/_rels/workbook.xml.rels":
                data = data.replace(b"</Relationships>", b'<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/'
                                    b'officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
            zout.writestr(item, data)
        zout.writestr("xl/sharedStrings.xml", table)


def no_interest(path):
    wb = openpyxl.Workbook()
    wb.active.append(["期数", "还款日期", "月供", "本金", "剩余本金"])
    wb.active.append([1, datetime.datetime(2021, 7, 27), 5368.22, 1284.89, 998715.11])
    wb.save(path)


schedule(sys.argv[1])
shared(sys.argv[1], sys.argv[2])
no_interest(sys.argv[3])
