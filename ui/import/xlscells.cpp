/*
 * Reads the first sheet of a binary Excel workbook into a StatementTable through libfreexl, which
 * the first call loads at run time. readXlsCells opens the path, walks the sheet row by row
 * turning cell values into text, and hands the collected lines to firstSheet for the final result.
 * A failure to load the library or open the workbook comes back as the table's error text, with no
 * lines.
 */
#include "ui/import/sheetshared.h"
#include "ui/import/statementsheets.h"

#include <freexl.h>

namespace ui {

namespace {

using namespace sheets;

// decltype takes the signatures from the header without linking to the library, so each pointer
// has to be resolved before it is called.
struct FreeXl {
    decltype(&::freexl_open) open = nullptr;
    decltype(&::freexl_close) close = nullptr;
    decltype(&::freexl_select_active_worksheet) selectSheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) dimensions = nullptr;
    decltype(&::freexl_get_cell_value) cell = nullptr;
    std::string error;
};

const FreeXl &freeXlLibrary()
{
    static const FreeXl lib = load<FreeXl>("libfreexl.so.1", " Excel 97-2003 文件", [](FreeXl &l, auto &&resolve) {
        resolve(l.open, "freexl_open");
        resolve(l.close, "freexl_close");
        resolve(l.selectSheet, "freexl_select_active_worksheet");
        resolve(l.dimensions, "freexl_worksheet_dimensions");
        resolve(l.cell, "freexl_get_cell_value");
    });
    return lib;
}

} // namespace

core::StatementTable readXlsCells(const QString &path)
{
    const FreeXl &x = freeXlLibrary();
    if (!x.error.empty())
        return {{}, x.error};
    const void *handle = nullptr;
    const QByteArray name = path.toLocal8Bit();
    core::StatementTable table;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (x.open(name.constData(), &handle) != FREEXL_OK || x.selectSheet(handle, 0) != FREEXL_OK
        || x.dimensions(handle, &rows, &columns) != FREEXL_OK) {
        x.close(handle);
        return {{}, "不是 Excel 97-2003 文件，或文件已损坏"};
    }
    // The limit counts kept rows, not sheet rows: blank ones cost nothing, and up to maxRows + 1
    // lines can reach firstSheet.
    for (unsigned int r = 0; r < rows && table.lines.size() <= maxRows; ++r) {
        core::StatementLine line{static_cast<int>(r) + 1, {}};
        bool any = false;
        for (unsigned short c = 0; c < columns && c < maxColumns; ++c) {
            FreeXL_CellValue v;
            QString text;
            if (x.cell(handle, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = numberCell(QString::number(v.value.double_value, 'g', 17));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = QString::fromUtf8(v.value.text_value).trimmed();
                    break;
                default:
                    break;
                }
            }
            any |= !text.isEmpty();
            // Blank and unreadable cells are stored too, which keeps each index equal to its
            // column.
            line.cells.push_back(text.toStdString());
        }
        if (any)
            table.lines.push_back(std::move(line));
    }
    x.close(handle);
    return firstSheet(std::move(table));
}

} // namespace ui
