/*
 * Builds the house price box and keeps its results in step with its inputs. Every change of the
 * three editable fields runs recompute, which passes their raw texts to core::splitHousePrice and
 * shows the down payment, the loan or an error. It also stores the two loan amounts as texts,
 * which fill sends on through fillRequested when the button is clicked. The box itself changes no
 * loan field.
 */
#include "ui/loan/housepricebox.h"

#include "ui/view/plantext.h"
#include "core/compare/comparison.h"
#include "core/plan/plantext.h"
#include "ui/common/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {

QLineEdit *amountField(const char *name, const QString &accessibleName, const QString &placeholder,
                       bool readOnly = false)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromUtf8(name));
    nameField(edit, accessibleName);
    edit->setPlaceholderText(placeholder);
    edit->setReadOnly(readOnly);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// An amount as a loan field takes it: "1200000", "1200000.5" kept to the fen; "" for 0.
QString typedAmount(core::Fen value)
{
    // A loan that comes wholly from one source thus sends an empty text for the other part.
    if (value == 0)
        return {};
    return withoutZeroFraction(QString::fromStdString(core::fenText(value)));
}

} // namespace

HousePriceBox::HousePriceBox(QWidget *parent) : QGroupBox(QStringLiteral("购房测算"), parent)
{
    setObjectName("housePriceBox");
    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    ui.price = amountField("housePrice", QStringLiteral("房屋总价"), QStringLiteral("如 300万"));
    ui.downPercent = amountField("downPercent", QStringLiteral("首付比例"), QStringLiteral("如 30"));
    ui.fundQuota = amountField("fundQuota", QStringLiteral("公积金可贷额度"), QStringLiteral("可不填"));
    ui.downPayment = amountField("downPayment", QStringLiteral("首付金额"), {}, true);
    ui.loan = amountField("loanTotal", QStringLiteral("贷款总额"), {}, true);
    const struct {
        const char *label;
        QLineEdit *field;
        const char *unit;
    } rows[] = {{"房屋总价", ui.price, "元"},        {"首付比例", ui.downPercent, "%"},
                {"公积金可贷额度", ui.fundQuota, "元"}, {"首付金额", ui.downPayment, "元"},
                {"贷款总额", ui.loan, "元"}};
    for (const auto &row : rows) {
        // Read once for all three widgets, because adding the first of them raises rowCount().
        const int at = grid->rowCount();
        auto *label = new QLabel(QString::fromUtf8(row.label));
        label->setBuddy(row.field);
        grid->addWidget(label, at, 0);
        grid->addWidget(row.field, at, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(row.unit)), at, 2);
        // The two result fields are left out because recompute writes them; connected, each
        // setText there would start another recompute.
        if (row.field != ui.downPayment && row.field != ui.loan)
            connect(row.field, &QLineEdit::textChanged, this, &HousePriceBox::recompute);
    }
    ui.message = new QLabel;
    ui.message->setObjectName("housePriceMessage");
    ui.message->setWordWrap(true);
    grid->addWidget(ui.message, grid->rowCount(), 0, 1, 3);
    ui.fill = new QPushButton(QStringLiteral("按房价填入"));
    ui.fill->setObjectName("fillFromHousePrice");
    ui.fill->setAccessibleName(ui.fill->text());
    ui.fill->setAutoDefault(true);
    grid->addWidget(ui.fill, grid->rowCount(), 1, 1, 2, Qt::AlignRight);
    connect(ui.fill, &QPushButton::clicked, this, &HousePriceBox::fill);
    // Runs last, since recompute uses the message label and the button; it sets the state the
    // empty fields call for.
    recompute();
}

void HousePriceBox::recompute()
{
    const core::HousePriceResult r = core::splitHousePrice(
        {ui.price->text().toStdString(), ui.downPercent->text().toStdString(), ui.fundQuota->text().toStdString()});
    // Keeps the box from complaining before anything is entered. A quota typed alone still counts
    // as untouched, so the error appears only once the price or the percentage has text.
    const bool untouched = ui.price->text().isEmpty() && ui.downPercent->text().isEmpty();
    const bool valid = r.error.empty();
    ui.downPayment->setText(valid ? yuanText(r.downPayment) : QString());
    ui.loan->setText(valid ? yuanText(r.loan) : QString());
    ui.message->setText(valid || untouched ? QString() : QStringLiteral("提示：") + QString::fromStdString(r.error.text));
    // A valid result with no loan, such as a purchase paid in full, leaves nothing to fill in.
    ui.fill->setEnabled(valid && r.loan > 0);
    commercial = typedAmount(r.commercial);
    fund = typedAmount(r.fund);
}

void HousePriceBox::fill() { emit fillRequested(commercial, fund); }

} // namespace ui
