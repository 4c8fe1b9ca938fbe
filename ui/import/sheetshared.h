#pragma once

// What the two spreadsheet readers share: opening their library on first
// use, the bounds a sheet is read within, and number cells. Internal to
// ui/import.

#include "core/statement/statement.h"

#include <QString>
#include <dlfcn.h>
#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>

namespace ui::sheets {

// Rows past what the schedule reader takes are not read: it refuses them
// anyway. Columns past the last are not cells of a schedule.
inline constexpr std::size_t maxRows = core::statementMaxRows + 20;
inline constexpr int maxColumns = 1000;

// The library's functions, resolved into a Library by resolveAll(l, resolve);
// its headers give the types, nothing links it, so a start that imports
// nothing never maps it.
template <typename Library, typename Resolve>
Library load(const char *name, const char *purpose, Resolve resolveAll)
{
    Library l;
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        l.error = std::string("找不到读") + purpose + "所需的程序库 " + name;
        return l;
    }
    bool complete = true;
    auto resolve = [&](auto &function, const char *symbol) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, symbol));
        complete &= function != nullptr;
    };
    resolveAll(l, resolve);
    if (!complete)
        l.error = std::string("程序库 ") + name + " 的版本不合用";
    return l;
}

inline QString numberCell(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A sheet keeps 5368.22 as the double nearest it; its 15 digits are the
    // amount as the sheet shows it.
    return ok && std::isfinite(d) ? QString::number(d, 'g', 15) : v;
}

// The lines read, or why there are none.
inline core::StatementTable firstSheet(core::StatementTable table)
{
    if (table.lines.empty())
        table.error = "第一个工作表是空的";
    return table;
}

} // namespace ui::sheets
