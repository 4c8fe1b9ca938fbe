#include "core/classic/loancalc.h"

#include "core/base/numbertext.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace core {

namespace {

// Beyond this many monthly payments (100 years) a schedule would run to
// millions of lines; such a term is not a loan anyone has.
constexpr double maxPayments = 1200;

const char *const confirmTitle = "【柯澜斋】请确认！";
const char *const hintTitle = "【柯澜斋】提示！";

Warning incompleteLoan() { return {confirmTitle, "【提示】你的数据不完整！"}; }
Warning loanOutOfRange() { return {confirmTitle, "【提示】你的数据超出计算范围！"}; }
Warning incompletePrepayment() { return {hintTitle, "您的数据不完整！"}; }
Warning prepaymentOutOfRange() { return {hintTitle, "您的数据超出计算范围！"}; }
Warning yearOrder() { return {hintTitle, "您的年份填写有错误！"}; }

bool allFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

double monthlyPayment(double P, double r, double n)
{
    const double g = std::pow(1 + r, n);
    return (g * (r * P)) / (g - 1);
}

struct Date {
    double year, month;
};

// Months of 0 or less carry back into earlier years, months over 12 forward,
// in one step (no loop: a typed month may be huge).
std::string dateText(Date d)
{
    const double carry = std::floor((d.month - 1) / 12);
    if (carry != 0) {
        d.year += carry;
        d.month -= 12 * carry;
    }
    return numberText(d.year) + "年" + numberText(d.month) + "月";
}

// "【第" month "月】" payment "元\r\n", built in one allocation: a schedule
// has hundreds of them.
std::string scheduleLine(double month, double payment)
{
    std::string line;
    line.reserve(48);
    line.append("【第");
    appendNumberText(line, month);
    line.append("月】");
    appendMoneyText(line, payment);
    line.append("元\r\n");
    return line;
}

} // namespace

InstalmentResult calcEqualInstalment(std::string_view amount, std::string_view rate,
                                     std::string_view years)
{
    const double P = readNumber(amount);
    const double R = readNumber(rate);
    const double Y = readNumber(years);
    const double n = 12 * Y;
    if (P == 0 || Y == 0 || R == 0)
        return {incompleteLoan(), {}, {}, {}};
    const double r = R / 1200;
    const double M = monthlyPayment(P, r, n);
    const double T = n * M;
    const double I = T - P;
    if (!allFinite({M, T, I}))
        return {loanOutOfRange(), {}, {}, {}};
    return {std::nullopt, moneyText(M), moneyText(T), moneyText(I)};
}

PrincipalResult calcEqualPrincipal(std::string_view amount, std::string_view rate,
                                   std::string_view years)
{
    const double P = readNumber(amount);
    const float Rf = static_cast<float>(readNumber(rate));
    const double Y = readNumber(years);
    const double n = 12 * Y;
    if (P == 0 || Y == 0 || Rf == 0)
        return {incompleteLoan(), {}, {}, {}};
    if (!(n <= maxPayments))
        return {loanOutOfRange(), {}, {}, {}};
    const float mr = Rf / 1200.0f;

    PrincipalResult result;
    result.lines.reserve(static_cast<std::size_t>(std::max(n, 0.0)));
    for (double i = 1; i <= n; ++i) {
        const double a = P / n;
        const double repaid = ((i - 1) * P) / n;
        const double payment = a + mr * (P - repaid);
        if (!std::isfinite(payment))
            return {loanOutOfRange(), {}, {}, {}};
        result.lines.push_back(scheduleLine(i, payment));
    }
    const double interest = (n + 1) * (mr * (P * 0.5));
    const double total = interest + P;
    if (!allFinite({interest, total}))
        return {loanOutOfRange(), {}, {}, {}};
    result.allrates = moneyText(interest);
    result.allpay = moneyText(total);
    return result;
}

// Step by step:
//  r = R / 1200, n = 12 T, M the equal instalment; original last date
//  (Y1 + T, M1 - 1); k months paid before the planned month, from d = PY - Y1
//  (d = 0: PM - M1; d >= 1: counted through the years between);
//  S = k M; principal B = sum over i = 1 .. k of (1+r)^(i-1) M - (1+r)^(i-1) (r P);
//  interest S - B.
//  payoff: due = (1 + r)(P - B), next = 0, saved = n M - S - due, ends (PY, PM).
//  partial, with the extra H: due = H + M, rest = (P - B) - H - (M - r (P - B)).
//    shortenTerm: q = floor(ln(M / (M - r rest)) / ln(1 + r) + 1e-9) months
//      (the 1e-9 absorbs the rounding of an exact whole count), next the
//      instalment of rest over q, saved = n M - S - due - q next, ends PM + q.
//      q = 0: one last payment rest (1 + r) in the month after, ends PM + 1.
//    lowerPayment: m = n - k - 1 months left, next the instalment of rest over
//      m, saved = n M - S - due - m next, ends on the original date.
//      m <= 0: next = 0, saved = n M - S - due.
//    rest <= 0 (the extra clears the loan): the payoff results.
//  A planned year before the first one, or a month before the first in the
//  same year, warns about the years and computes with k = 0; a planned month
//  after the last payment (k >= n) warns the same and stops.
PrepaymentResult calcPrepayment(const PrepaymentInput &input)
{
    const double P = readNumber(input.loan);
    const double T = readNumber(input.yeartime);
    const double R = readNumber(input.Comrate);
    const double Y1 = readNumber(input.ytime1);
    const double M1 = readNumber(input.monthtime1);
    const double PY = readNumber(input.planyear);
    const double PM = readNumber(input.planmonth);

    PrepaymentResult result;
    const auto stopWith = [](Warning w) {
        PrepaymentResult stopped;
        stopped.warning = std::move(w);
        stopped.stop = true;
        return stopped;
    };
    if (P == 0 || T == 0 || R == 0 || Y1 == 0 || M1 == 0 || PY == 0 || PM == 0)
        return stopWith(incompletePrepayment());

    const double r = R / 1200;
    const double n = 12 * T;
    if (!(n <= maxPayments))
        return stopWith(prepaymentOutOfRange());
    const double M = monthlyPayment(P, r, n);
    const Date originalEnd{Y1 + T, M1 - 1};

    const double d = PY - Y1;
    double k = 0;
    if (d == 0)
        k = PM - M1;
    else if (d >= 1)
        k = 12 * ((PY - Y1) - 1) + ((PM - 1) + ((12 - M1) + 1));
    else
        result.warning = yearOrder();
    if (k < 0) {
        result.warning = yearOrder();
        k = 0;
    }
    if (k >= n)
        return stopWith(yearOrder());

    const double S = k * M;
    double B = 0;
    for (double i = 1; i <= k; ++i) {
        const double grown = std::pow(1 + r, i - 1);
        B = B + ((grown * M) - (grown * (r * P)));
    }
    const double I = S - B;

    double due = (1 + r) * (P - B);
    double next = 0;
    double saved = ((n * M) - S) - due;
    Date end{PY, PM};
    if (input.mode != PrepayMode::payoff) {
        const double H = readNumber(input.huankuan);
        const double part = M - r * (P - B);
        const double rest = ((P - B) - H) - part;
        if (rest > 0) {
            due = H + M;
            if (input.mode == PrepayMode::shortenTerm) {
                const double q = std::floor(std::log(M / (M - r * rest)) / std::log(1 + r) + 1e-9);
                if (q == 0) {
                    next = rest * (1 + r);
                    saved = (((n * M) - S) - due) - next;
                    end = {PY, PM + 1};
                } else {
                    const double grown = std::pow(1 + r, q);
                    next = (grown * (r * rest)) / (grown - 1);
                    saved = (((n * M) - S) - due) - (q * next);
                    const double years = std::floor(q / 12);
                    end = {PY + years, PM + (q - 12 * years)};
                }
            } else {
                const double m = (n - k) - 1;
                end = originalEnd;
                if (m <= 0) {
                    next = 0;
                    saved = ((n * M) - S) - due;
                } else {
                    const double grown = std::pow(1 + r, m);
                    next = (grown * (r * rest)) / (grown - 1);
                    saved = (((n * M) - S) - due) - (m * next);
                }
            }
        }
    }

    if (!allFinite({M, S, B, I, due, next, saved, originalEnd.year, originalEnd.month, end.year,
                    end.month}))
        return stopWith(prepaymentOutOfRange());

    result.yuekuan = moneyText(M);
    result.lastdate = dateText(originalEnd);
    result.allpayed = moneyText(S);
    result.huanben = moneyText(B);
    result.huanli = moneyText(I);
    result.Text8 = moneyText(due);
    result.Text9 = moneyText(next);
    result.Text10 = moneyText(saved);
    result.text11 = dateText(end);
    return result;
}

} // namespace core
