/*
 * Builds a window-modal form that assigns columns to the statement's fields, starting from the
 * core's guess for the header line. Each list carries column numbers as item data; columnMap()
 * lays the current choices over the guess. Each change runs check(), which tries the resulting map
 * on the whole table and sets the status text and the confirm button. Accepting emits that same
 * map before the dialog closes.
 */
#include "ui/import/columnmapdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// Indexed by the numeric value of core::StatementField, so the order must follow that enum. The
// keys go only into object names.
constexpr const char *fieldKeys[core::statementFieldCount] = {"period", "date", "payment", "principal",
                                                              "interest", "balance", "kind"};

} // namespace

ColumnMapDialog::ColumnMapDialog(core::StatementTable table, QWidget *parent)
    : QDialog(parent), m_table(std::move(table))
{
    setObjectName(QStringLiteral("columnMapDialog"));
    setWindowTitle(QStringLiteral("列对应"));
    setWindowModality(Qt::WindowModal);
    // Must read m_table: the parameter has already been moved from.
    const core::StatementHeader header = core::statementHeaderCandidate(m_table);
    // Kept whole because columnMap() replaces only the columns and takes the rest, such as
    // headerLine, from here.
    m_base = header.guess;

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("第%1行的表头未能识别，请指出每一项在哪一列：").arg(m_base.headerLine), this);
    intro->setObjectName(QStringLiteral("columnMapIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (std::size_t f = 0; f < core::statementFieldCount; ++f) {
        const auto field = static_cast<core::StatementField>(f);
        const QString name = QString::fromUtf8(core::statementFieldName(field).data(),
                                               static_cast<qsizetype>(core::statementFieldName(field).size()));
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("columnMap_") + QLatin1String(fieldKeys[f]));
        list->setAccessibleName(name);
        // -1 stands for no column. The other items store the column counted from 0 but show it
        // from 1.
        list->addItem(QStringLiteral("（无）"), -1);
        for (std::size_t c = 0; c < header.cells.size(); ++c)
            list->addItem(QStringLiteral("第%1列：%2").arg(c + 1).arg(QString::fromStdString(header.cells[c])),
                          static_cast<int>(c));
        // findData() gives -1 when the guess is not in the list, and max() turns that into item 0,
        // the "none" entry. A guessed column 2 is found at item 3.
        list->setCurrentIndex(std::max(0, list->findData(m_base.columns[f])));
        auto *label = new QLabel(name + QStringLiteral("："), this);
        label->setObjectName(QStringLiteral("columnMapLabel_") + QLatin1String(fieldKeys[f]));
        label->setBuddy(list);
        form->addRow(label, list);
        m_lists[f] = list;
        // Connected after the initial selection; otherwise check() would run while m_status and
        // the later lists are still null.
        connect(list, &QComboBox::currentIndexChanged, this, &ColumnMapDialog::check);
    }
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("columnMapStatus"));
    m_status->setAccessibleName(QStringLiteral("列对应结果"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("columnMapButtons"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("columnMapOk"));
    m_buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("确定"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("columnMapCancel"));
    m_buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("取消"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // Emitted before accept(), so directly connected receivers have the map before the dialog
        // reports that it finished.
        emit chosen(columnMap());
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets the status and the button for the initial guess, before the user changes anything.
    check();
}

core::ColumnMap ColumnMapDialog::columnMap() const
{
    core::ColumnMap map = m_base;
    for (std::size_t f = 0; f < core::statementFieldCount; ++f)
        map.columns[f] = m_lists[f]->currentData().toInt();
    return map;
}

void ColumnMapDialog::check()
{
    const core::ColumnMap map = columnMap();
    const core::Statement s = core::readStatementCells(m_table, &map);
    QString text = s.error.empty() ? QStringLiteral("可读出%1行").arg(s.rows.size()) : QString::fromStdString(s.error);
    // Unreadable rows are only counted in the text; an error alone disables the confirm button.
    if (s.error.empty() && !s.unreadable.empty())
        text += QStringLiteral("，%1行读不出").arg(s.unreadable.size());
    m_status->setText(text);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(s.error.empty());
}

} // namespace ui
