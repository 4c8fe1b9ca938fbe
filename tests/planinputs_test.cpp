// Plan documents to the engines' inputs: the window's defaults for what a
// document leaves out, the texts as typed, the adjustments as the add
// buttons read them.

#include "ui/document/loanfields.h"
#include "ui/document/planinputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
using core::Date;
using core::Adjustment;
using core::AdjustmentKind;
using core::LoanPart;

namespace {

// Handed to planInputs as the current day, so the results do not depend on when the tests run. The
// month after it lies in the next year, which makes the prefilled first payment 2027-1.
const QDate today(2026, 12, 24);

// Builds a plan from its text and sends it through the real reader, so the cases are written as a
// file would hold them. `members` is empty or begins with a comma.
planfile::Document document(const char *members)
{
    const QByteArray bytes = QByteArray(R"({"format": "yuegong-plan", "version": 1)") + members + "}";
    planfile::Read read = planfile::read(bytes, QStringLiteral("测试.ygplan"));
    // ADD_FAILURE is used because the fatal assertions need a function that returns void. The test
    // goes on with an empty document and is marked as failed.
    if (!read.document)
        ADD_FAILURE() << read.error.toStdString();
    return read.document.value_or(planfile::Document());
}

// Everything of the loan but the adjustments, each text as the engine gets it.
struct Loan {
    // loanOf and the table of cases fill these members by position. Most are texts, so two that
    // changed places would still compile and be compared with the wrong value.
    std::string commercialAmount, commercialRate, fundAmount, fundRate, years;
    // The first payment is held once for each engine, since the defaults differ: the periodic one
    // starts from today, the dated one from the disbursement.
    std::string periodicFirstYear, periodicFirstMonth;
    core::PlanMethod method;
    std::string disbursed, dueDay, datedFirstYear, datedFirstMonth;
    core::RateKind kind;
    std::string spread, base;
    core::Repricing repricing;
    bool follows;
    core::Rounding rounding;
    core::DayCount dayCount;
    bool settles;
};

// Flattens both engines' inputs into one Loan. What the two have in common must agree, and is
// checked here, so the result needs it just once.
Loan loanOf(const PlanInputs &in)
{
    const core::PlanInput &p = in.periodic;
    const core::DatedInput &d = in.datedInput;
    EXPECT_EQ(p.commercialAmount, d.commercialAmount);
    EXPECT_EQ(p.commercialRate, d.commercialRate);
    EXPECT_EQ(p.fundAmount, d.fundAmount);
    EXPECT_EQ(p.fundRate, d.fundRate);
    EXPECT_EQ(p.years, d.years);
    EXPECT_EQ(p.method, d.method);
    // Quotes are not part of a plan document, so none may turn up in the input.
    EXPECT_TRUE(d.assumedQuotes.empty());
    return {p.commercialAmount, p.commercialRate, p.fundAmount, p.fundRate, p.years, p.firstYear, p.firstMonth,
            p.method, d.disbursed, d.dueDay, d.firstYear, d.firstMonth, d.commercialKind, d.spreadBp, d.baseLpr,
            d.repricing, d.fundFollowsTable, d.rounding, d.dayCount, d.settleInterestOnPrepayment};
}

void expectLoan(const Loan &got, const Loan &want)
{
    // Put into one list so that a failure prints all the texts together and shows at which
    // position they part.
    const auto texts = [](const Loan &l) {
        return std::vector<std::string>{l.commercialAmount, l.commercialRate, l.fundAmount, l.fundRate,
                                        l.years, l.periodicFirstYear, l.periodicFirstMonth, l.disbursed,
                                        l.dueDay, l.datedFirstYear, l.datedFirstMonth, l.spread, l.base};
    };
    EXPECT_EQ(texts(got), texts(want));
    EXPECT_EQ(got.method, want.method);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.repricing, want.repricing);
    EXPECT_EQ(got.follows, want.follows);
    EXPECT_EQ(got.rounding, want.rounding);
    EXPECT_EQ(got.dayCount, want.dayCount);
    EXPECT_EQ(got.settles, want.settles);
}

} // namespace

TEST(PlanInputs, LoanDefaultsAndTextsAsTyped)
{
    using enum core::PlanMethod;
    using enum core::RateKind;
    using enum core::Repricing;
    using enum core::Rounding;
    using enum core::DayCount;
    // The cases show where the dated defaults come from. A disbursement on 2021-07-31 gives due
    // day 31 and a first payment in 2021-8; one on 2023-12-05 gives 5 and 2024-1, even with
    // `dated` false. 2021-02-30 is no date, so the text stays but today's 24 and 2027-1 are used.
    // Periodic first payments stay at 2027-1 throughout, until the last case types a year and
    // month, which then count for both engines.
    const struct {
        const char *name;
        const char *members;
        bool dated;
        Loan loan;
    } cases[] = {
        {"nothing: a new window on 2026-12-24", "", false,
         {"", "", "", "", "", "2027", "1", equalInstalment, "2026-12-24", "24", "2027", "1", fixed, "", "",
          january, true, carry, thirty360, false}},
        {"dated: 还款日 and 首次还款 from 放款日期",
         R"(, "loan": {"dated": true, "disbursed": "2021年7月31日", "commercialAmount": "100万"})", true,
         {"100万", "", "", "", "", "2027", "1", equalInstalment, "2021年7月31日", "31", "2021", "8", fixed, "",
          "", january, true, carry, thirty360, false}},
        {"a 放款日期 that does not read leaves today's prefills",
         R"(, "loan": {"dated": true, "disbursed": "2021-02-30"})", true,
         {"", "", "", "", "", "2027", "1", equalInstalment, "2021-02-30", "24", "2027", "1", fixed, "", "",
          january, true, carry, thirty360, false}},
        {"December's disbursement pays from January",
         R"(, "loan": {"dated": false, "disbursed": "2023-12-05"})", false,
         {"", "", "", "", "", "2027", "1", equalInstalment, "2023-12-05", "5", "2024", "1", fixed, "", "",
          january, true, carry, thirty360, false}},
        {"every key, unreadable texts kept",
         R"(, "loan": {"commercialAmount": " 70 万 ", "commercialRate": "四点九", "fundAmount": "30万",
                      "fundRate": "3.1%", "years": "二十", "firstYear": "2030", "firstMonth": "13",
                      "method": "equalPrincipal", "dated": true, "disbursed": "2030-1-1", "dueDay": "40",
                      "commercialRateKind": "lpr", "spreadBp": "−45", "baseLpr": "4.2",
                      "repricing": "anniversary", "fundFollowsTable": false, "rounding": "half",
                      "settleInterestOnPrepayment": true, "dayCount": "actual/360"})",
         true,
         {" 70 万 ", "四点九", "30万", "3.1%", "二十", "2030", "13", equalPrincipal, "2030-1-1", "40", "2030", "13",
          lpr, "−45", "4.2", anniversary, false, half, actual360, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlanInputs in = planInputs(document(c.members), today);
        EXPECT_EQ(in.dated, c.dated);
        expectLoan(loanOf(in), c.loan);
        EXPECT_TRUE(in.periodic.adjustments.empty());
        EXPECT_TRUE(in.datedInput.adjustments.empty());
        // Texts of the loan that do not read, such as 四点九, are not reported here: `unread` speaks
        // of adjustments.
        EXPECT_EQ(in.unread, "");
    }
}

namespace {

// Unwraps an adjustment expected to read. If it does not, the test is marked as failed and a
// default one is returned, so the list being built stays complete.
core::Adjustment periodic(core::AdjustmentRead read)
{
    EXPECT_TRUE(read.adjustment) << read.error.text;
    return read.adjustment.value_or(core::Adjustment());
}

// Turns an adjustment into one line of text, with the enums as numbers and the flags only where
// set, so that a failed comparison can be read. The period is not part of it, which suits dated
// adjustments.
std::string described(const Adjustment &a)
{
    return std::to_string(int(a.kind)) + " " + core::dateText(a.date) + " part " + std::to_string(int(a.part)) +
           " amount " + std::to_string(a.amount) + (a.wholeBalance ? " whole" : "") + " strategy " +
           std::to_string(int(a.strategy)) + "/" + std::to_string(int(a.shortening)) + " rate " +
           std::to_string(a.rate) + " spread " + std::to_string(a.spreadBp) + (a.billed ? " billed" : "");
}

std::vector<std::string> described(const std::vector<Adjustment> &list)
{
    std::vector<std::string> out;
    for (const Adjustment &a : list)
        out.push_back(described(a));
    return out;
}

// Eleven adjustments, six placed by period and five by date, mixed and out of order. In each group
// one cannot be read: period 0, and 30 February. The last one is a change of spread by period,
// which the periodic list does not take.
const char *const bothLists = R"(, "adjustments": [
    {"kind": "prepayment", "period": "36", "amount": "10万", "strategy": "lowerPayment"},
    {"kind": "rateChange", "part": "fund", "period": "12", "rate": "3.1"},
    {"kind": "prepayment", "part": "fund", "period": "200", "amount": "全部剩余本金"},
    {"kind": "prepayment", "period": "0", "amount": "1"},
    {"kind": "prepayment", "period": "48", "amount": "5000", "shortening": "wholeMonths"},
    {"kind": "spreadChange", "date": "2025-3-1", "spreadBp": "-30", "billed": true},
    {"kind": "prepayment", "date": "2024-06-04", "amount": "20000", "strategy": "lowerPayment"},
    {"kind": "rateChange", "part": "fund", "date": "2024-01-01", "rate": "2.85"},
    {"kind": "prepayment", "part": "fund", "date": "2026-2-2", "amount": "全部剩余本金"},
    {"kind": "rateChange", "date": "2024-02-30", "rate": "3"},
    {"kind": "spreadChange", "period": "5", "spreadBp": "-10"}])";

} // namespace

// Each list in its order, what does not read left out; the first error of the
// mode in force is the one said.
TEST(PlanInputs, AdjustmentsAsTheAddButtonsReadThem)
{
    using enum core::PrepayStrategy;
    using enum core::Shortening;
    // Sorted by period, not as the file has them: 36, 12, 200, 48 become 12, 36, 48, 200. The
    // expected entries come from the readers in core, and show that 10万 equals 100000, that 全部剩余本金
    // is a payoff, and that a missing part or strategy means commercial and shortenTerm.
    const std::vector<core::Adjustment> periodicList = {
        periodic(core::readRateChange("12", "3.1", LoanPart::fund)),
        periodic(core::readPrepayment("36", "100000", lowerPayment, LoanPart::commercial)),
        periodic(core::readPrepayment("48", "5000", shortenTerm, LoanPart::commercial, wholeMonths)),
        periodic(core::readPayoff("200", LoanPart::fund))};
    // Sorted by date. Amounts are in fen, so 20000 yuan is 2000000, and a rate of 2.85% is held as
    // 2850000. A payoff has the amount 0 and is marked as whole.
    const std::vector<std::string> datedList = {
        "1 2024-01-01 part 1 amount 0 strategy 0/0 rate 2850000 spread 0",
        "0 2024-06-04 part 0 amount 2000000 strategy 1/0 rate 0 spread 0",
        "2 2025-03-01 part 0 amount 0 strategy 0/0 rate 0 spread -30 billed",
        "0 2026-02-02 part 1 amount 0 whole strategy 0/0 rate 0 spread 0"};

    // Both lists are filled whichever mode is in force, so switching modes needs no second
    // reading.
    PlanInputs in = planInputs(document(bothLists), today);
    EXPECT_EQ(in.periodic.adjustments, periodicList);
    EXPECT_EQ(described(in.datedInput.adjustments), datedList);
    // Comes from period 0. The bad date belongs to the mode not in force and is not mentioned.
    EXPECT_EQ(in.unread, "提前还款期数须为1至1200之间的整数");

    // The same adjustments with the other mode in force: the lists must not change, only the error
    // that is reported.
    const std::string dated = std::string(R"(, "loan": {"dated": true})") + bothLists;
    in = planInputs(document(dated.c_str()), today);
    EXPECT_EQ(in.periodic.adjustments, periodicList);
    EXPECT_EQ(described(in.datedInput.adjustments), datedList);
    EXPECT_EQ(in.unread, "利率调整日期不是有效的日期");

    // Without its period or date, an adjustment is the mode in force's, and says what it lacks.
    const struct {
        // In the first two cases nothing tells the modes apart, so `dated` decides whether a
        // period or a date is asked for. The last two are placed but lack their value, a rate or a
        // spread.
        const char *members, *unread;
    } lacking[] = {
        {R"(, "adjustments": [{"kind": "prepayment", "amount": "1"}])", "请填写提前还款期数"},
        {R"(, "loan": {"dated": true}, "adjustments": [{"kind": "rateChange", "rate": "3"}])", "请填写利率调整日期"},
        {R"(, "adjustments": [{"kind": "rateChange", "period": "3"}])", "请填写调整后年利率"},
        {R"(, "loan": {"dated": true}, "adjustments": [{"kind": "spreadChange", "date": "2027-1-1"}])",
         "请填写调整后加点"},
    };
    for (const auto &c : lacking) {
        SCOPED_TRACE(c.members);
        in = planInputs(document(c.members), today);
        EXPECT_EQ(in.unread, c.unread);
        // What lacks a member goes into neither list, whichever mode it was counted to.
        EXPECT_TRUE(in.periodic.adjustments.empty());
        EXPECT_TRUE(in.datedInput.adjustments.empty());
    }
}

// The exports' 贷款信息 from the field table: the parts a loan has, the dated
// fields only in 按日期计算, the rate the plan started at for a floating or
// table-following part, and 首次还款 on one line.
TEST(LoanLines, ByModeAndParts)
{
    struct Case {
        const char *name;
        const char *members;
        // What the computed plan would supply, given here by hand: the two starting rates and the
        // disbursement date in its standard form. Left empty, as for a plan with an error, the
        // lines fall back on what the document says.
        LoanLineFacts facts;
        // Label and value of each line, in the order they are shown.
        std::vector<std::pair<const char *, const char *>> lines;
    };
    // An amount that reads is written out, 100万 as 1,000,000.00元, and one that does not stays as
    // typed. A percent sign is added to 4.9 but not doubled on 3.1%. In the LPR case the rate
    // agrees with its terms, 4.80 less 45 basis points being 4.35, and 2019/12/27 gives way to the
    // date from the facts. A fixed rate has no lines for spread, base or repricing day.
    const std::vector<Case> cases = {
        {"periodic, commercial only",
         R"(, "loan": {"commercialAmount": "100万", "commercialRate": "4.9", "years": "30",
                       "firstYear": "2027", "firstMonth": "1", "method": "equalPrincipal"})",
         {},
         {{"商业贷款金额", "1,000,000.00元"}, {"商业贷款年利率", "4.9%"}, {"还款年数", "30年"},
          {"首次还款年月", "2027年1月"}, {"还款方式", "等额本金"}}},
        {"periodic, fund only, an amount that does not read",
         R"(, "loan": {"fundAmount": "五十万", "fundRate": "3.1%", "years": "20", "firstYear": "2027", "firstMonth": "2"})",
         {},
         {{"公积金贷款金额", "五十万"}, {"公积金贷款年利率", "3.1%"}, {"还款年数", "20年"},
          {"首次还款年月", "2027年2月"}, {"还款方式", "等额本息"}}},
        {"dated, LPR commercial and a fund part following its table",
         R"(, "loan": {"dated": true, "commercialAmount": "700000", "fundAmount": "300000", "years": "30",
                       "firstYear": "2020", "firstMonth": "1", "disbursed": "2019/12/27", "dueDay": "27",
                       "commercialRateKind": "lpr", "spreadBp": "-45", "baseLpr": "4.80", "rounding": "half",
                       "dayCount": "actual/365", "settleInterestOnPrepayment": true})",
         {"4.35%", "3.25%", "2019-12-27"},
         {{"计算方式", "按日期计算"}, {"商业贷款金额", "700,000.00元"}, {"商业贷款利率", "LPR浮动"},
          {"加点", "−45 个基点"}, {"基准LPR", "4.80%"}, {"重定价日", "每年1月1日"}, {"商业贷款年利率", "4.35%"},
          {"公积金贷款金额", "300,000.00元"}, {"公积金贷款利率", "随公积金利率表调整"},
          {"公积金贷款年利率", "3.25%"}, {"还款年数", "30年"}, {"首次还款年月", "2020年1月"},
          {"还款方式", "等额本息"}, {"放款日期", "2019-12-27"}, {"还款日", "27日"}, {"利息取整", "四舍五入"},
          {"计息天数", "实际天数/365"}, {"提前还款时结清利息", "是"}}},
        {"dated, fixed rate, own fund rate, a plan with an error",
         R"(, "loan": {"dated": true, "commercialAmount": "1", "commercialRate": "4.1", "fundAmount": "2",
                       "fundRate": "3.1", "fundFollowsTable": false, "years": "1", "firstYear": "2027",
                       "firstMonth": "1", "disbursed": "2026年12月1日", "dueDay": "1"})",
         {},
         {{"计算方式", "按日期计算"}, {"商业贷款金额", "1.00元"}, {"商业贷款利率", "固定利率"},
          {"商业贷款年利率", "4.1%"}, {"公积金贷款金额", "2.00元"}, {"公积金贷款年利率", "3.1%"},
          {"还款年数", "1年"}, {"首次还款年月", "2027年1月"}, {"还款方式", "等额本息"},
          {"放款日期", "2026年12月1日"}, {"还款日", "1日"}, {"利息取整", "截位结转"}, {"计息天数", "30/360"},
          {"提前还款时结清利息", "否"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlanState state;
        // Goes straight from the loan to the state, without planInputs and its current day, so
        // each case spells out the first payment it expects to see.
        readLoan(document(c.members).loan, state);
        // Compared as whole lists, so a line that is missing, added or out of place fails as well
        // as a wrong value.
        std::vector<std::pair<std::string, std::string>> got, want;
        for (const LoanLine &line : loanLines(state, c.facts))
            got.emplace_back(line.label.toStdString(), line.value.toStdString());
        for (const auto &[label, value] : c.lines)
            want.emplace_back(label, value);
        EXPECT_EQ(got, want);
    }
}

// Every key of a loan is written and read back as it was, through the table.
TEST(LoanLines, TheTableRoundTripsEveryField)
{
    // The texts are the numbers 1 to 11, all different, so two fields that changed places would
    // show. They need not make sense as dates or rates, since nothing is computed. Each choice
    // differs from its default, so one that got lost would come back as another value.
    PlanState state;
    readLoan(document(R"(, "loan": {"dated": true, "commercialAmount": "1", "commercialRate": "2", "fundAmount": "3",
                        "fundRate": "4", "years": "5", "firstYear": "6", "firstMonth": "7", "method": "equalPrincipal",
                        "disbursed": "8", "dueDay": "9", "commercialRateKind": "lpr", "spreadBp": "10",
                        "baseLpr": "11", "repricing": "anniversary", "fundFollowsTable": false, "rounding": "half",
                        "settleInterestOnPrepayment": true, "dayCount": "actual/360"})").loan,
             state);
    planfile::Loan written;
    writeLoan(state, written);
    // A second, fresh state: reading into the first would hide a field that was never written.
    PlanState again;
    readLoan(written, again);
    EXPECT_TRUE(again.dated);
    EXPECT_EQ(again.input.spreadBp, "10");
    EXPECT_EQ(again.input.repricing, core::Repricing::anniversary);
    EXPECT_FALSE(again.input.fundFollowsTable);
    EXPECT_EQ(again.input.dayCount, core::DayCount::actual360);
    EXPECT_TRUE(again.input.settleInterestOnPrepayment);
    // The checks above sample a few fields; this one covers them all by comparing the bytes of two
    // files, one with the loan written from the state and one with the loan as it was read. A key
    // that writeLoan leaves out would be missing from the first.
    EXPECT_EQ(planfile::write({{}, written, {}}), planfile::write({{}, document(R"(, "loan": {"dated": true,
        "commercialAmount": "1", "commercialRate": "2", "fundAmount": "3", "fundRate": "4", "years": "5",
        "firstYear": "6", "firstMonth": "7", "method": "equalPrincipal", "disbursed": "8", "dueDay": "9",
        "commercialRateKind": "lpr", "spreadBp": "10", "baseLpr": "11", "repricing": "anniversary",
        "fundFollowsTable": false, "rounding": "half", "settleInterestOnPrepayment": true,
        "dayCount": "actual/360"})").loan, {}}));
}
