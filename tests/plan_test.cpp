/*
 * Drives the plan engine from typed texts to finished tables and compares the results exactly, in
 * whole fen. Small builders make adjustments and a valid PlanInput; makePlan turns them into a
 * PlanResult, and the tests look at its rows, totals, outcomes and comparison, or hand it on to
 * the table and description functions. Known loans are held against figures printed by a separate
 * script, while a grid of loans is held against the rules in planchecks. The readers of numbers
 * and adjustments are also tested by themselves, down to the message. Tests share constants and
 * builders but no changing state.
 */
#include "core/engine/plansnapshot.h"
#include "core/engine/repaymentplan.h"
#include "planchecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace core;

namespace {

// Amounts are in fen, so 10000000 is 100,000 yuan. A shortened term keeps the payment (月供不变)
// unless a case asks for Shortening::wholeMonths. Nothing is checked here, which lets a test build
// periods and amounts that the text readers would refuse, such as period 0 or -100 fen.
Adjustment prepay(int period, Fen amount, PrepayStrategy strategy, LoanPart part,
                  Shortening shortening = Shortening::keepPayment)
{
    return {.kind = AdjustmentKind::prepayment, .period = period, .part = part, .amount = amount,
            .strategy = strategy, .shortening = shortening};
}

Adjustment payoff(int period, LoanPart part)
{
    // The amount stays at its default, because wholeBalance takes whatever the row's own payment
    // leaves. At row 37 of a million at 4.9%, 95263897 before the row less 141733 of principal
    // gives 95122164 prepaid, and the balance is 0.
    return {.kind = AdjustmentKind::prepayment, .period = period, .part = part, .wholeBalance = true};
}

Adjustment rateChange(int period, MicroPercent rate, LoanPart part)
{
    // The rate is in millionths of a percent, so 5500000 is 5.5%. It applies from the named row
    // on, that row included: with a change at 60, the interest of row 60 is 91853350 x 5.5% / 12 =
    // 420995, while row 59 is still at the old rate.
    return {.kind = AdjustmentKind::rateChange, .period = period, .part = part, .rate = rate};
}

// One million yuan at 4.9% over 30 years from 2027-01, with the commercial part alone. Tests take
// a copy and change a field or two, so it must stay valid by itself; the reason text that names
// row 360 as the last one depends on its term.
PlanInput validInput()
{
    return {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment, {}};
}

// ---- plans against exact figures -------------------------------------------

struct Totals {
    // Prepayments are kept out of payment and principal. With 10000000 prepaid at row 36 and the
    // term shortened, payment is 158089105 = 90000000 + 68089105, and it takes principal plus
    // prepaid, 90000000 + 10000000, to get back to the loan.
    Fen payment, principal, interest, prepaid;
};
// Principal is without the prepaid amount here too: when the fund part is paid off at row 100, its
// 5654831 needs the 24345169 prepaid to make up the loan of 30000000. An absent part has 0 in both
// figures.
struct PartTotals {
    Fen commercialPrincipal, commercialInterest, fundPrincipal, fundInterest;
};
// The figures are for the whole loan, so in a combined plan they are sums over both parts. The
// balance is what remains after the row's payment and its prepayments: 95405053 - 141156 -
// 10000000 = 85263897 at row 36.
struct RowFigures {
    int period;
    Fen payment, principal, interest, prepaid, balance;
};
// What became of one adjustment. prepaid is the sum really taken, not the one asked for: 90000000
// asked against a balance of 8190664 gives 8190664 and cleared = true. A refused adjustment has
// prepaid 0 and a reason; for an applied one the reason is empty.
struct Outcome {
    bool applied;
    Fen prepaid;
    std::string reason;
    bool cleared;
};
struct PlanCase {
    const char *name;
    PlanInput input;
    // rows can be less than the term. 0.10 yuan over 12 months is 10 fen at 1 fen a month, so it
    // ends at row 10, in 2027-10; a pay-off or a shortened term ends a plan early too.
    int rows, lastYear, lastMonth;
    Totals totals;
    PartTotals parts;
    std::vector<RowFigures> samples; // first, last and a few between
    std::vector<Outcome> outcomes;
    // Interest of the same loan with an empty adjustment list. 91061512 therefore comes back in
    // each case on a million at 4.9% over 30 years by 等额本息, whatever is done to that loan
    // afterwards.
    Fen interestWithoutAdjustments;
    // Empty when no prepayment was applied, as with rate changes alone or a prepayment refused in
    // the last row: there is then no strategy to exchange. A plan whose one prepayment is a
    // pay-off does have a value, equal to its own interest and end, because a pay-off comes out
    // the same either way.
    std::optional<StrategyOutcome> otherStrategy;
};

// Printed by tests/plan_reference.py (exact rationals, M included); paste its output again after a change.
const std::vector<PlanCase> planCases = {
    {"single 等额本息",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {}},
     360, 2056, 12, {191061512, 100000000, 91061512, 0}, {100000000, 91061512, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {12, 530727, 128005, 402722, 0, 98497839}, {13, 530727, 128527, 402200, 0, 98369312},
      {180, 530727, 253832, 276895, 0, 67557290}, {359, 530727, 526420, 4307, 0, 528362},
      {360, 530519, 528362, 2157, 0, 0}},
     {}, 91061512, std::nullopt},
    {"single 等额本金",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     360, 2056, 12, {173704108, 100000000, 73704108, 0}, {100000000, 73704108, 0, 0},
     {{1, 686111, 277778, 408333, 0, 99722222}, {2, 684977, 277778, 407199, 0, 99444444},
      {12, 673634, 277778, 395856, 0, 96666664}, {13, 672500, 277778, 394722, 0, 96388886},
      {180, 483079, 277778, 205301, 0, 49999960}, {359, 280046, 277778, 2268, 0, 277698},
      {360, 278832, 277698, 1134, 0, 0}},
     {}, 73704108, std::nullopt},
    {"combined 等额本息",
     {"700000", "4.9", "300000", "3.25", "30", "2027", "1", PlanMethod::equalInstalment,
      {}},
     360, 2056, 12, {180745251, 100000000, 80745251, 0}, {70000000, 63742999, 30000000, 17002252},
     {{1, 502071, 134988, 367083, 0, 99865012}, {2, 502071, 135472, 366599, 0, 99729540},
      {180, 502071, 257704, 244367, 0, 65870904}, {359, 502071, 498352, 3719, 0, 499900},
      {360, 501762, 499900, 1862, 0, 0}},
     {}, 80745251, std::nullopt},
    {"combined 等额本金",
     {"700000", "4.9", "300000", "3.25", "30", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     360, 2056, 12, {166258719, 100000000, 66258719, 0}, {70000000, 51593033, 30000000, 14665686},
     {{1, 644860, 277777, 367083, 0, 99722223}, {2, 643840, 277777, 366063, 0, 99444446},
      {180, 462339, 277777, 184562, 0, 50000140}, {359, 279818, 277777, 2041, 0, 278057},
      {360, 279078, 278057, 1021, 0, 0}},
     {}, 66258719, std::nullopt},
    {"rate 0 等额本息",
     {"100000", "0", "", "", "10", "2027", "1", PlanMethod::equalInstalment,
      {}},
     120, 2036, 12, {10000000, 10000000, 0, 0}, {10000000, 0, 0, 0},
     {{1, 83333, 83333, 0, 0, 9916667}, {2, 83333, 83333, 0, 0, 9833334},
      {119, 83333, 83333, 0, 0, 83373}, {120, 83373, 83373, 0, 0, 0}},
     {}, 0, std::nullopt},
    {"rate 0 等额本金",
     {"100000", "0", "", "", "10", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     120, 2036, 12, {10000000, 10000000, 0, 0}, {10000000, 0, 0, 0},
     {{1, 83333, 83333, 0, 0, 9916667}, {2, 83333, 83333, 0, 0, 9833334},
      {119, 83333, 83333, 0, 0, 83373}, {120, 83373, 83373, 0, 0, 0}},
     {}, 0, std::nullopt},
    {"tiny 等额本息 cleared at row 10 of 12",
     {"0.10", "4.9", "", "", "1", "2027", "1", PlanMethod::equalInstalment,
      {}},
     10, 2027, 10, {10, 10, 0, 0}, {10, 0, 0, 0},
     {{1, 1, 1, 0, 0, 9}, {2, 1, 1, 0, 0, 8},
      {9, 1, 1, 0, 0, 1}, {10, 1, 1, 0, 0, 0}},
     {}, 0, std::nullopt},
    {"tiny 等额本金 cleared at row 3 of 4",
     {"0.06", "4.9", "", "", "0.25", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     3, 2027, 3, {6, 6, 0, 0}, {6, 0, 0, 0},
     {{1, 2, 2, 0, 0, 4}, {2, 2, 2, 0, 0, 2},
      {3, 2, 2, 0, 0, 0}},
     {}, 0, std::nullopt},
    {"three months, first payment in November",
     {"1000", "4.9", "", "", "0.25", "2026", "11", PlanMethod::equalInstalment,
      {}},
     3, 2027, 1, {100818, 100000, 818, 0}, {100000, 818, 0, 0},
     {{1, 33606, 33198, 408, 0, 66802}, {2, 33606, 33333, 273, 0, 33469},
      {3, 33606, 33469, 137, 0, 0}},
     {}, 818, std::nullopt},
    {"100 years 等额本息",
     {"1000000", "4.9", "", "", "100", "2027", "1", PlanMethod::equalInstalment,
      {}},
     1200, 2126, 12, {493706284, 100000000, 393706284, 0}, {100000000, 393706284, 0, 0},
     {{1, 411428, 3095, 408333, 0, 99996905}, {2, 411428, 3107, 408321, 0, 99993798},
      {600, 411428, 35539, 375889, 0, 92019008}, {1199, 411428, 408118, 3310, 0, 402469},
      {1200, 404112, 402469, 1643, 0, 0}},
     {}, 393706284, std::nullopt},
    {"100 years combined 等额本金",
     {"700000", "4.9", "300000", "3.25", "100", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     1200, 2126, 12, {320434547, 100000000, 220434547, 0}, {70000000, 171643897, 30000000, 48790650},
     {{1, 450416, 83333, 367083, 0, 99916667}, {2, 450110, 83333, 366777, 0, 99833334},
      {1199, 83946, 83333, 613, 0, 83733}, {1200, 84041, 83733, 308, 0, 0}},
     {}, 220434547, std::nullopt},
    {"10^12 yuan at 6.5%",
     {"1000000000000", "6.5", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {}},
     360, 2056, 12, {227544488457462, 100000000000000, 127544488457462, 0}, {100000000000000, 127544488457462, 0, 0},
     {{1, 632068023493, 90401356826, 541666666667, 0, 99909598643174}, {2, 632068023493, 90891030842, 541176992651, 0, 99818707612332},
      {359, 632068023493, 625275855953, 6792167540, 0, 628662766821}, {360, 632068023475, 628662766821, 3405256654, 0, 0}},
     {}, 127544488457462, std::nullopt},
    {"rate 100% over 100 years",
     {"1000000", "100", "", "", "100", "2027", "1", PlanMethod::equalInstalment,
      {}},
     1200, 2126, 12, {10099999600, 100000000, 9999999600, 0}, {100000000, 9999999600, 0, 0},
     {{1, 8333333, 0, 8333333, 0, 100000000}, {2, 8333333, 0, 8333333, 0, 100000000},
      {1199, 8333333, 0, 8333333, 0, 100000000}, {1200, 108333333, 100000000, 8333333, 0, 0}},
     {}, 9999999600, std::nullopt},
    {"table: 1000 yuan over 3 months",
     {"1000", "4.9", "", "", "0.25", "2027", "1", PlanMethod::equalInstalment,
      {}},
     3, 2027, 3, {100818, 100000, 818, 0}, {100000, 818, 0, 0},
     {{1, 33606, 33198, 408, 0, 66802}, {2, 33606, 33333, 273, 0, 33469},
      {3, 33606, 33469, 137, 0, 0}},
     {}, 818, std::nullopt},
    {"table: combined, a prepayment",
     {"1000", "4.9", "500", "3.1", "0.25", "2027", "1", PlanMethod::equalInstalment,
      {prepay(1, 30000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     3, 2027, 3, {120891, 120000, 891, 30000}, {70000, 633, 50000, 258},
     {{1, 50359, 49822, 537, 30000, 70178}, {2, 35267, 35031, 236, 0, 35147},
      {3, 35265, 35147, 118, 0, 0}},
     {{true, 30000, "", false}}, 1076, StrategyOutcome{830, 2027, 3}},
    {"M not below the first interest when g is huge and B r ends in half a fen",
     {"1551615", "94", "", "", "100", "2027", "1", PlanMethod::equalInstalment,
      {}},
     1200, 2126, 12, {14740343100, 155161500, 14585181600, 0}, {155161500, 14585181600, 0, 0},
     {{1, 12154318, 0, 12154318, 0, 155161500}, {2, 12154318, 0, 12154318, 0, 155161500},
      {1199, 12154318, 0, 12154318, 0, 155161500}, {1200, 167315818, 155161500, 12154318, 0, 0}},
     {}, 14585181600, std::nullopt},
    {"pure fund loan",
     {"", "", "600000", "3.1", "20", "2027", "1", PlanMethod::equalInstalment,
      {}},
     240, 2046, 12, {80584853, 60000000, 20584853, 0}, {0, 0, 60000000, 20584853},
     {{1, 335770, 180770, 155000, 0, 59819230}, {2, 335770, 181237, 154533, 0, 59637993},
      {239, 335770, 334042, 1728, 0, 334958}, {240, 335823, 334958, 865, 0, 0}},
     {}, 20584853, std::nullopt},
    {"prepay 100,000 at 36, 缩短期限",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(36, 10000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     298, 2051, 10, {158089105, 90000000, 68089105, 10000000}, {90000000, 68089105, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {36, 530727, 141156, 389571, 10000000, 85263897}, {37, 530727, 182566, 348161, 0, 85081331},
      {297, 530727, 526693, 4034, 0, 461302}, {298, 463186, 461302, 1884, 0, 0}},
     {{true, 10000000, "", false}}, 91061512, StrategyOutcome{83011345, 2056, 12}},
    {"prepay 100,000 at 36, 减少月供",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(36, 10000000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     360, 2056, 12, {173011345, 90000000, 83011345, 10000000}, {90000000, 83011345, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {36, 530727, 141156, 389571, 10000000, 85263897}, {37, 475015, 126854, 348161, 0, 85137043},
      {359, 475015, 471158, 3857, 0, 473395}, {360, 475328, 473395, 1933, 0, 0}},
     {{true, 10000000, "", false}}, 91061512, StrategyOutcome{68089105, 2051, 10}},
    {"等额本金 prepay 缩短期限",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalPrincipal,
      {prepay(36, 10000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     324, 2053, 12, {151188703, 90000000, 61188703, 10000000}, {90000000, 61188703, 0, 0},
     {{1, 686111, 277778, 408333, 0, 99722222}, {2, 684977, 277778, 407199, 0, 99444444},
      {36, 646412, 277778, 368634, 10000000, 79999992}, {37, 604445, 277778, 326667, 0, 79722214},
      {323, 280046, 277778, 2268, 0, 277706}, {324, 278840, 277706, 1134, 0, 0}},
     {{true, 10000000, "", false}}, 73704108, StrategyOutcome{67068651, 2056, 12}},
    {"等额本金 prepay 减少月供",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalPrincipal,
      {prepay(36, 10000000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     360, 2056, 12, {157068651, 90000000, 67068651, 10000000}, {90000000, 67068651, 0, 0},
     {{1, 686111, 277778, 408333, 0, 99722222}, {2, 684977, 277778, 407199, 0, 99444444},
      {36, 646412, 277778, 368634, 10000000, 79999992}, {37, 573581, 246914, 326667, 0, 79753078},
      {359, 248930, 246914, 2016, 0, 246770}, {360, 247778, 246770, 1008, 0, 0}},
     {{true, 10000000, "", false}}, 73704108, StrategyOutcome{61188703, 2053, 12}},
    {"rate up from 60",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {rateChange(60, 5500000, LoanPart::commercial)}},
     360, 2056, 12, {200832007, 100000000, 100832007, 0}, {100000000, 100832007, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {59, 530727, 155026, 375701, 0, 91853350}, {60, 563187, 142192, 420995, 0, 91711158},
      {359, 563187, 558061, 5126, 0, 560445}, {360, 563014, 560445, 2569, 0, 0}},
     {{true, 0, "", false}}, 91061512, std::nullopt},
    {"rate down from 60",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {rateChange(60, 4200000, LoanPart::commercial)}},
     360, 2056, 12, {180038927, 100000000, 80038927, 0}, {100000000, 80038927, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {59, 530727, 155026, 375701, 0, 91853350}, {60, 494106, 172619, 321487, 0, 91680731},
      {359, 494106, 490665, 3441, 0, 492510}, {360, 494234, 492510, 1724, 0, 0}},
     {{true, 0, "", false}}, 91061512, std::nullopt},
    {"等额本金 rate change keeps a",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalPrincipal,
      {rateChange(60, 3950000, LoanPart::commercial)}},
     360, 2056, 12, {163709107, 100000000, 63709107, 0}, {100000000, 63709107, 0, 0},
     {{1, 686111, 277778, 408333, 0, 99722222}, {2, 684977, 277778, 407199, 0, 99444444},
      {59, 620324, 277778, 342546, 0, 83611098}, {60, 552998, 277778, 275220, 0, 83333320},
      {359, 279606, 277778, 1828, 0, 277698}, {360, 278612, 277698, 914, 0, 0}},
     {{true, 0, "", false}}, 73704108, std::nullopt},
    {"same period: rate before the row, prepayment after, whatever the list order",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(36, 5000000, PrepayStrategy::lowerPayment, LoanPart::commercial), rateChange(36, 3800000, LoanPart::commercial)}},
     360, 2056, 12, {163485387, 95000000, 68485387, 5000000}, {95000000, 68485387, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {35, 530727, 140582, 390145, 0, 95405053}, {36, 470502, 168386, 302116, 5000000, 90236667},
      {37, 445800, 160051, 285749, 0, 90076616}, {359, 445800, 442989, 2811, 0, 444632},
      {360, 446040, 444632, 1408, 0, 0}},
     {{true, 5000000, "", false}, {true, 0, "", false}}, 91061512, StrategyOutcome{63155547, 2054, 8}},
    {"same period: two prepayments in list order",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(24, 3000000, PrepayStrategy::lowerPayment, LoanPart::commercial), prepay(24, 2000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     346, 2055, 10, {177897772, 95000000, 82897772, 5000000}, {95000000, 82897772, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {24, 530727, 134420, 396307, 5000000, 91920395}, {25, 514299, 138957, 375342, 0, 91781438},
      {345, 514299, 511923, 2376, 0, 70059}, {346, 70345, 70059, 286, 0, 0}},
     {{true, 3000000, "", false}, {true, 2000000, "", false}}, 91061512, StrategyOutcome{81274700, 2055, 3}},
    {"several adjustments",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(24, 5000000, PrepayStrategy::shortenTerm, LoanPart::commercial), rateChange(48, 4300000, LoanPart::commercial), prepay(60, 10000000, PrepayStrategy::lowerPayment, LoanPart::commercial), rateChange(120, 3900000, LoanPart::commercial), prepay(150, 20000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     253, 2048, 1, {114882300, 65000000, 49882300, 35000000}, {65000000, 49882300, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {24, 530727, 134420, 396307, 5000000, 91920395}, {25, 530727, 155385, 375342, 0, 91765010},
      {48, 500472, 184489, 315983, 0, 87996833}, {60, 500472, 192580, 307892, 10000000, 75730718},
      {61, 442095, 170727, 271368, 0, 75559991}, {120, 428799, 219057, 209742, 0, 64317069},
      {150, 428799, 241452, 187347, 20000000, 37403684}, {151, 428799, 307237, 121562, 0, 37096447},
      {252, 428799, 426383, 2416, 0, 317092}, {253, 318123, 317092, 1031, 0, 0}},
     {{true, 5000000, "", false}, {true, 0, "", false}, {true, 10000000, "", false}, {true, 0, "", false}, {true, 20000000, "", false}}, 91061512, StrategyOutcome{53026530, 2052, 5}},
    {"combined: fund prepaid, commercial repriced",
     {"700000", "4.9", "300000", "3.25", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 10000000, PrepayStrategy::shortenTerm, LoanPart::fund), rateChange(24, 4200000, LoanPart::commercial)}},
     360, 2056, 12, {150775620, 90000000, 60775620, 10000000}, {70000000, 54355295, 20000000, 6420325},
     {{1, 502071, 134988, 367083, 0, 99865012}, {2, 502071, 135472, 366599, 0, 99729540},
      {12, 502071, 140404, 361667, 10000000, 88347846}, {13, 502071, 167991, 334080, 0, 88179855},
      {24, 474214, 186246, 287968, 0, 86281522}, {359, 343652, 341259, 2393, 0, 342318},
      {360, 343516, 342318, 1198, 0, 0}},
     {{true, 10000000, "", false}, {true, 0, "", false}}, 80745251, StrategyOutcome{65903002, 2056, 12}},
    {"combined: fund paid off, commercial runs on",
     {"700000", "4.9", "300000", "3.25", "30", "2027", "1", PlanMethod::equalInstalment,
      {payoff(100, LoanPart::fund)}},
     360, 2056, 12, {146799199, 75654831, 71144368, 24345169}, {70000000, 63742999, 5654831, 7401369},
     {{1, 502071, 134988, 367083, 0, 99865012}, {2, 502071, 135472, 366599, 0, 99729540},
      {100, 502071, 192705, 309366, 24345169, 59444934}, {101, 371509, 128776, 242733, 0, 59316158},
      {359, 371509, 368494, 3015, 0, 369758}, {360, 371268, 369758, 1510, 0, 0}},
     {{true, 24345169, "", true}}, 80745251, StrategyOutcome{71144368, 2056, 12}},
    {"whole balance at 37, a later adjustment past the end",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {payoff(37, LoanPart::commercial), rateChange(50, 4000000, LoanPart::commercial)}},
     37, 2030, 1, {19636899, 4877836, 14759063, 95122164}, {4877836, 14759063, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {36, 530727, 141156, 389571, 0, 95263897}, {37, 530727, 141733, 388994, 95122164, 0}},
     {{true, 95122164, "", true}, {false, 0, "第50期已超过最后一期（第37期）", false}}, 91061512, StrategyOutcome{14759063, 2030, 1}},
    {"prepayment beyond the balance takes the balance",
     {"100000", "4.9", "", "", "5", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 90000000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     12, 2027, 12, {2259060, 1809336, 449724, 8190664}, {1809336, 449724, 0, 0},
     {{1, 188255, 147422, 40833, 0, 9852578}, {2, 188255, 148024, 40231, 0, 9704554},
      {11, 188255, 153553, 34702, 0, 8344844}, {12, 188255, 154180, 34075, 8190664, 0}},
     {{true, 8190664, "", true}}, 1295268, StrategyOutcome{449724, 2027, 12}},
    {"not applied: past the last row, a part that is absent, nothing left",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(400, 100000, PrepayStrategy::shortenTerm, LoanPart::commercial), rateChange(12, 4000000, LoanPart::fund), prepay(300, 100000, PrepayStrategy::lowerPayment, LoanPart::commercial), payoff(200, LoanPart::commercial), prepay(200, 100000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     200, 2043, 8, {106145400, 37742736, 68402664, 62257264}, {37742736, 68402664, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {199, 530727, 274265, 256462, 0, 62532649}, {200, 530727, 275385, 255342, 62257264, 0}},
     {{false, 0, "第400期已超过最后一期（第200期）", false}, {false, 0, "公积金贷款已不存在", false}, {false, 0, "第300期已超过最后一期（第200期）", false}, {true, 62257264, "", true}, {false, 0, "第200期还款后已无剩余本金", false}}, 91061512, StrategyOutcome{68402664, 2043, 8}},
    {"not applied: a prepayment in the last row",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(360, 100000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     360, 2056, 12, {191061512, 100000000, 91061512, 0}, {100000000, 91061512, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {359, 530727, 526420, 4307, 0, 528362}, {360, 530519, 528362, 2157, 0, 0}},
     {{false, 0, "第360期还款后已无剩余本金", false}}, 91061512, std::nullopt},
    {"rate 100% from row 2: M pays no principal until a prepayment shortens the term",
     {"1000000", "4.9", "", "", "100", "2027", "1", PlanMethod::equalInstalment,
      {rateChange(2, 100000000, LoanPart::commercial), prepay(10, 100000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     97, 2035, 1, {794633415, 99900000, 694733415, 100000}, {99900000, 694733415, 0, 0},
     {{1, 411428, 3095, 408333, 0, 99996905}, {2, 8333075, 0, 8333075, 0, 99996905},
      {10, 8333075, 0, 8333075, 100000, 99896905}, {11, 8333075, 8333, 8324742, 0, 99888572},
      {96, 8333075, 7508884, 824191, 0, 2381411}, {97, 2579862, 2381411, 198451, 0, 0}},
     {{true, 0, "", false}, {true, 100000, "", false}}, 393706284, StrategyOutcome{9981848988, 2126, 12}},
    {"shorter term moves the last row that a later rate change spreads over",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 40000000, PrepayStrategy::shortenTerm, LoanPart::commercial), rateChange(24, 5200000, LoanPart::commercial)}},
     159, 2040, 3, {85404765, 60000000, 25404765, 40000000}, {60000000, 25404765, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {12, 530727, 128005, 402722, 40000000, 58497839}, {13, 530727, 291861, 238866, 0, 58205978},
      {24, 538221, 298930, 239291, 0, 54922082}, {158, 538221, 533587, 4634, 0, 535887},
      {159, 538209, 535887, 2322, 0, 0}},
     {{true, 40000000, "", false}, {true, 0, "", false}}, 91061512, StrategyOutcome{59565992, 2056, 12}},
    {"等额本金 a = round(P / n) at a tie",
     {"12000.06", "4.9", "", "", "1", "2027", "1", PlanMethod::equalPrincipal,
      {}},
     12, 2027, 12, {1231856, 1200006, 31850, 0}, {1200006, 31850, 0, 0},
     {{1, 104901, 100001, 4900, 0, 1100005}, {2, 104493, 100001, 4492, 0, 1000004},
      {11, 100818, 100001, 817, 0, 99995}, {12, 100403, 99995, 408, 0, 0}},
     {}, 31850, std::nullopt},
    {"M at 0% at a tie",
     {"12000.06", "0", "", "", "1", "2027", "1", PlanMethod::equalInstalment,
      {}},
     12, 2027, 12, {1200006, 1200006, 0, 0}, {1200006, 0, 0, 0},
     {{1, 100001, 100001, 0, 0, 1100005}, {2, 100001, 100001, 0, 0, 1000004},
      {11, 100001, 100001, 0, 0, 99995}, {12, 99995, 99995, 0, 0, 0}},
     {}, 0, std::nullopt},
    {"M decided exactly near a half fen",
     {"992092893769.33", "4.165", "", "", "1", "2027", "1", PlanMethod::equalInstalment,
      {}},
     12, 2027, 12, {101461709331342, 99209289376933, 2252419954409, 0}, {99209289376933, 2252419954409, 0, 0},
     {{1, 8455142444279, 8110803535733, 344338908546, 0, 91098485841200}, {2, 8455142444279, 8138954783005, 316187661274, 0, 82959531058195},
      {11, 8455142444279, 8396753825103, 58388619176, 0, 8425897558165}, {12, 8455142444273, 8425897558165, 29244886108, 0, 0}},
     {}, 2252419954409, std::nullopt},
    {"等额本金 减少月供 leaving 1 fen: a = 0, the last row takes it",
     {"1000", "4.9", "", "", "1", "2027", "1", PlanMethod::equalPrincipal,
      {prepay(1, 91666, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     12, 2027, 12, {8742, 8334, 408, 91666}, {8334, 408, 0, 0},
     {{1, 8741, 8333, 408, 91666, 1}, {2, 0, 0, 0, 0, 1},
      {11, 0, 0, 0, 0, 1}, {12, 1, 1, 0, 0, 0}},
     {{true, 91666, "", false}}, 2652, StrategyOutcome{408, 2027, 2}},
    {"减少月供 of all but 0.60 yuan at row 12",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 98497779, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     360, 2056, 12, {6368784, 1502221, 4866563, 98497779}, {1502221, 4866563, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {12, 530727, 128005, 402722, 98497779, 60}, {13, 0, 0, 0, 0, 60},
      {359, 0, 0, 0, 0, 60}, {360, 60, 60, 0, 0, 0}},
     {{true, 98497779, "", false}}, 91061512, StrategyOutcome{4866563, 2028, 1}},
    {"rate 60% from row 13",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {rateChange(13, 60000000, LoanPart::commercial)}},
     360, 2056, 12, {1818728979, 100000000, 1718728979, 0}, {100000000, 1718728979, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {12, 530727, 128005, 402722, 0, 98497839}, {13, 4924892, 0, 4924892, 0, 98497839},
      {359, 4924892, 0, 4924892, 0, 98497839}, {360, 103422731, 98497839, 4924892, 0, 0}},
     {{true, 0, "", false}}, 91061512, std::nullopt},
    {"缩短期限 按整月重算 as the prepayment window",
     {"1500000", "3.05", "", "", "30", "2027", "2", PlanMethod::equalInstalment,
      {prepay(36, 20000000, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths)}},
     294, 2051, 7, {187208854, 130000000, 57208854, 20000000}, {130000000, 57208854, 0, 0},
     {{1, 636458, 255208, 381250, 0, 149744792}, {2, 636458, 255857, 380601, 0, 149488935},
      {36, 636458, 278920, 357538, 20000000, 120391835}, {37, 636808, 330812, 305996, 0, 120061023},
      {293, 636808, 633583, 3225, 0, 635096}, {294, 636710, 635096, 1614, 0, 0}},
     {{true, 20000000, "", false}}, 79124973, StrategyOutcome{69748310, 2057, 1}},
    {"缩短期限 月供不变 of the same loan",
     {"1500000", "3.05", "", "", "30", "2027", "2", PlanMethod::equalInstalment,
      {prepay(36, 20000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     295, 2051, 8, {187246257, 130000000, 57246257, 20000000}, {130000000, 57246257, 0, 0},
     {{1, 636458, 255208, 381250, 0, 149744792}, {2, 636458, 255857, 380601, 0, 149488935},
      {36, 636458, 278920, 357538, 20000000, 120391835}, {37, 636458, 330462, 305996, 0, 120061373},
      {294, 636458, 634522, 1936, 0, 127281}, {295, 127605, 127281, 324, 0, 0}},
     {{true, 20000000, "", false}}, 79124973, StrategyOutcome{69748310, 2057, 1}},
    {"等额本金 缩短期限 按整月重算",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalPrincipal,
      {prepay(36, 10000000, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths)}},
     323, 2053, 11, {151025347, 90000000, 61025347, 10000000}, {90000000, 61025347, 0, 0},
     {{1, 686111, 277778, 408333, 0, 99722222}, {2, 684977, 277778, 407199, 0, 99444444},
      {36, 646412, 277778, 368634, 10000000, 79999992}, {37, 605413, 278746, 326667, 0, 79721246},
      {322, 281022, 278746, 2276, 0, 278636}, {323, 279774, 278636, 1138, 0, 0}},
     {{true, 10000000, "", false}}, 73704108, StrategyOutcome{67068651, 2056, 12}},
    {"按整月重算 of one fen ends by the planned last row",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(100, 1, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths)}},
     359, 2056, 11, {190829212, 99999999, 90829213, 1}, {99999999, 90829213, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {100, 530727, 183217, 347510, 1, 84921352}, {101, 531879, 185117, 346762, 0, 84736235},
      {358, 531879, 527562, 4317, 0, 529568}, {359, 531730, 529568, 2162, 0, 0}},
     {{true, 1, "", false}}, 91061512, StrategyOutcome{91061512, 2056, 12}},
    {"rate 0 按整月重算 of a balance that is no whole number of payments",
     {"100000", "0", "", "", "10", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 2000000, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths)}},
     96, 2034, 12, {8000000, 8000000, 0, 2000000}, {8000000, 0, 0, 0},
     {{1, 83333, 83333, 0, 0, 9916667}, {2, 83333, 83333, 0, 0, 9833334},
      {12, 83333, 83333, 0, 2000000, 7000004}, {13, 83333, 83333, 0, 0, 6916671},
      {95, 83333, 83333, 0, 0, 83365}, {96, 83365, 83365, 0, 0, 0}},
     {{true, 2000000, "", false}}, 0, StrategyOutcome{0, 2036, 12}},
    {"按整月重算 compared with 减少月供",
     {"1500000", "3.05", "", "", "30", "2027", "2", PlanMethod::equalInstalment,
      {prepay(36, 20000000, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths), prepay(120, 10000000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     294, 2051, 7, {174822692, 120000000, 54822692, 30000000}, {120000000, 54822692, 0, 0},
     {{1, 636458, 255208, 381250, 0, 149744792}, {2, 636458, 255857, 380601, 0, 149488935},
      {36, 636458, 278920, 357538, 20000000, 120391835}, {37, 636808, 330812, 305996, 0, 120061023},
      {120, 636808, 408398, 228410, 10000000, 79457989}, {121, 565622, 363666, 201956, 0, 79094323},
      {293, 565622, 562757, 2865, 0, 564292}, {294, 565726, 564292, 1434, 0, 0}},
     {{true, 20000000, "", false}, {true, 10000000, "", false}}, 79124973, StrategyOutcome{62081170, 2054, 5}},
    {"an over-large prepayment takes the balance and clears the part",
     {"1500000", "3.05", "", "", "30", "2027", "2", PlanMethod::equalInstalment,
      {prepay(36, 20000000, PrepayStrategy::shortenTerm, LoanPart::commercial), prepay(40, 500000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     40, 2030, 5, {25458320, 10935061, 14523259, 139064939}, {10935061, 14523259, 0, 0},
     {{1, 636458, 255208, 381250, 0, 149744792}, {2, 636458, 255857, 380601, 0, 149488935},
      {39, 636458, 332144, 304314, 0, 119397927}, {40, 636458, 332988, 303470, 119064939, 0}},
     {{true, 20000000, "", false}, {true, 119064939, "", true}}, 79124973, StrategyOutcome{14524643, 2030, 5}},
    {"prepayment after row 12 and rate change from row 13: the prepayment first",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {rateChange(13, 3900000, LoanPart::commercial), prepay(12, 10000000, PrepayStrategy::shortenTerm, LoanPart::commercial)}},
     293, 2051, 5, {141477995, 90000000, 51477995, 10000000}, {90000000, 51477995, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {12, 530727, 128005, 402722, 10000000, 88497839}, {13, 480816, 193198, 287618, 0, 88304641},
      {14, 480816, 193826, 286990, 0, 88110815}, {292, 480816, 477706, 3110, 0, 479233},
      {293, 480791, 479233, 1558, 0, 0}},
     {{true, 0, "", false}, {true, 10000000, "", false}}, 91061512, StrategyOutcome{64279852, 2056, 12}},
    {"same period: 月供不变, 按整月重算, 减少月供, each on the term the one before left",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(24, 10000000, PrepayStrategy::shortenTerm, LoanPart::commercial), prepay(24, 5000000, PrepayStrategy::shortenTerm, LoanPart::commercial, Shortening::wholeMonths), prepay(24, 3000000, PrepayStrategy::lowerPayment, LoanPart::commercial)}},
     268, 2049, 4, {137544805, 82000000, 55544805, 18000000}, {82000000, 55544805, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {24, 530727, 134420, 396307, 18000000, 78920395}, {25, 511505, 189247, 322258, 0, 78731148},
      {267, 511505, 507353, 4152, 0, 509561}, {268, 511642, 509561, 2081, 0, 0}},
     {{true, 10000000, "", false}, {true, 5000000, "", false}, {true, 3000000, "", false}}, 91061512, StrategyOutcome{70234968, 2054, 11}},
    {"rate change to the same rate spreads M over the shortened term",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {prepay(12, 30000000, PrepayStrategy::shortenTerm, LoanPart::commercial), rateChange(30, 4900000, LoanPart::commercial)}},
     196, 2043, 4, {103920773, 70000000, 33920773, 30000000}, {70000000, 33920773, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {29, 530727, 267940, 262787, 0, 64088080}, {30, 530118, 268425, 261693, 0, 63819655},
      {195, 530118, 525815, 4303, 0, 527946}, {196, 530102, 527946, 2156, 0, 0}},
     {{true, 30000000, "", false}, {true, 0, "", false}}, 91061512, StrategyOutcome{64808903, 2056, 12}},
    {"a pay-off, then a prepayment in its row and a rate change from the next",
     {"1000000", "4.9", "", "", "30", "2027", "1", PlanMethod::equalInstalment,
      {payoff(30, LoanPart::commercial), prepay(30, 100000, PrepayStrategy::lowerPayment, LoanPart::commercial), rateChange(31, 4000000, LoanPart::commercial)}},
     30, 2029, 6, {15921810, 3897730, 12024080, 96102270}, {3897730, 12024080, 0, 0},
     {{1, 530727, 122394, 408333, 0, 99877606}, {2, 530727, 122893, 407834, 0, 99754713},
      {29, 530727, 137187, 393540, 0, 96240017}, {30, 530727, 137747, 392980, 96102270, 0}},
     {{true, 96102270, "", true}, {false, 0, "第30期还款后已无剩余本金", false}, {false, 0, "第31期已超过最后一期（第30期）", false}}, 91061512, StrategyOutcome{12024080, 2029, 6}},
};

// Row 1 of the first case by hand: interest 100000000 x 4.9% / 12 = 408333, principal 530727 -
// 408333 = 122394, balance 99877606. Figures are rounded to a whole fen in their row, and the next
// row starts from the rounded balance. The last row takes all that is left, 528362 + 2157 =
// 530519, so it may differ from the regular payment.
TEST(Plan, ExactFigures)
{
    for (const PlanCase &c : planCases) {
        SCOPED_TRACE(c.name);
        const PlanResult r = makePlan(c.input);
        // ASSERT here and on the row count, since the samples below index the rows directly; a
        // refused input shows the engine's own message.
        ASSERT_TRUE(r.error.empty()) << r.error.text;
        ASSERT_EQ(static_cast<int>(r.rows.size()), c.rows);
        // Row k lies k - 1 months after the first payment, so 298 rows from 2027-01 end in
        // 2051-10, and 3 rows from 2026-11 end in 2027-01.
        EXPECT_EQ(r.lastYear, c.lastYear);
        EXPECT_EQ(r.lastMonth, c.lastMonth);
        const PlanRow &t = r.totals;
        // The totals add up the rounded rows, so they match the table to the fen: 359 x 530727 +
        // 530519 = 191061512. A total worked out from the unrounded payment could be some fen away
        // from that.
        EXPECT_EQ(t.payment, c.totals.payment);
        EXPECT_EQ(t.principal, c.totals.principal);
        EXPECT_EQ(t.interest, c.totals.interest);
        EXPECT_EQ(t.prepaid, c.totals.prepaid);
        // The parts are computed and rounded separately and then added: 63742999 + 17002252 =
        // 80745251 of interest in the combined 等额本息 case.
        EXPECT_EQ(t.commercial.principal, c.parts.commercialPrincipal);
        EXPECT_EQ(t.commercial.interest, c.parts.commercialInterest);
        EXPECT_EQ(t.fund.principal, c.parts.fundPrincipal);
        EXPECT_EQ(t.fund.interest, c.parts.fundInterest);
        for (const RowFigures &s : c.samples) {
            SCOPED_TRACE("row " + std::to_string(s.period));
            // Periods count from 1 and the vector from 0, so sample 36 is at index 35. Comparing
            // row.period as well catches a plan whose numbering has slipped.
            const PlanRow &row = r.rows[static_cast<std::size_t>(s.period) - 1];
            EXPECT_EQ(row.period, s.period);
            // Where the strategies part: after 100,000 yuan prepaid at row 36, the interest of row
            // 37 is 348161 in both. 缩短期限 keeps the payment of 530727, so 182566 goes to principal
            // and the plan ends at row 298; 减少月供 drops to 475015 with 126854 of principal and runs
            // the full 360 rows.
            EXPECT_EQ(row.payment, s.payment);
            // Principal can be 0 but not negative. At 100% over 100 years the payment of 8333333
            // is just the interest, so the balance stays at 100000000 through row 1199, and row
            // 1200 pays 108333333.
            EXPECT_EQ(row.principal, s.principal);
            // A rate change acts before its row and a prepayment after it. With both at row 36,
            // the interest is 95405053 x 3.8% / 12 = 302116, and the 5000000 comes off only then:
            // 95405053 - 168386 - 5000000 = 90236667.
            EXPECT_EQ(row.interest, s.interest);
            // Prepayments in one row add up here: 10000000 + 5000000 + 3000000 = 18000000 at row
            // 24, while each keeps an outcome of its own.
            EXPECT_EQ(row.prepaid, s.prepaid);
            EXPECT_EQ(row.balance, s.balance);
        }
        ASSERT_EQ(r.adjustments.size(), c.outcomes.size());
        for (std::size_t k = 0; k < c.outcomes.size(); ++k) {
            SCOPED_TRACE("adjustment " + std::to_string(k));
            // Outcomes stand in the order of the input list, not in the order they act. One case
            // lists the prepayment of row 36 before the rate change that acts first, and still
            // expects the prepayment's outcome first. Callers can therefore match outcomes to
            // their own list by index.
            EXPECT_EQ(r.adjustments[k].applied, c.outcomes[k].applied);
            EXPECT_EQ(r.adjustments[k].prepaid, c.outcomes[k].prepaid);
            // The last row named in a reason is that of the adjusted plan: once the pay-off at 37
            // has ended it, a change at 50 is past row 37, though the loan was planned over 360.
            EXPECT_EQ(r.adjustments[k].reason, c.outcomes[k].reason);
            EXPECT_EQ(r.adjustments[k].cleared, c.outcomes[k].cleared);
        }
        EXPECT_EQ(r.interestWithoutAdjustments, c.interestWithoutAdjustments);
        ASSERT_EQ(r.otherStrategy.has_value(), c.otherStrategy.has_value());
        if (c.otherStrategy) {
            // Two cases mirror each other: the 缩短期限 case with 100,000 yuan at row 36 expects
            // 83011345 and 2056-12 here, which is the outcome of the 减少月供 case, and that one
            // expects 68089105 and 2051-10 in return.
            EXPECT_EQ(r.otherStrategy->interest, c.otherStrategy->interest);
            EXPECT_EQ(r.otherStrategy->lastYear, c.otherStrategy->lastYear);
            EXPECT_EQ(r.otherStrategy->lastMonth, c.otherStrategy->lastMonth);
        }
    }
}

// Adjustments that can never apply, as the window could still build them.
TEST(Plan, MalformedAdjustmentsChangeNothing)
{
    PlanInput input = validInput();
    // The yardstick for the end of the test: the same loan, planned before the list is filled.
    const PlanResult plain = makePlan(input);
    // One millionth of a percent over 100, the smallest excess the unit can express; the next line
    // is the same step below 0.
    Adjustment badRate = rateChange(12, 100'000'001, LoanPart::commercial);
    Adjustment negativeRate = rateChange(12, -1, LoanPart::commercial);
    // All in one list, so a bad entry must not disturb those after it. Periods 0 and -7 would
    // point before the first row, and the largest int would overflow if anything were added to it.
    input.adjustments = {prepay(0, 100, PrepayStrategy::shortenTerm, LoanPart::commercial),
                         prepay(-7, 100, PrepayStrategy::shortenTerm, LoanPart::commercial),
                         prepay(12, 0, PrepayStrategy::lowerPayment, LoanPart::commercial),
                         prepay(12, -100, PrepayStrategy::lowerPayment, LoanPart::commercial),
                         badRate, negativeRate,
                         prepay(std::numeric_limits<int>::max(), 1, PrepayStrategy::shortenTerm,
                                LoanPart::commercial)};
    const char *reasons[] = {"第0期不存在", "第-7期不存在", "提前还款金额须大于0", "提前还款金额须大于0",
                             "调整后年利率须在0至100%之间", "调整后年利率须在0至100%之间",
                             "第2147483647期已超过最后一期（第360期）"};
    const PlanResult r = makePlan(input);
    // The two lists are walked together by index, so their lengths must agree first.
    ASSERT_EQ(r.adjustments.size(), std::size(reasons));
    for (std::size_t k = 0; k < std::size(reasons); ++k) {
        EXPECT_FALSE(r.adjustments[k].applied);
        EXPECT_EQ(r.adjustments[k].reason, reasons[k]);
    }
    // Rows are compared as wholes, so a refused adjustment may not move a figure in them.
    EXPECT_EQ(r.rows, plain.rows);
    // None of the prepayments was applied, so there is no strategy to compare.
    EXPECT_FALSE(r.otherStrategy.has_value());
}

// ---- what the window shows beside the table ----------------------------------

// The commercial part of 1 500 000 at 3.05% from 2027-02, 200 000 repaid at
// row 36 (月供不变), ends 2051-08 as the single loan "缩短期限 月供不变 of the
// same loan" above; the fund part runs its 360 rows to 2057-01.
TEST(Plan, FactsBesideTheTable)
{
    using enum PrepayStrategy;
    using enum LoanPart;
    // The fields use several accepted spellings: 150万 is 1,500,000 yuan or 150'000'000 fen, 元 may
    // follow a number, and 30.0 is 30 years. The prepayment gives the two parts different lengths,
    // which is what tells the dates of a part from those of the plan below.
    PlanInput input{"150万", "3.05", "500000元", "3.1", "30.0", "2027", "2", PlanMethod::equalInstalment,
                    {prepay(36, 20'000'000, shortenTerm, commercial)}};
    const PlanResult r = makePlan(input);
    ASSERT_TRUE(r.error.empty()) << r.error.text;
    EXPECT_TRUE(r.combined);
    EXPECT_TRUE(r.commercial.present);
    EXPECT_EQ(r.commercial.amount, 150'000'000);
    EXPECT_EQ(r.commercial.rate, 3'050'000);
    // The parts end separately: the prepayment cuts the commercial part to 295 rows, ending in
    // 2051-08, while the fund part runs all 360 to 2057-01. The plan's own last date is the later
    // of the two.
    EXPECT_EQ(r.commercial.rows, 295);
    EXPECT_EQ(std::pair(r.commercial.lastYear, r.commercial.lastMonth), std::pair(2051, 8));
    EXPECT_EQ(r.fund.rows, 360);
    EXPECT_EQ(std::pair(r.fund.lastYear, r.fund.lastMonth), std::pair(2057, 1));
    EXPECT_EQ(std::pair(r.lastYear, r.lastMonth), std::pair(2057, 1));
    EXPECT_EQ(r.amount, 200'000'000);
    EXPECT_EQ(r.months, 360);
    // The term comes back without the trailing zero that was typed, in the form the file name
    // shows.
    EXPECT_EQ(r.years, "30");
    // Whole yuan go into the name without decimals, 2000000 for both parts together; 1000.50
    // further down keeps both of its digits, and 0.250 years becomes 0.25.
    EXPECT_EQ(planFileName(r), "还款计划表-2000000元-30年.csv");
    EXPECT_TRUE(r.anyApplied);
    // An outcome carries the adjustment it answers, so it can be described without the input list.
    EXPECT_EQ(r.adjustments[0].adjustment, input.adjustments[0]);

    // The same input turned into a single loan over three months. The fund rate stays filled in,
    // and must not bring the fund part back by itself.
    input.years = "0.250";
    input.commercialAmount = "1000.50";
    input.fundAmount = "";
    input.adjustments.clear();
    const PlanResult quarter = makePlan(input);
    EXPECT_FALSE(quarter.fund.present);
    EXPECT_EQ(quarter.fund.rows, 0);
    EXPECT_FALSE(quarter.anyApplied);
    EXPECT_EQ(planFileName(quarter), "还款计划表-1000.50元-0.25年.csv");

    // A snapshot keeps the typed texts next to the result made from them: the amount comes back as
    // 1000.50, and the rows are those that makePlan gives for the same input.
    const auto snapshot = makeSnapshot(input);
    EXPECT_EQ(snapshot->periodic().commercialAmount, "1000.50");
    EXPECT_EQ(snapshot->result.rows, quarter.rows);
}

// Which other strategy the comparison takes, and its caption.
TEST(Plan, Comparison)
{
    using enum PrepayStrategy;
    using enum LoanPart;
    // The building blocks of the lists below. absent addresses the fund part, which validInput
    // does not have, so it is never applied.
    const Adjustment shorten = prepay(12, 1'000'000, shortenTerm, commercial),
                     whole = prepay(12, 1'000'000, shortenTerm, commercial, Shortening::wholeMonths),
                     lower = prepay(24, 1'000'000, lowerPayment, commercial), clear = payoff(300, commercial),
                     rate = rateChange(12, 4'000'000, commercial), absent = prepay(12, 100, lowerPayment, fund);
    // The rule the table spells out: when the applied prepayments all use one strategy, the plan
    // is compared with all of them on the other; a mix is compared with each one swapped. Rate
    // changes do not count. A pay-off takes no side, but when it stands alone it still gives
    // eachSwapped and not none.
    struct Case {
        const char *name;
        std::vector<Adjustment> adjustments;
        Comparison comparison;
        const char *caption;
    } const cases[] = {
        {"none", {}, Comparison::none, "若每笔提前还款改用另一方式"},
        {"a rate change only", {rate}, Comparison::none, "若每笔提前还款改用另一方式"},
        {"缩短期限 only", {shorten, rate}, Comparison::allLowerPayment, "若全部改为减少月供"},
        {"按整月重算 only", {whole}, Comparison::allLowerPayment, "若全部改为减少月供"},
        {"减少月供 only, one not applied", {lower, absent}, Comparison::allShortenTerm, "若全部改为缩短期限"},
        {"both", {shorten, lower}, Comparison::eachSwapped, "若每笔提前还款改用另一方式"},
        {"a pay-off takes neither", {lower, clear}, Comparison::allShortenTerm, "若全部改为缩短期限"},
        {"a pay-off alone", {clear}, Comparison::eachSwapped, "若每笔提前还款改用另一方式"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlanInput input = validInput();
        input.adjustments = c.adjustments;
        const PlanResult r = makePlan(input);
        EXPECT_EQ(r.comparison, c.comparison);
        // none and eachSwapped share one caption, so the caption alone does not tell whether there
        // is a comparison to show.
        EXPECT_EQ(comparisonCaption(r.comparison), c.caption);
    }
}

// ---- what holds for every plan ---------------------------------------------

// A valid plan from 2027-01 that keeps every rule of planchecks.h.
void expectConsistent(const PlanResult &r, Fen commercial, Fen fund, int months)
{
    // fault returns the broken rule in words, so comparing it with an empty text prints that rule
    // when the test fails.
    EXPECT_EQ(planchecks::fault(r, commercial, fund, months), "");
    // Keeps a plan without rows from turning a failed check into a read past the end.
    if (!r.rows.empty()) {
        EXPECT_EQ(r.rows[0].date.year, 2027);
        EXPECT_EQ(r.rows[0].date.month, 1);
    }
}

// 2 methods x 4 terms x 5 amounts x 2 fund amounts x 4 rates give 320 loans, each planned three
// times: plain, with a mixed list of adjustments, and with only those that were applied. Rules are
// checked here instead of expected figures, so a new value in one of the lists needs no new
// results.
TEST(Plan, InvariantsOverAGrid)
{
    // In fen, from the smallest loan there is up to the limit of 10^12 yuan. Loans of 1 and 6 fen
    // have monthly payments of a few fen or none, where rounding weighs most against the loan.
    const Fen amounts[] = {1, 6, 100'000, 100'000'000, 100'000'000'000'000};
    // Both ends of the allowed range, 0 and 100, plus the smallest rate above 0 that six decimals
    // can write.
    const char *rates[] = {"0", "0.000001", "4.9", "100"};
    // The text goes into the input and the number is the months it stands for, 0.25 x 12 = 3. A
    // new pair has to keep to that, since the checks and the adjustment periods use the number.
    const std::pair<const char *, int> terms[] = {{"0.25", 3}, {"1", 12}, {"30", 360}, {"100", 1200}};
    for (PlanMethod method : {PlanMethod::equalInstalment, PlanMethod::equalPrincipal})
        for (auto [years, n] : terms)
            for (Fen loan : amounts)
                for (Fen fundLoan : {Fen{0}, Fen{30'000'000}})
                    for (const char *rate : rates) {
                        const std::string name = fenText(loan) + " + " + fenText(fundLoan) + " at " +
                                                 rate + "% over " + years + " years, method " +
                                                 std::to_string(static_cast<int>(method));
                        SCOPED_TRACE(name);
                        // fenText writes an amount that the readers accept, 100'000 as 1000.00, so
                        // the grid can be kept in fen. A fund loan of 0 becomes 0.00, which means
                        // no fund part, and its rate of 3.1 then has no effect.
                        PlanInput input{fenText(loan), rate, fenText(fundLoan), "3.1", years,
                                        "2027", "1", method, {}};
                        const PlanResult plain = makePlan(input);
                        expectConsistent(plain, loan, fundLoan, n);
                        // Nothing cleared sooner while a part pays over n fen a month.
                        if (loan > Fen{n} * n && (fundLoan == 0 || fundLoan > Fen{n} * n)) {
                            // For equal principal, the monthly share is rounded by at most half a
                            // fen, so n months gather at most n / 2 fen, less than one payment
                            // once that payment is over n fen. 10 fen over 12 months is below the
                            // limit: 0.83 rounds up to 1, and the loan is gone at row 10.
                            EXPECT_EQ(static_cast<int>(plain.rows.size()), n);
                        }

                        using enum PrepayStrategy;
                        using enum LoanPart;
                        // The list is not sorted by period and touches both parts. For n = 3 the
                        // periods are 1, 1, 2, 1, 2, 2, 3 and 8; max is needed because 3 / 4 is 0,
                        // and the + 1 keeps the amount above 0 for a loan of 1 fen. Without a fund
                        // loan the fund entries are refused.
                        input.adjustments = {
                            rateChange(std::max(1, n / 3), 5'500'000, commercial),
                            prepay(std::max(1, n / 4), loan / 5 + 1, shortenTerm, commercial),
                            prepay(n / 2 + 1, loan / 10 + 1, lowerPayment, commercial),
                            rateChange(n / 2, 3'100'000, fund),
                            prepay(n / 3 + 1, fundLoan / 3, lowerPayment, fund),
                            payoff(n - 1, fund),
                            prepay(n / 2 + 2, fundLoan / 7 + 1, shortenTerm, fund, Shortening::wholeMonths),
                            prepay(n + 5, 100, shortenTerm, commercial),
                        };
                        const PlanResult adjusted = makePlan(input);
                        expectConsistent(adjusted, loan, fundLoan, n);
                        // The adjustments must leave no trace in the figure they are measured
                        // against, so it has to equal the interest of the plain plan.
                        EXPECT_EQ(adjusted.interestWithoutAdjustments, plain.totals.interest);

                        // Those not applied change nothing.
                        const std::vector<Adjustment> applied =
                            planchecks::appliedOnly(input, adjusted);
                        EXPECT_LT(applied.size(), input.adjustments.size()); // the last never applies
                        input.adjustments = applied;
                        // Planning again with just the applied adjustments must give the same
                        // rows; a difference means that a refused one had an effect after all.
                        EXPECT_EQ(makePlan(input).rows, adjusted.rows);
                    }
}

// ---- the fields -------------------------------------------------------------

TEST(Plan, FieldErrors)
{
    using F = PlanField;
    using X = PlanFault;
    struct Case {
        const char *name;
        // A plain function pointer is enough, because the edits capture nothing; a lambda with a
        // capture would not convert to it.
        void (*edit)(PlanInput &);
        // The whole message is compared. For a term that is no whole number of months it shows the
        // product, 0.3 x 12 = 3.6 or 1.001 x 12 = 12.012, but for a term typed with 13 decimals
        // the product is left out.
        const char *error;
        // The field says where the error is and the fault says why. When neither amount gives a
        // loan, the error is placed on the commercial amount, although both fields are concerned.
        PlanField field;
        PlanFault fault;
    } const cases[] = {
        {"years not whole months", [](PlanInput &i) { i.years = "0.3"; },
         "还款年数须为整月数：0.3 年 = 3.6 个月", F::years, X::notWholeMonths},
        {"years with three decimals", [](PlanInput &i) { i.years = "1.001"; },
         "还款年数须为整月数：1.001 年 = 12.012 个月", F::years, X::notWholeMonths},
        {"years with many decimals", [](PlanInput &i) { i.years = "0.1234567890123"; }, "还款年数须为整月数", F::years, X::notWholeMonths},
        {"years zero", [](PlanInput &i) { i.years = "0.00"; }, "还款年数须大于0", F::years, X::notPositive},
        {"years empty", [](PlanInput &i) { i.years = " "; }, "请填写还款年数", F::years, X::empty},
        {"years over 100", [](PlanInput &i) { i.years = "100.25"; }, "还款年数不能超过100年", F::years, X::tooLarge},
        {"years far over 100", [](PlanInput &i) { i.years = "99999999999999999999"; }, "还款年数不能超过100年", F::years, X::tooLarge},
        {"years negative", [](PlanInput &i) { i.years = "-30"; }, "还款年数不能为负数", F::years, X::negative},
        {"amount not a number", [](PlanInput &i) { i.commercialAmount = "一百万"; }, "商业贷款金额不是有效的数字", F::commercialAmount, X::notNumber},
        {"万 with 7 decimals", [](PlanInput &i) { i.commercialAmount = "150.0000001万"; },
         "商业贷款金额以万为单位时最多有6位小数", F::commercialAmount, X::decimals},
        {"万 over 10^12 yuan", [](PlanInput &i) { i.fundAmount = "100000000.01万"; }, "公积金贷款金额不能超过1万亿元",
         F::fundAmount, X::tooLarge},
        {"amount negative", [](PlanInput &i) { i.commercialAmount = "-5"; }, "商业贷款金额不能为负数", F::commercialAmount, X::negative},
        {"amount with 3 decimals", [](PlanInput &i) { i.commercialAmount = "1.234"; }, "商业贷款金额最多有2位小数", F::commercialAmount, X::decimals},
        {"amount over 10^12 yuan", [](PlanInput &i) { i.commercialAmount = "1000000000000.01"; },
         "商业贷款金额不能超过1万亿元", F::commercialAmount, X::tooLarge},
        {"rate empty for a loan", [](PlanInput &i) { i.commercialRate = ""; }, "请填写商业贷款年利率", F::commercialRate, X::empty},
        {"rate over 100", [](PlanInput &i) { i.commercialRate = "100.000001"; }, "商业贷款年利率不能超过100%", F::commercialRate, X::tooLarge},
        {"rate with 7 decimals", [](PlanInput &i) { i.commercialRate = "4.1234567"; }, "商业贷款年利率最多有6位小数", F::commercialRate, X::decimals},
        {"rate of an absent part still read",
         [](PlanInput &i) {
             // The commercial part is absent and the fund part complete, yet the second point in
             // 4.9. is still an error: a rate that is filled in is read even when no loan uses it.
             // An empty rate would pass here, as LoanKinds shows.
             i.commercialAmount = "";
             i.commercialRate = "4.9.";
             i.fundAmount = "1000";
             i.fundRate = "3.1";
         },
         "商业贷款年利率不是有效的数字", F::commercialRate, X::notNumber},
        {"fund rate empty for a fund loan", [](PlanInput &i) { i.fundAmount = "1000"; }, "请填写公积金贷款年利率", F::fundRate, X::empty},
        {"fund amount not a number", [](PlanInput &i) { i.fundAmount = "1e5"; }, "公积金贷款金额不是有效的数字", F::fundAmount, X::notNumber},
        {"no amount", [](PlanInput &i) { i.commercialAmount = ""; }, "请填写商业贷款金额或公积金贷款金额", F::commercialAmount, X::noLoan},
        {"zero amounts",
         [](PlanInput &i) {
             // 0 counts as no loan and not as a fault of its own, so two zeros give the same
             // message as two empty fields.
             i.commercialAmount = "0";
             i.fundAmount = "0.00";
         },
         "请填写商业贷款金额或公积金贷款金额", F::commercialAmount, X::noLoan},
        {"year below 1900", [](PlanInput &i) { i.firstYear = "1899"; }, "首次还款年份须为1900至2200之间的整数", F::firstYear, X::outOfRange},
        {"year above 2200", [](PlanInput &i) { i.firstYear = "2201"; }, "首次还款年份须为1900至2200之间的整数", F::firstYear, X::outOfRange},
        {"year with a fraction", [](PlanInput &i) { i.firstYear = "2027.5"; }, "首次还款年份须为1900至2200之间的整数", F::firstYear, X::outOfRange},
        {"year empty", [](PlanInput &i) { i.firstYear = ""; }, "请填写首次还款年份", F::firstYear, X::empty},
        {"month 0", [](PlanInput &i) { i.firstMonth = "0"; }, "首次还款月份须为1至12之间的整数", F::firstMonth, X::outOfRange},
        {"month 13", [](PlanInput &i) { i.firstMonth = "13"; }, "首次还款月份须为1至12之间的整数", F::firstMonth, X::outOfRange},
        {"month not a number", [](PlanInput &i) { i.firstMonth = "一月"; }, "首次还款月份不是有效的数字", F::firstMonth, X::notNumber},
        // The first field in the window's order wins.
        {"amount before years",
         [](PlanInput &i) {
             // Two fields are bad, and the result has room for one error, so the term goes
             // unreported until the amount is right.
             i.commercialAmount = "x";
             i.years = "0";
         },
         "商业贷款金额不是有效的数字", F::commercialAmount, X::notNumber},
        {"commercial rate before fund amount",
         [](PlanInput &i) {
             i.commercialRate = "x";
             i.fundAmount = "x";
         },
         "商业贷款年利率不是有效的数字", F::commercialRate, X::notNumber},
        {"no amount before a bad fund rate",
         [](PlanInput &i) {
             // Whether there is a loan at all is settled before the fund rate is read, so the bad
             // fund rate stays unmentioned.
             i.commercialAmount = "";
             i.fundRate = "x";
         },
         "请填写商业贷款金额或公积金贷款金额", F::commercialAmount, X::noLoan},
        {"years before first year",
         [](PlanInput &i) {
             // 0.1 x 12 = 1.2 months is refused first; the year 1, which is below 1900, would be
             // the next error.
             i.years = "0.1";
             i.firstYear = "1";
         },
         "还款年数须为整月数：0.1 年 = 1.2 个月", F::years, X::notWholeMonths},
        {"first year before first month",
         [](PlanInput &i) {
             i.firstYear = "";
             i.firstMonth = "";
         },
         "请填写首次还款年份", F::firstYear, X::empty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, since the edits would otherwise pile up and an earlier error
        // would hide the one under test.
        PlanInput input = validInput();
        c.edit(input);
        const PlanResult r = makePlan(input);
        EXPECT_EQ(r.error.field, c.field);
        EXPECT_EQ(r.error.fault, c.fault);
        EXPECT_EQ(r.error.text, c.error);
        // An error leaves no rows, and planTable turns such a plan into an empty text, without
        // even a header line.
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(planTable(r), "");
    }
}

// An amount that is empty or 0 removes its part, and the rate of that part may then be empty. Two
// amounts above 0 are needed to make a plan combined. A rate of 0, with or without a percent sign,
// is a real rate and removes nothing.
TEST(Plan, LoanKinds)
{
    struct Case {
        const char *name, *commercial, *commercialRate, *fund, *fundRate;
        bool combined;
        Fen commercialLoan, fundLoan;
    } const cases[] = {
        {"empty fund amount: a single loan", "1000", "4.9", "", "", false, 100000, 0},
        {"zero fund amount: a single loan", "1000", "4.9", "0", "", false, 100000, 0},
        {"empty commercial amount: a fund loan", "", "", "500", "3.1", false, 0, 50000},
        {"zero commercial amount: a fund loan", "0", "4.9", "500", "3.1", false, 0, 50000},
        {"both: combined", "1000", "4.9", "500", "3.1", true, 100000, 50000},
        {"rate 0 allowed", "1000", "0", "500", "0%", true, 100000, 50000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PlanResult r = makePlan(
            {c.commercial, c.commercialRate, c.fund, c.fundRate, "1", "2027", "1", PlanMethod::equalInstalment, {}});
        EXPECT_EQ(r.combined, c.combined);
        // The absent part is checked as a loan of 0, and the term of 1 year gives the 12 months.
        expectConsistent(r, c.commercialLoan, c.fundLoan, 12);
    }
}

// Hand-read values of the number rule.
TEST(NumberRule, Accepted)
{
    // Each text is read twice, as an amount and as a rate. The two share their handling of digits,
    // blanks and full-width characters; they differ in scale, in the decimals allowed and in what
    // may follow the number: 万 and 元 for amounts, a percent sign for rates.
    struct Case {
        const char *text;
        // Amounts are in fen and rates in millionths of a percent, so the same 10 is 1000 in one
        // and 10000000 in the other. -1 can stand for a refusal because both readers refuse
        // negative numbers.
        std::int64_t amount, rate; // -1: refused in that field
    } const cases[] = {
        {"1,000,000", 100000000, -1},
        {" 1 000 000.5 ", 100000050, -1},
        {"1\t0", 1000, 10000000},
        {"1\u30000\u3000", 1000, 10000000},
        {"\uff11\uff12\uff0e\uff13\uff14", 1234, 12340000},
        {"\uff11\uff0c\uff10\uff10\uff10", 100000, -1},
        {".5", 50, 500000},
        {"5.", 500, 5000000},
        {"007.50", 750, 7500000},
        {"1,0,0", 10000, 100000000},
        {"0", 0, 0},
        {"1000000000000", 100'000'000'000'000, -1},
        {"4.9%", -1, 4900000},
        {"4.9 %", -1, 4900000},
        {"4.9\uff05", -1, 4900000},
        {"0.000001", -1, 1},
        {"4.900000000", 490, 4900000},
        // 万 and 元 on amounts only
        {"150万", 150'000'000, -1},
        {"150 万元", 150'000'000, -1},
        {"1,500,000元", 150'000'000, -1},
        {"\uff11\uff15\uff10万", 150'000'000, -1},
        {"0.000001万", 1, -1},
        {"123.456789万", 123'456'789, -1},
        {"100000000万", 100'000'000'000'000, -1},
    };
    // Some values by hand: the place of commas is not checked, so 1,0,0 is 100 yuan or 10000 fen.
    // Zeros at the end do not count as decimals, which is why 4.900000000 passes as an amount.
    // 0.000001万 is 0.01 yuan or 1 fen, so six decimals are the most that 万 can take.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const NumberRead amount = readAmount(c.text, "金额"), rate = readRate(c.text, "利率");
        EXPECT_EQ(amount.error.empty() ? amount.value : -1, c.amount);
        EXPECT_EQ(rate.error.empty() ? rate.value : -1, c.rate);
    }
}

TEST(NumberRule, Refused)
{
    struct Case {
        const char *name;
        // A std::string and not a char pointer: the case with a NUL holds two bytes, and as a C
        // string it would end after the 5 and be read as a good number.
        std::string text;
        // A null pointer leaves that reader unchecked, as where the text is good there: 1.005 has
        // too many decimals for an amount but is a valid rate, and 4万 is no rate but an amount of
        // 40,000 yuan.
        const char *amountError, *rateError;
    } const cases[] = {
        {"empty", "", "请填写金额", "请填写利率"},
        {"blanks and commas only", " ,\t\u3000", "请填写金额", "请填写利率"},
        {"a lone point", ".", "金额不是有效的数字", "利率不是有效的数字"},
        {"a lone minus", "-", "金额不是有效的数字", "利率不是有效的数字"},
        {"a lone percent", "%", "金额不是有效的数字", "利率不是有效的数字"},
        {"an exponent", "1e5", "金额不是有效的数字", "利率不是有效的数字"},
        {"a plus sign", "+5", "金额不是有效的数字", "利率不是有效的数字"},
        {"a minus inside", "5-1", "金额不是有效的数字", "利率不是有效的数字"},
        {"two points", "1.2.3", "金额不是有效的数字", "利率不是有效的数字"},
        {"a percent on an amount", "5%", "金额不是有效的数字", nullptr},
        {"a percent in front", "%5", "金额不是有效的数字", "利率不是有效的数字"},
        {"two percents", "5%%", "金额不是有效的数字", "利率不是有效的数字"},
        {"a digit after the percent", "4.9%5", "金额不是有效的数字", "利率不是有效的数字"},
        {"a line feed", "5\n", "金额不是有效的数字", "利率不是有效的数字"},
        {"a full-width minus", "\uff0d5", "金额不是有效的数字", "利率不是有效的数字"},
        {"a letter", "12a", "金额不是有效的数字", "利率不是有效的数字"},
        {"invalid UTF-8", "5\xff", "金额不是有效的数字", "利率不是有效的数字"},
        {"a cut full-width digit", "5\xef\xbc", "金额不是有效的数字", "利率不是有效的数字"},
        {"a cut ideographic space", "5\xe3\x80", "金额不是有效的数字", "利率不是有效的数字"},
        {"a NUL", std::string("5\0", 2), "金额不是有效的数字", "利率不是有效的数字"},
        {"negative", "-5", "金额不能为负数", "利率不能为负数"},
        {"negative zero", "-0", "金额不能为负数", "利率不能为负数"},
        {"three decimals", "1.005", "金额最多有2位小数", nullptr},
        {"seven decimals", "1.0000001", "金额最多有2位小数", "利率最多有6位小数"},
        {"over the limit", "1000000000000.01", "金额不能超过1万亿元", "利率不能超过100%"},
        {"twenty digits", "99999999999999999999", "金额不能超过1万亿元", "利率不能超过100%"},
        {"just over 100", "100.000001", nullptr, "利率不能超过100%"},
        {"万 on a rate", "4万", nullptr, "利率不是有效的数字"},
        {"元 before 万", "150元万", "金额不是有效的数字", nullptr},
        {"万 twice", "1万万", "金额不是有效的数字", nullptr},
        {"万 alone", "万元", "金额不是有效的数字", nullptr},
        {"万 in front", "万150", "金额不是有效的数字", nullptr},
        {"万 with a percent", "5万%", "金额不是有效的数字", nullptr},
        {"万 with 7 decimals", "1.0000001万", "金额以万为单位时最多有6位小数", nullptr},
        {"negative 万", "-1万", "金额不能为负数", nullptr},
        {"a cut 万", "5\xe4\xb8", "金额不是有效的数字", nullptr},
    };
    // Two cases turn on more than the value. -0 is refused for its sign, though 0 itself is
    // accepted, and twenty digits do not fit in 64 bits, yet must be reported as too large and not
    // wrap round to some smaller number.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.amountError) {
            // The name passed in becomes part of the message: 金额 in front of 不是有效的数字, or behind
            // 请填写 when the text is empty. The same reader thus serves several fields.
            EXPECT_EQ(readAmount(c.text, "金额").error.text, c.amountError);
        }
        if (c.rateError) {
            EXPECT_EQ(readRate(c.text, "利率").error.text, c.rateError);
        }
    }
}

TEST(Adjustments, Read)
{
    using enum PrepayStrategy;
    using enum LoanPart;
    using F = PlanField;
    using X = PlanFault;
    // A period is bounded by 1 and 1200, the months of the longest term of 100 years, and not by
    // the plan at hand, which the readers are not given. A period past the end of a shorter plan
    // is therefore read without error and refused later, when makePlan meets it.
    struct Case {
        const char *name;
        // The readers run while the table is being built; the loop below just compares what they
        // returned.
        AdjustmentRead read;
        // Empty for a refused text: an error and an adjustment exclude each other.
        std::optional<Adjustment> expected;
        const char *error;
        // The first bad field is reported, with the period before the amount: x and y together
        // give the error of the period. Both kinds of adjustment have a period, but each reports
        // it under a field of its own.
        PlanField field;
        PlanFault fault;
    } const cases[] = {
        {"prepayment", readPrepayment(" 36 ", "100,000", lowerPayment, fund),
         prepay(36, 10'000'000, lowerPayment, fund), "", F::none, X::none},
        {"prepayment in the last possible row", readPrepayment("1200", "0.01", shortenTerm, commercial),
         prepay(1200, 1, shortenTerm, commercial), "", F::none, X::none},
        {"period 0", readPrepayment("0", "1", shortenTerm, commercial), std::nullopt,
         "提前还款期数须为1至1200之间的整数", F::prepaymentPeriod, X::outOfRange},
        {"period past 100 years", readPrepayment("1201", "1", shortenTerm, commercial), std::nullopt,
         "提前还款期数须为1至1200之间的整数", F::prepaymentPeriod, X::outOfRange},
        {"period with a fraction", readPrepayment("1.5", "1", shortenTerm, commercial), std::nullopt,
         "提前还款期数须为1至1200之间的整数", F::prepaymentPeriod, X::outOfRange},
        {"period empty", readPrepayment("", "1", shortenTerm, commercial), std::nullopt, "请填写提前还款期数", F::prepaymentPeriod, X::empty},
        {"period before amount", readPrepayment("x", "y", shortenTerm, commercial), std::nullopt,
         "提前还款期数不是有效的数字", F::prepaymentPeriod, X::notNumber},
        {"amount empty", readPrepayment("36", "", shortenTerm, commercial), std::nullopt, "请填写提前还款金额", F::prepaymentAmount, X::empty},
        {"amount zero", readPrepayment("36", "0.00", shortenTerm, commercial), std::nullopt, "提前还款金额须大于0", F::prepaymentAmount, X::notPositive},
        {"amount negative", readPrepayment("36", "-1", shortenTerm, commercial), std::nullopt,
         "提前还款金额不能为负数", F::prepaymentAmount, X::negative},
        {"prepayment 按整月重算 in 万", readPrepayment("12", "20万", shortenTerm, commercial, Shortening::wholeMonths),
         prepay(12, 20'000'000, shortenTerm, commercial, Shortening::wholeMonths), "", F::none, X::none},
        {"rate change", readRateChange("60", "4.2%", fund), rateChange(60, 4'200'000, fund), "", F::none, X::none},
        {"rate change to 0", readRateChange("60", "0", commercial), rateChange(60, 0, commercial), "", F::none, X::none},
        {"rate empty", readRateChange("60", "", commercial), std::nullopt, "请填写调整后年利率", F::newRate, X::empty},
        {"rate over 100", readRateChange("60", "101", commercial), std::nullopt, "调整后年利率不能超过100%", F::newRate, X::tooLarge},
        {"rate period 0", readRateChange("0", "4", commercial), std::nullopt, "利率调整期数须为1至1200之间的整数", F::rateChangePeriod, X::outOfRange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read.error.text, c.error);
        EXPECT_EQ(c.read.error.field, c.field);
        EXPECT_EQ(c.read.error.fault, c.fault);
        // From here on both are set or both are empty; with both empty there is nothing more to
        // compare, and reading either would be undefined.
        ASSERT_EQ(c.read.adjustment.has_value(), c.expected.has_value());
        if (!c.expected)
            continue;
        const Adjustment &a = *c.read.adjustment, &e = *c.expected;
        EXPECT_EQ(a.kind, e.kind);
        EXPECT_EQ(a.period, e.period);
        EXPECT_EQ(a.part, e.part);
        EXPECT_EQ(a.amount, e.amount);
        EXPECT_EQ(a.wholeBalance, e.wholeBalance);
        EXPECT_EQ(a.rate, e.rate);
        // Strategy and shortening mean nothing for a rate change, so they are compared for
        // prepayments only.
        if (a.kind == AdjustmentKind::prepayment) {
            EXPECT_EQ(a.strategy, e.strategy);
            EXPECT_EQ(a.shortening, e.shortening);
        }
    }
}

TEST(Adjustments, Described)
{
    using enum PrepayStrategy;
    using enum LoanPart;
    // Money is grouped and has two decimals, while a rate loses its trailing zeros: 4'200'000
    // becomes 4.2%, 1 becomes 0.000001% and 100'000'000 is 100% without a point. A pay-off names
    // neither an amount nor a strategy. 按整月重算 is added for whole months; keeping the payment goes
    // unmentioned.
    const std::pair<Adjustment, const char *> cases[] = {
        {prepay(36, 10'000'000, shortenTerm, commercial), "第36期 提前还款 100,000.00元 缩短期限（商业贷款）"},
        {prepay(5, 123'456'789, lowerPayment, fund), "第5期 提前还款 1,234,567.89元 减少月供（公积金贷款）"},
        {prepay(1, 5, lowerPayment, fund), "第1期 提前还款 0.05元 减少月供（公积金贷款）"},
        {payoff(37, commercial), "第37期 提前还清全部剩余本金（商业贷款）"},
        {rateChange(60, 4'200'000, fund), "第60期 利率调整为 4.2%（公积金贷款）"},
        {rateChange(60, 3'250'000, commercial), "第60期 利率调整为 3.25%（商业贷款）"},
        {rateChange(2, 0, commercial), "第2期 利率调整为 0%（商业贷款）"},
        {rateChange(2, 1, commercial), "第2期 利率调整为 0.000001%（商业贷款）"},
        {rateChange(2, 100'000'000, commercial), "第2期 利率调整为 100%（商业贷款）"},
        {prepay(36, 10'000'000, shortenTerm, commercial, Shortening::wholeMonths),
         "第36期 提前还款 100,000.00元 缩短期限 按整月重算（商业贷款）"},
    };
    for (const auto &[adjustment, text] : cases)
        EXPECT_EQ(describeAdjustment(adjustment), text);
}

// An over-large prepayment says what it took: the balance after row 40 of
// "an over-large prepayment takes the balance and clears the part" above.
TEST(Adjustments, DescribedAsApplied)
{
    using enum PrepayStrategy;
    using enum LoanPart;
    // Three prepayments with three different fates: the first is taken in full, the second is
    // larger than the balance, and the third comes after the loan is gone.
    const PlanResult r = makePlan({"1500000", "3.05", "", "", "30", "2027", "2", PlanMethod::equalInstalment,
                                   {prepay(36, 20'000'000, shortenTerm, commercial),
                                    prepay(40, 500'000'000, shortenTerm, commercial),
                                    prepay(50, 10'000, lowerPayment, commercial)}});
    ASSERT_EQ(r.adjustments.size(), 3u);
    EXPECT_EQ(describeOutcome(r.adjustments[0]), "第36期 提前还款 200,000.00元 缩短期限（商业贷款）");
    // Row 40 starts at 119397927 and pays 332988 of principal, so 119064939 fen is left to take,
    // not the 500'000'000 asked for. The text gives that sum and says 已还清 in place of the
    // strategy, which has no balance left to act on.
    EXPECT_EQ(describeOutcome(r.adjustments[1]), "第40期 提前还款 1,190,649.39元 已还清（商业贷款）");
    EXPECT_FALSE(r.adjustments[2].applied);
    // Refused, so nothing was taken, and the text shows the amount and the strategy asked for.
    EXPECT_EQ(describeOutcome(r.adjustments[2]), "第50期 提前还款 100.00元 减少月供（商业贷款）");

    PlanInput input = validInput();
    input.adjustments = {payoff(2, commercial)};
    const PlanResult paidOff = makePlan(input);
    // cleared is set for a pay-off too, yet its text keeps the wording of describeAdjustment,
    // without a sum.
    EXPECT_TRUE(paidOff.adjustments[0].cleared);
    EXPECT_EQ(describeOutcome(paidOff.adjustments[0]), "第2期 提前还清全部剩余本金（商业贷款）");
}

// ---- texts --------------------------------------------------------------------

TEST(PlanText, FenText)
{
    // The sign has to be handled apart from the yuan: -5 fen is 0 whole yuan and must still show
    // its minus. The smallest Fen has no positive counterpart in 64 bits, so turning it round with
    // a plain minus would overflow; both ends of the range are in the table.
    struct Case {
        Fen value;
        // Grouping puts a comma before each three digits of the yuan: 99999 stays 999.99, and
        // 100000 is the first to get one, 1,000.00. planTable uses the ungrouped form, which
        // leaves the comma free as a separator.
        bool grouped;
        const char *text;
    } const cases[] = {
        {0, false, "0.00"},
        {5, false, "0.05"},
        {123456, false, "1234.56"},
        {-1200, false, "-12.00"},
        {-5, false, "-0.05"},
        {99999, true, "999.99"},
        {100000, true, "1,000.00"},
        {123456, true, "1,234.56"},
        {-123456789, true, "-1,234,567.89"},
        {100'000'000'000'000, true, "1,000,000,000,000.00"},
        {std::numeric_limits<Fen>::min(), false, "-92233720368547758.08"},
        {std::numeric_limits<Fen>::max(), true, "92,233,720,368,547,758.07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fenText(c.value, c.grouped), c.text);
}

// Both texts printed by tests/plan_reference.py.
TEST(PlanText, Table)
{
    // In fen: 100000 x 4.9% / 12 = 408 of interest and 33606 - 408 = 33198 of principal leave
    // 66802, shown as 668.02. Row 3 pays what is left, 33469 + 137. The text must match to the
    // last tab, including the empty date and balance cells of the totals line.
    PlanInput input{"1000", "4.9", "", "", "0.25", "2027", "1", PlanMethod::equalInstalment, {}};
    const std::string single = planTable(makePlan(input));
    EXPECT_EQ(single, "期数\t还款年月\t月供\t本金\t利息\t剩余本金\n"
                      "1\t2027-01\t336.06\t331.98\t4.08\t668.02\n"
                      "2\t2027-02\t336.06\t333.33\t2.73\t334.69\n"
                      "3\t2027-03\t336.06\t334.69\t1.37\t0.00\n"
                      "合计\t\t1008.18\t1000.00\t8.18\t\n");

    // A second part and a prepayment widen the table from 6 columns to 11: one for the prepaid
    // amount, and principal and interest for each part.
    input.fundAmount = "500";
    input.fundRate = "3.1";
    input.adjustments = {prepay(1, 30000, PrepayStrategy::lowerPayment, LoanPart::commercial)};
    // Row 1 adds the two parts: the payment is 336.06 + 166.24 + 1.29 = 503.59, and the balance
    // 668.02 - 300.00 + 333.76 = 701.78. From row 2 the commercial part pays 183.64 + 1.50 =
    // 185.14 in place of 336.06, since its strategy is 减少月供.
    EXPECT_EQ(planTable(makePlan(input)),
              "期数\t还款年月\t月供\t本金\t利息\t提前还款\t剩余本金\t"
              "商业贷款本金\t商业贷款利息\t公积金贷款本金\t公积金贷款利息\n"
              "1\t2027-01\t503.59\t498.22\t5.37\t300.00\t701.78\t331.98\t4.08\t166.24\t1.29\n"
              "2\t2027-02\t352.67\t350.31\t2.36\t0.00\t351.47\t183.64\t1.50\t166.67\t0.86\n"
              "3\t2027-03\t352.65\t351.47\t1.18\t0.00\t0.00\t184.38\t0.75\t167.09\t0.43\n"
              "合计\t\t1208.91\t1200.00\t8.91\t300.00\t\t700.00\t6.33\t500.00\t2.58\n");

    // Back to the single loan; the fund rate that stays behind changes nothing.
    input.fundAmount = "";
    input.adjustments.clear();
    std::string csv = single;
    // A plain replacement is enough, because no cell of this table holds a tab or a comma of its
    // own.
    std::replace(csv.begin(), csv.end(), '\t', ',');
    EXPECT_EQ(planTable(makePlan(input), ','), csv);

    // A plan with an error has no columns either, so a caller has to be ready for an empty list
    // before it indexes one.
    input.years = "0";
    EXPECT_TRUE(planColumns(makePlan(input)).empty());
}

// What a table model reads of the columns: kinds, getters and the totals row.
TEST(PlanText, Columns)
{
    PlanInput input{"1000", "4.9", "500", "3.1", "0.25", "2027", "1", PlanMethod::equalInstalment,
                    {prepay(1, 30000, PrepayStrategy::lowerPayment, LoanPart::commercial)}};
    const PlanResult r = makePlan(input);
    const std::vector<PlanColumn> columns = planColumns(r);
    // Period, date and nine money columns. The fixed indexes below rely on this number, hence
    // ASSERT.
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns[0].kind, ColumnKind::period);
    EXPECT_EQ(columns[1].kind, ColumnKind::yearMonth);
    const PlanRow &first = r.rows[0];
    // Row 1 of the combined table above.
    const Fen expected[] = {50359, 49822, 537, 30000, 70178, 33198, 408, 16624, 129};
    // The first two columns are not money, so expected starts two places later: columns[2] is the
    // payment, expected[0], and columns[6] the balance, expected[4].
    for (std::size_t k = 2; k < columns.size(); ++k) {
        SCOPED_TRACE(std::string(columns[k].title));
        EXPECT_EQ(columns[k].kind, ColumnKind::money);
        // The getter returns the bare fen of a row, and the text of the cell is that same figure
        // through fenText, without grouping.
        EXPECT_EQ(columns[k].money(first), expected[k - 2]);
        EXPECT_EQ(cellText(columns[k], first), fenText(expected[k - 2]));
    }
    EXPECT_EQ(cellText(columns[0], first), "1");
    EXPECT_EQ(cellText(columns[1], r.rows[2]), "2027-03");
    // true marks the totals row. It is a PlanRow like the others, but has no period or month to
    // show, so the first cell reads 合计 and the second is empty.
    EXPECT_EQ(cellText(columns[0], r.totals, true), "合计");
    EXPECT_EQ(cellText(columns[1], r.totals, true), "");
    EXPECT_EQ(columns[6].title, "剩余本金");
    // A sum of balances would mean nothing, so this column is marked as not summed and its totals
    // cell stays blank, while the prepaid column just before it adds up to 300.00.
    EXPECT_FALSE(columns[6].summed);
    EXPECT_EQ(cellText(columns[6], r.totals, true), "");
    EXPECT_EQ(cellText(columns[5], r.totals, true), "300.00");
}

} // namespace
