/*
 * Holds one table that describes every loan field: its key, its labels, when it is shown, and
 * where its value lives in the plan state and in a plan file. makeFields builds it once and the
 * other functions walk it: writeLoan and readLoan copy between state and file, loanLines makes the
 * lines of an export, shownIn decides visibility. A field is either a text, reached through two
 * member pointers, or a choice, reached through four accessors that speak in option indexes; a
 * null text pointer marks a choice. The table's own order is the first of three; the ranks give
 * those of the file and the export.
 */
#include "ui/document/loanfields.h"

#include "core/plan/planfields.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ui {

namespace {

using F = core::PlanField;
using In = core::DatedInput;
using L = planfile::Loan;

// The number is the member's underlying value and serves as the index into the field's options, so
// the options must be listed in the order of the enum's values, starting at 0.
template <auto M>
int inputChoice(const PlanState &s)
{
    return static_cast<int>(s.input.*M);
}
template <auto M>
void setInputChoice(PlanState &s, int v)
{
    using T = std::remove_cvref_t<decltype(s.input.*M)>;
    // Cast without a range check: the caller passes an index of the field's options.
    s.input.*M = static_cast<T>(v);
}
template <auto M>
std::optional<int> fileChoice(const L &l)
{
    const auto &v = l.*M;
    // A key missing from the file stays distinct from option 0, which lets readLoan apply the
    // field's default.
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}
template <auto M>
void setFileChoice(L &l, int v)
{
    using T = typename std::remove_cvref_t<decltype(l.*M)>::value_type;
    // Assigning always fills the optional, so a written choice counts as present in the file.
    l.*M = static_cast<T>(v);
}
// The mode lives in the plan state itself, not in its input, so the member templates cannot reach
// it. 0 is periodic and 1 dated, matching the order of its two options.
int modeOf(const PlanState &s) { return s.dated ? 1 : 0; }
void setMode(PlanState &s, int v) { s.dated = v != 0; }

// A text field: its member and key.
LoanField text(const char *key, const char *label, const char *unit, const char *accessibleName,
               FieldShown shown, int row, F error, std::string In::*member, planfile::Text L::*file,
               LineKind line, FieldControl control = FieldControl::text)
{
    // The braces fill the members in their declared order, so reordering LoanField's first members
    // would shift these values. The choice accessors are left alone: a set text pointer is what
    // the walks go by.
    LoanField f{key, label, unit, accessibleName, control, shown, row, error};
    f.text = member;
    f.fileText = file;
    f.line = line;
    return f;
}

// A choice or flag: its index accessors and options.
template <auto InputMember, auto FileMember>
LoanField choice(const char *key, const char *label, FieldControl control, FieldShown shown, int row,
                 std::vector<FieldOption> options, LineKind line, bool flag = false, int byDefault = 0)
{
    // A choice has no unit and no input error of its own, and its label doubles as the accessible
    // name.
    LoanField f{key, label, "", label, control, shown, row, F::none};
    f.choice = &inputChoice<InputMember>;
    f.setChoice = &setInputChoice<InputMember>;
    f.fileChoice = &fileChoice<FileMember>;
    f.setFileChoice = &setFileChoice<FileMember>;
    // Set for the fields whose option keys are "false" and "true".
    f.fileFlag = flag;
    // The index readLoan takes when a file lacks the key; 0 unless the field says otherwise.
    f.defaultChoice = byDefault;
    f.options = std::move(options);
    f.line = line;
    return f;
}

std::vector<LoanField> makeFields()
{
    std::vector<LoanField> all;
    {
        // Must stay first in the table: loanField returns the front entry for a key it does not
        // know.
        LoanField mode{"dated", "计算方式", "", "计算方式", FieldControl::pair, FieldShown::modeChoice, 0, F::none};
        mode.choice = &modeOf;
        mode.setChoice = &setMode;
        mode.fileChoice = &fileChoice<&L::dated>;
        mode.setFileChoice = &setFileChoice<&L::dated>;
        mode.fileFlag = true;
        mode.options = {{"false", "按期计算", "periodicMode"}, {"true", "按日期计算", "datedMode"}};
        mode.objectName = "calculation";
        mode.line = LineKind::choice;
        all.push_back(mode);
    }
    LoanField commercialAmount = text("commercialAmount", "商业贷款金额", "元", "商业贷款金额", FieldShown::always, 1,
                                      F::commercialAmount, &In::commercialAmount, &L::commercialAmount, LineKind::amount);
    // The commercial and fund marks let loanLines leave out every line of a loan the plan does not
    // have.
    commercialAmount.commercial = true;
    all.push_back(commercialAmount);
    LoanField kind = choice<&In::commercialKind, &L::commercialRateKind>(
        "commercialRateKind", "商业贷款利率", FieldControl::pair, FieldShown::dated, 2,
        {{"fixed", "固定利率", "fixedRate"}, {"lpr", "LPR浮动", "lprRate"}}, LineKind::choice);
    kind.objectName = "commercialKind";
    kind.commercial = true;
    all.push_back(kind);
    LoanField spread = text("spreadBp", "加点", "", "加点", FieldShown::datedLpr, 3, F::spread, &In::spreadBp,
                            &L::spreadBp, LineKind::spread);
    spread.objectName = "spread";
    spread.toolTip = "LPR加减的基点数，-500至500，如 -30";
    spread.placeholder = "基点";
    spread.commercial = true;
    all.push_back(spread);
    LoanField base = text("baseLpr", "基准LPR", "%", "基准LPR", FieldShown::datedLpr, 4, F::baseLpr, &In::baseLpr,
                          &L::baseLpr, LineKind::rate);
    base.toolTip = "默认为放款日期适用的LPR报价；转换为LPR的贷款可填写转换时的基准";
    base.commercial = true;
    all.push_back(base);
    LoanField repricing = choice<&In::repricing, &L::repricing>(
        "repricing", "重定价日", FieldControl::pair, FieldShown::datedLpr, 5,
        {{"january", "每年1月1日", "januaryRepricing"}, {"anniversary", "放款日对应日", "anniversaryRepricing"}},
        LineKind::choice);
    repricing.commercial = true;
    all.push_back(repricing);
    // Hidden only for a dated LPR loan. Its export line stays even then, with the starting rate in
    // place of the typed one.
    LoanField commercialRate = text("commercialRate", "商业贷款年利率", "%", "商业贷款年利率", FieldShown::notLpr, 6,
                                    F::commercialRate, &In::commercialRate, &L::commercialRate, LineKind::rate,
                                    FieldControl::rateList);
    commercialRate.commercial = true;
    all.push_back(commercialRate);
    LoanField fundAmount = text("fundAmount", "公积金贷款金额", "元", "公积金贷款金额", FieldShown::always, 7,
                                F::fundAmount, &In::fundAmount, &L::fundAmount, LineKind::amount);
    fundAmount.fund = true;
    all.push_back(fundAmount);
    // Defaults to option 1, so a file without this key follows the table. Its line appears only
    // when it is on, so the text of the "false" option stays empty.
    LoanField follows = choice<&In::fundFollowsTable, &L::fundFollowsTable>(
        "fundFollowsTable", "公积金贷款利率", FieldControl::check, FieldShown::dated, 8,
        {{"false", "", nullptr}, {"true", "随公积金利率表调整", nullptr}}, LineKind::whenOn, true, 1);
    follows.objectName = "fundFollowsTable";
    follows.fund = true;
    all.push_back(follows);
    LoanField fundRate = text("fundRate", "公积金贷款年利率", "%", "公积金贷款年利率", FieldShown::notFollows, 9,
                              F::fundRate, &In::fundRate, &L::fundRate, LineKind::rate, FieldControl::rateList);
    fundRate.fund = true;
    all.push_back(fundRate);
    all.push_back(text("years", "还款年数", "年", "还款年数", FieldShown::always, 10, F::years, &In::years, &L::years,
                       LineKind::unit));
    LoanField disbursed = text("disbursed", "放款日期", "", "放款日期", FieldShown::dated, 11, F::disbursed,
                               &In::disbursed, &L::disbursed, LineKind::date);
    disbursed.toolTip = "如 2021-07-27、2021/7/27 或 2021年7月27日";
    all.push_back(disbursed);
    all.push_back(text("dueDay", "还款日", "日", "还款日", FieldShown::dated, 12, F::dueDay, &In::dueDay, &L::dueDay,
                       LineKind::unit));
    // Shares row 13 with the month, which makes loanLines join the two into one line under the
    // export label.
    LoanField firstYear = text("firstYear", "首次还款", "年", "首次还款年份", FieldShown::always, 13, F::firstYear,
                               &In::firstYear, &L::firstYear, LineKind::unit);
    firstYear.exportLabel = "首次还款年月";
    all.push_back(firstYear);
    all.push_back(text("firstMonth", "首次还款", "月", "首次还款月份", FieldShown::always, 13, F::firstMonth,
                       &In::firstMonth, &L::firstMonth, LineKind::unit));
    all.push_back(choice<&In::method, &L::method>(
        "method", "还款方式", FieldControl::pair, FieldShown::always, 14,
        {{"equalInstalment", "等额本息", "equalInstalment"}, {"equalPrincipal", "等额本金", "equalPrincipal"}},
        LineKind::choice));
    LoanField rounding = choice<&In::rounding, &L::rounding>(
        "rounding", "利息取整", FieldControl::pair, FieldShown::dated, 15,
        {{"carry", "截位结转", "carryRounding"}, {"half", "四舍五入", "halfRounding"}}, LineKind::choice);
    rounding.toolTip = "截位结转：每期利息舍去分以下，余数结转下期；四舍五入：每期利息四舍五入到分";
    all.push_back(rounding);
    // The one choice with three options; its indexes 0 to 2 must match the values of the dayCount
    // member.
    LoanField dayCount = choice<&In::dayCount, &L::dayCount>(
        "dayCount", "计息天数", FieldControl::list, FieldShown::dated, 16,
        {{"30/360", "30/360", nullptr}, {"actual/360", "实际天数/360", nullptr}, {"actual/365", "实际天数/365", nullptr}},
        LineKind::choice);
    dayCount.toolTip = "30/360：整月按30天计息；实际天数：每期按日历天数计息，年息除以360或365";
    all.push_back(dayCount);
    LoanField settle = choice<&In::settleInterestOnPrepayment, &L::settleInterestOnPrepayment>(
        "settleInterestOnPrepayment", "提前还款时结清利息", FieldControl::check, FieldShown::dated, 17,
        {{"false", "否", nullptr}, {"true", "是", nullptr}}, LineKind::choice, true);
    settle.objectName = "settleInterestOnPrepayment";
    settle.toolTip = "提前还款先结清上一还款日以来的利息，余额从还款当日起计息";
    all.push_back(settle);

    // A plan file's keys stand in the order files have always been written in.
    const char *const fileOrder[] = {"commercialAmount", "commercialRate", "fundAmount", "fundRate", "years",
                                     "firstYear", "firstMonth", "method", "dated", "disbursed", "dueDay",
                                     "commercialRateKind", "spreadBp", "baseLpr", "repricing", "fundFollowsTable",
                                     "rounding", "settleInterestOnPrepayment", "dayCount"};
    // The exports give the term before the dates, as they always have.
    const char *const lineOrder[] = {"dated", "commercialAmount", "commercialRateKind", "spreadBp", "baseLpr",
                                     "repricing", "commercialRate", "fundAmount", "fundFollowsTable", "fundRate",
                                     "years", "firstYear", "firstMonth", "method", "disbursed", "dueDay",
                                     "rounding", "dayCount", "settleInterestOnPrepayment"};
    // The rank is the key's position in the list: "dated" gets 0 and "years" 10. A key not listed
    // gets 19, the list's length, and sorts last, so a new field belongs in both lists. The keys
    // are compared by content, since == would compare pointers.
    for (LoanField &f : all)
        f.lineRank = int(std::find_if(std::begin(lineOrder), std::end(lineOrder),
                                      [&](const char *k) { return std::strcmp(k, f.key) == 0; }) -
                         std::begin(lineOrder));
    // The same search in the file's order, where "years" gets 4 and "dated" 8.
    for (LoanField &f : all)
        f.fileRank = int(std::find_if(std::begin(fileOrder), std::end(fileOrder),
                                      [&](const char *k) { return std::strcmp(k, f.key) == 0; }) -
                         std::begin(fileOrder));
    return all;
}

bool present(const std::string &amount)
{
    const core::NumberRead read = core::readAmount(amount, "");
    // An amount that reads as zero means no such loan. One that cannot be read counts as present
    // unless empty, so that the export still shows what was typed.
    return read.error.empty() ? read.value > 0 : !amount.empty();
}

QString trimmed(const std::string &typed) { return QString::fromStdString(typed).trimmed(); }

// A rate as typed, with its percent sign.
QString rateLine(const std::string &typed)
{
    QString text = trimmed(typed);
    // Accepts the plain and the full-width percent sign, so "3.1" becomes "3.1%" while "3.1%"
    // stays as it is. An empty text becomes a lone "%".
    if (!text.endsWith(QLatin1Char('%')) && !text.endsWith(QChar(0xFF05)))
        text += QLatin1Char('%');
    return text;
}

} // namespace

std::span<const LoanField> loanFields()
{
    // Built at the first call and kept unchanged until the program ends, so spans, references and
    // pointers into it may be held.
    static const std::vector<LoanField> fields = makeFields();
    return fields;
}

std::span<const LoanField *const> loanFieldsInFileOrder()
{
    // Pointers into the static table, sorted once. The file ranks are all different as long as
    // every key stands in the file's list, so an unstable sort still gives one definite order.
    static const std::vector<const LoanField *> order = [] {
        std::vector<const LoanField *> out;
        for (const LoanField &f : loanFields())
            out.push_back(&f);
        std::sort(out.begin(), out.end(), [](const LoanField *a, const LoanField *b) { return a->fileRank < b->fileRank; });
        return out;
    }();
    return order;
}

const LoanField &loanField(const char *key)
{
    for (const LoanField &f : loanFields())
        if (std::strcmp(f.key, key) == 0)
            return f;
    // An unknown key yields the mode field, not an error, so a mistyped key goes unreported.
    return loanFields().front();
}

bool shownIn(const LoanField &f, const PlanState &s)
{
    // Both are false for a periodic plan whatever its input still holds, so the two typed rates
    // are shown there even if LPR or the fund table was chosen earlier in dated mode.
    const bool lpr = s.dated && s.input.commercialKind == core::RateKind::lpr;
    const bool follows = s.dated && s.input.fundFollowsTable;
    switch (f.shown) {
    case FieldShown::always:
    case FieldShown::modeChoice: return true;
    case FieldShown::dated: return s.dated;
    case FieldShown::datedLpr: return lpr;
    case FieldShown::notLpr: return !lpr;
    case FieldShown::datedFollows: return follows;
    case FieldShown::notFollows: return !follows;
    }
    // Reached only by a value outside the cases above; such a field is shown.
    return true;
}

void writeLoan(const PlanState &state, planfile::Loan &loan)
{
    // Fields hidden in the present mode are written too, so what was typed in the other mode
    // survives saving.
    for (const LoanField &f : loanFields()) {
        if (f.text)
            loan.*f.fileText = QString::fromStdString(state.input.*f.text);
        else
            f.setFileChoice(loan, f.choice(state));
    }
}

void readLoan(const planfile::Loan &loan, PlanState &state)
{
    // Every field of the table is overwritten: a missing text becomes empty and a missing choice
    // takes its default, so no earlier value remains.
    for (const LoanField &f : loanFields()) {
        if (f.text)
            state.input.*f.text = (loan.*f.fileText).value_or(QString()).toStdString();
        else
            f.setChoice(state, f.fileChoice(loan).value_or(f.defaultChoice));
    }
}

std::vector<LoanLine> loanLines(const PlanState &state, const LoanLineFacts &facts)
{
    const core::DatedInput &in = state.input;
    const bool fund = present(in.fundAmount);
    // With neither amount present the commercial loan still counts, so an empty plan exports its
    // commercial lines and leaves out the fund's.
    const bool commercial = present(in.commercialAmount) || !fund;
    std::vector<LoanLine> lines;
    std::vector<const LoanField *> order;
    for (const LoanField &f : loanFields())
        order.push_back(&f);
    // Stable, so that fields of equal rank keep the table's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const LoanField *a, const LoanField *b) { return a->lineRank < b->lineRank; });
    // No field has row -1, so the first line is not taken for the continuation of another.
    int lastRow = -1;
    for (const LoanField *field : order) {
        const LoanField &f = *field;
        if ((f.commercial && !commercial) || (f.fund && !fund))
            continue;
        // For a periodic plan only the fields shown in both modes and the two typed rates pass;
        // the mode itself and the dated fields give no line.
        if (!state.dated && (f.shown != FieldShown::always && f.shown != FieldShown::notLpr &&
                             f.shown != FieldShown::notFollows))
            continue;
        // An empty export label falls back to the form's label. It must not be null, as its first
        // character is read.
        const QString label = QString::fromUtf8(*f.exportLabel ? f.exportLabel : f.label);
        QString value;
        std::optional<core::Fen> amount;
        std::optional<core::MicroPercent> rate;
        // A text that cannot be read leaves the rate unset: the line then has its text but no
        // number.
        const auto rateOf = [&rate](const std::string &text) {
            if (const core::NumberRead read = core::readRate(text, ""); read.error.empty())
                rate = read.value;
        };
        if (!shownIn(f, state)) {
            // Of the hidden fields only the two typed rates go on; the others give no line. If the
            // facts hold no starting rate, the line stays with an empty value and no number.
            if (f.shown != FieldShown::notLpr && f.shown != FieldShown::notFollows)
                continue;
            // The typed rate gives way to the one the plan started at.
            value = f.shown == FieldShown::notLpr ? facts.commercialStart : facts.fundStart;
            if (!value.isEmpty())
                rateOf(value.toStdString());
        } else if (f.text) {
            const std::string &typed = in.*f.text;
            switch (f.line) {
            case LineKind::amount: {
                const core::NumberRead read = core::readAmount(typed, "");
                if (read.error.empty()) {
                    amount = read.value;
                    value = QString::fromStdString(core::fenText(read.value, true)) + QStringLiteral("元");
                } else {
                    // An unreadable amount is shown as typed, without unit, and the line's numeric
                    // amount stays unset.
                    value = QString::fromStdString(typed);
                }
                break;
            }
            case LineKind::rate:
                value = rateLine(typed);
                rateOf(typed);
                break;
            case LineKind::spread: {
                // Read by the rules of the spread field. A text that fails is kept with its unit
                // spelled out, "abc" giving "abc 个基点".
                const core::NumberRead read = core::readField(typed, core::PlanField::spread);
                value = read.error.empty() ? QString::fromStdString(core::spreadText(int(read.value)))
                                           : trimmed(typed) + QStringLiteral(" 个基点");
                break;
            }
            // The date from the facts goes before the typed text, which is used only when the
            // facts have none.
            case LineKind::date: value = facts.disbursed.isEmpty() ? trimmed(typed) : facts.disbursed; break;
            // The plain fields take their unit directly: "30" years becomes "30年".
            default: value = trimmed(typed) + QString::fromUtf8(f.unit); break;
            }
        } else {
            const int index = f.choice(state);
            if (f.shown == FieldShown::modeChoice && index == 0)
                continue; // 按期计算 says nothing of its mode
            // A flag that is off gives no line; for the fund table, the typed fund rate's line
            // then speaks for itself.
            if (f.line == LineKind::whenOn && index == 0)
                continue;
            value = QString::fromUtf8(f.options[std::size_t(index)].text);
        }
        // A field on the row of the last line adds only its text: "2021年" from the year followed
        // by "8月" gives "2021年8月". This needs the two to be neighbours in the export order, since
        // just the last row is remembered.
        if (f.row == lastRow && !lines.empty()) {
            lines.back().value += value; // 首次还款年月: one line of its two fields
            continue;
        }
        // Set only when a line is added, so skipped fields do not count as the last row.
        lastRow = f.row;
        lines.push_back({label, value, amount, rate});
    }
    return lines;
}

} // namespace ui
