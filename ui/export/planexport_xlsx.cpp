/*
 * Writes a plan as a two-sheet workbook through libxlsxwriter, whose functions are reached by
 * pointers looked up at run time. writePlanXlsx drives it: it gets the pointers from library(),
 * has the book written under a temporary name beside the target, fills the sheets through
 * Workbook, closes the book and renames the file into place. Workbook only borrows the book, so
 * closing it stays with writePlanXlsx. Failures it detects return a message built by failure(),
 * and the temporary file object then removes its file.
 */
#include "ui/export/planexport_xlsx.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <dlfcn.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>

namespace ui {

namespace {

// The library's functions, resolved once on the first export. Its headers
// give the types; nothing links it, so a start that exports nothing never
// maps it (nor the zip and crypto libraries it pulls in).
struct Library {
    // decltype does not evaluate its operand, so taking the address here gives the exact function
    // type without creating a reference the linker would have to satisfy.
    decltype(&::workbook_new) workbookNew = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::format_set_num_format) setNumFormat = nullptr;
    decltype(&::format_set_bold) setBold = nullptr;
    decltype(&::format_set_text_wrap) setTextWrap = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_write_formula_num) writeFormula = nullptr;
    decltype(&::worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
    QString error; // why it could not be loaded
};

// The static is initialised once, so a failed load is remembered too and is not tried again in
// this process. The handle is never closed, which keeps the pointers valid. Check error before
// calling through any pointer, as some may be null.
const Library &library()
{
    static const Library lib = [] {
        Library l;
        // LXW_SOVERSION is a string literal from the headers, pasted on at compile time, so the
        // binary interface asked for is the one the pointer types were taken from.
        static constexpr char name[] = "libxlsxwriter.so." LXW_SOVERSION;
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, and not in the
        // middle of an export.
        void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            l.error = QStringLiteral("找不到写 Excel 文件所需的程序库 %1").arg(QLatin1String(name));
            return l;
        }
        bool complete = true;
        auto resolve = [&](auto &function, const char *symbol) {
            // function is a reference to the member, so the reference must be stripped to get the
            // pointer type for the cast.
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
            complete &= function != nullptr;
        };
        resolve(l.workbookNew, "workbook_new");
        resolve(l.addWorksheet, "workbook_add_worksheet");
        resolve(l.addFormat, "workbook_add_format");
        resolve(l.close, "workbook_close");
        resolve(l.setNumFormat, "format_set_num_format");
        resolve(l.setBold, "format_set_bold");
        resolve(l.setTextWrap, "format_set_text_wrap");
        resolve(l.writeString, "worksheet_write_string");
        resolve(l.writeNumber, "worksheet_write_number");
        resolve(l.writeFormula, "worksheet_write_formula_num");
        resolve(l.freezePanes, "worksheet_freeze_panes");
        resolve(l.setColumn, "worksheet_set_column");
        resolve(l.strerror, "lxw_strerror");
        if (!complete)
            l.error = QStringLiteral("程序库 %1 的版本不合用").arg(QLatin1String(name));
        return l;
    }();
    return lib;
}

// "A", "B", … "Z", "AA": a column's letters.
std::string columnLetters(int column)
{
    std::string letters;
    // Letters have no zero digit, so the column is counted from 1 and 1 is taken off before each
    // division. Index 25 becomes 26 and gives "Z"; index 27 becomes 28, gives "B", leaves 1, then
    // gives "A", so "AB".
    for (++column; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

// Excel's day number: days since 1899-12-30 (right from 1900-03-01 on).
double serial(const QDate &date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// Holds the formats shared by both sheets and writes the cells. The formats belong to the book and
// are freed with it, so there is no destructor, and nothing here may be used after the book is
// closed.
class Workbook
{
public:
    Workbook(const Library &lib, lxw_workbook *book) : lib(lib), book(book)
    {
        bold = lib.addFormat(book);
        lib.setBold(bold);
        money = lib.addFormat(book);
        lib.setNumFormat(money, "#,##0.00");
        boldMoney = lib.addFormat(book);
        lib.setNumFormat(boldMoney, "#,##0.00");
        lib.setBold(boldMoney);
        // A rate in percent with its decimals, as the table writes it: 5.20, 4.165.
        percent = lib.addFormat(book);
        lib.setNumFormat(percent, "0.00##");
        date = lib.addFormat(book);
        lib.setNumFormat(date, "yyyy-mm-dd");
        month = lib.addFormat(book);
        lib.setNumFormat(month, "yyyy-mm");
        wrap = lib.addFormat(book);
        lib.setTextWrap(wrap);
    }

    // Sheet row 0 holds the titles, rows 1 to rowCount the plan, and row rowCount + 1 the totals.
    void table(const PlanView &view)
    {
        lxw_worksheet *sheet = lib.addWorksheet(book, "还款计划表");
        const int n = int(view.columns.size());
        for (int c = 0; c < n; ++c) {
            text(sheet, 0, c, view.columns[std::size_t(c)].title, bold);
            lib.setColumn(sheet, lxw_col_t(c), lxw_col_t(c), c < view.keyColumns ? 10 : 15, nullptr);
        }
        for (std::size_t r = 0; r < view.rowCount; ++r)
            for (int c = 0; c < n; ++c)
                cell(sheet, lxw_row_t(r + 1), c, view.cell(r, std::size_t(c)), false);
        // Without plan rows there is no totals row; its range would run backwards, from row 2 to
        // row 1.
        if (n > 0 && view.rowCount > 0) {
            // Each sum cell carries its result, so a reader that does not
            // recalculate shows the plan's own 合计.
            const lxw_row_t r = lxw_row_t(view.rowCount + 1);
            for (int c = 0; c < n; ++c) {
                const ViewColumn &column = view.columns[std::size_t(c)];
                // Index rowCount, one past the last plan row, asks the column for its total. The
                // result is kept in a local because sum points into it.
                const Cell total = column.cell(view.rowCount);
                const auto *sum = std::get_if<MoneyCell>(&total);
                if (sum && column.summed) {
                    const std::string letters = columnLetters(c);
                    // Formulas count rows from 1, while the library's row numbers start at 0. With
                    // 360 plan rows, column index 2 gives "=SUM(C2:C361)", written at r = 361,
                    // which is row 362 on the sheet.
                    const std::string formula =
                        "=SUM(" + letters + "2:" + letters + std::to_string(view.rowCount + 1) + ")";
                    lib.writeFormula(sheet, r, lxw_col_t(c), formula.c_str(), boldMoney, double(sum->fen) / 100);
                } else {
                    // A total that is not money, or whose column is not summed, is written as a
                    // plain value.
                    cell(sheet, r, c, total, true);
                }
            }
        }
        // Keeps the titles and key columns in view while scrolling. The clamp holds the split
        // within the columns that exist.
        lib.freezePanes(sheet, 1, lxw_col_t(std::clamp(view.keyColumns, 0, n)));
    }

    // r is the next free row throughout; the lambda shares it by reference, so each block starts
    // where the one before ended.
    void information(const PlanExport &plan)
    {
        const PlanView &view = *plan.view;
        lxw_worksheet *sheet = lib.addWorksheet(book, "贷款信息");
        lib.setColumn(sheet, 0, 0, 44, nullptr);
        lib.setColumn(sheet, 1, 1, 24, nullptr);
        lib.setColumn(sheet, 2, 2, 50, nullptr);
        lxw_row_t r = 0;
        text(sheet, r++, 0, exportTitle(plan), bold);
        // A line with a value (money, a rate) as a number a spreadsheet can
        // compute with; any other as its words.
        auto lines = [&](const QString &heading, const auto &items) {
            // Leaves an empty row above the heading.
            ++r;
            text(sheet, r++, 0, heading, bold);
            for (const ViewLine &line : items) {
                text(sheet, r, 0, line.label, nullptr);
                // Just one branch runs, so r moves on once for each line.
                if (std::holds_alternative<MoneyCell>(line.value) || std::holds_alternative<RateCell>(line.value))
                    cell(sheet, r++, 1, line.value, false);
                else
                    text(sheet, r++, 1, line.text, nullptr);
            }
        };
        lines(QStringLiteral("贷款"), view.loan);
        if (!view.entries.empty()) {
            ++r;
            text(sheet, r, 0, QStringLiteral("提前还款与利率调整"), bold);
            text(sheet, r, 1, QStringLiteral("结果"), bold);
            text(sheet, r++, 2, QStringLiteral("原因"), bold);
            for (const ViewEntry &a : view.entries) {
                // r advances only with the third cell, which keeps description, result and reason
                // on one row.
                text(sheet, r, 0, a.description, wrap);
                text(sheet, r, 1, a.applied ? QStringLiteral("已生效") : QStringLiteral("未生效"), nullptr);
                text(sheet, r++, 2, a.reason, wrap);
            }
        }
        if (!view.summaries.empty())
            lines(QStringLiteral("结果"), view.summaries);
    }

private:
    // An empty value writes no cell at all. A null format means the default one. The UTF-8 buffer
    // lives only until the call returns.
    void text(lxw_worksheet *sheet, lxw_row_t r, int c, const QString &value, lxw_format *format)
    {
        if (!value.isEmpty())
            lib.writeString(sheet, r, lxw_col_t(c), value.toUtf8().constData(), format);
    }

    // Picks the number and format by the type the cell holds. strong changes only text, integers
    // and money; rates and dates look the same in the totals row. 123456 fen is written as
    // 1234.56, and a rate of 4165000 as 4.165.
    void cell(lxw_worksheet *sheet, lxw_row_t r, int c, const Cell &value, bool strong)
    {
        const lxw_col_t col = lxw_col_t(c);
        if (const auto *s = std::get_if<QString>(&value))
            text(sheet, r, c, *s, strong ? bold : nullptr);
        else if (const auto *i = std::get_if<qint64>(&value))
            lib.writeNumber(sheet, r, col, double(*i), strong ? bold : nullptr);
        else if (const auto *m = std::get_if<MoneyCell>(&value))
            lib.writeNumber(sheet, r, col, double(m->fen) / 100, strong ? boldMoney : money);
        else if (const auto *rate = std::get_if<RateCell>(&value))
            lib.writeNumber(sheet, r, col, double(rate->rate) / 1'000'000, percent);
        else if (const auto *d = std::get_if<QDate>(&value))
            lib.writeNumber(sheet, r, col, serial(*d), date);
        else if (const auto *ym = std::get_if<YearMonthCell>(&value))
            lib.writeNumber(sheet, r, col, serial(QDate(ym->year, ym->month, 1)), month);
    }

    const Library &lib;
    lxw_workbook *book;
    lxw_format *bold, *money, *boldMoney, *percent, *date, *month, *wrap;
};

QString failure(const QString &path, const QString &why)
{
    // Both values go into one arg() call, so a "%2" within the path is not mistaken for a place to
    // fill.
    return QStringLiteral("无法保存 Excel 文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
}

// The permissions a new file gets, as QSaveFile gives them.
void ordinaryPermissions(const QString &file, const QString &target)
{
    // QTemporaryFile creates its file for the owner alone, and the rename would carry that over. A
    // file being replaced passes on its own permissions instead.
    if (QFileInfo::exists(target)) {
        QFile::setPermissions(file, QFile::permissions(target));
        return;
    }
    // The mask can be read only by setting it, so the old one is put back at once. A mask of 022
    // turns 0666 into 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::filesystem::permissions(QFile::encodeName(file).constData(),
                                 std::filesystem::perms(0666 & ~mask),
                                 std::filesystem::perm_options::replace);
}

} // namespace

QString writePlanXlsx(const PlanExport &plan, const QString &path)
{
    const Library &lib = library();
    if (!lib.error.isEmpty())
        return failure(path, lib.error);
    const QFileInfo target(path);
    // Being in the target's directory keeps the rename within one file system. The XXXXXX is
    // replaced by characters that make the name unique.
    QTemporaryFile temporary(target.absoluteDir().filePath(
        QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        return failure(path, temporary.errorString());
    temporary.close(); // the library opens it by name; the object still removes it on failure
    const QByteArray name = QFile::encodeName(temporary.fileName());

    lxw_workbook *book = lib.workbookNew(name.constData());
    if (!book)
        return failure(path, QStringLiteral("无法创建工作簿"));
    {
        // The block ends the Workbook before the book that owns its formats is closed. Sheets
        // appear in the order they are added, so the table comes first.
        Workbook workbook(lib, book);
        workbook.table(*plan.view);
        workbook.information(plan);
    }
    // Closing assembles and writes the file and also frees the book, so book must not be touched
    // afterwards.
    if (const lxw_error error = lib.close(book); error != LXW_NO_ERROR)
        return failure(path, QString::fromUtf8(lib.strerror(error)));

    // Done before the rename, so the target does not appear with the temporary file's narrower
    // permissions.
    ordinaryPermissions(temporary.fileName(), path);
    std::error_code renamed;
    // Replaces an existing target in one step; until then the old file is untouched.
    std::filesystem::rename(name.constData(), QFile::encodeName(target.absoluteFilePath()).constData(),
                            renamed);
    if (renamed)
        return failure(path, QString::fromStdString(renamed.message()));
    // The file now lives under its final name. Removal stays on for every earlier return, which is
    // how a failed export cleans up.
    temporary.setAutoRemove(false);
    return {};
}

} // namespace ui
