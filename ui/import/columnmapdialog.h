#pragma once

// 列对应: when a schedule's headers name no known column, the user says which
// column holds each meaning, one list per meaning over the header line's
// cells. The dialog reads the table afresh on every choice and allows 确定
// only when the rows read; its `chosen` signal carries the map. Open it with
// open() (window-modal, no nested event loop).

// moc cannot parse the standard library's <compare>, which the core's dates
// include; it needs no more than the names.
#ifndef Q_MOC_RUN
#include "core/statement/statement.h"
#endif

#include <QDialog>

#include <array>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace ui {

class ColumnMapDialog : public QDialog
{
    Q_OBJECT
public:
    ColumnMapDialog(core::StatementTable table, QWidget *parent = nullptr);

    core::ColumnMap columnMap() const;

signals:
    void chosen(const core::ColumnMap &map);

private:
    void check();

    core::StatementTable m_table;
    core::ColumnMap m_base;
    std::array<QComboBox *, core::statementFieldCount> m_lists{};
    QLabel *m_status = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace ui
