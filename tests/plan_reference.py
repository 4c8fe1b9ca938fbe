#!/usr/bin/env python3
"""Expected figures of the repayment plans in plan_test.cpp, computed apart
from the C++ code: exact rationals throughout, M included (no floating
point), rounding half away from zero; 按整月重算 tries every whole number of
months against the exact annuity factor. Run by hand; paste the output into
the table of cases in plan_test.cpp. With --dated, the dated plans of
datedplan_test.cpp, written whole to tests/datedplan_cases.inc.

    python3 tests/plan_reference.py
    python3 tests/plan_reference.py --dated > tests/datedplan_cases.inc
"""

import datetime
from fractions import Fraction

YUAN = 100  # fen


def rounded(x):
    x = Fraction(x)
    n = (abs(x.numerator) * 2 + x.denominator) // (2 * x.denominator)
    return n if x >= 0 else -n


def monthly(rate_percent):
    return Fraction(rate_percent) / 1200


def annuity(balance, rate, rows):
    r = monthly(rate)
    if r == 0:
        return rounded(Fraction(balance, rows))
    g = (1 + r) ** rows
    return rounded(balance * r * g / (g - 1))


def instalment(method, balance, rate, rows):
    if method == "equalInstalment":
        return annuity(balance, rate, rows)
    return rounded(Fraction(balance, rows))


class Part:
    """One loan part, month by month, with its adjustments."""

    def __init__(self, name, fen, rate, months, method):
        self.name, self.fen, self.rate, self.months, self.method = name, fen, rate, months, method


def ordinal(n):
    return f"第{n}期"


def clears_at(method, balance, rate, pay, after, last):
    """The row at which keeping `pay` clears `balance` after row `after`; the
    planned last row when not sooner, or when a row would pay no principal."""
    row = after
    while True:
        row += 1
        if row == last:
            return row
        i = rounded(balance * monthly(rate))
        principal = pay - i if method == "equalInstalment" else min(pay, balance)
        if principal <= 0:
            return last
        if principal >= balance:
            return row
        balance -= principal


def factor(rate, q):
    """a(r, q) = (1 - (1 + r)^-q) / r, exactly; q at r = 0."""
    r = monthly(rate)
    return Fraction(q) if r == 0 else (1 - (1 + r) ** -q) / r


def whole_months(method, balance, rate, pay, most):
    """按整月重算: the rows left, q in [1, most], by trying every q."""
    if method == "equalInstalment":
        fits = [q for q in range(1, most + 1) if pay * factor(rate, q) <= balance]
    else:
        fits = [q for q in range(1, most + 1) if pay == 0 or q <= Fraction(balance, pay)]
    return max([1] + fits)


def run_part(part, adjustments, swap):
    """Rows [(principal, interest, prepaid, balance)] and {index: (applied, prepaid, reason)}."""
    mine = [(k, a) for k, a in enumerate(adjustments) if a["part"] == part.name]
    ordered = sorted(mine, key=lambda ka: (ka[1]["period"], ka[1]["kind"] == "prepay"))
    outcome = {}
    balance, rate, last = part.fen, part.rate, part.months
    pay = instalment(part.method, balance, rate, last)
    rows = []
    row = 0
    while balance > 0:
        row += 1
        for k, a in ordered:
            if a["period"] != row or a["kind"] != "rate":
                continue
            if part.method == "equalInstalment":
                pay = annuity(balance, a["rate"], last - row + 1)
            rate = a["rate"]
            outcome[k] = (True, 0, "", False)
        i = rounded(balance * monthly(rate))
        if row == last:
            principal = balance
        elif part.method == "equalInstalment":
            principal = max(0, min(pay - i, balance))
        else:
            principal = min(pay, balance)
        balance -= principal
        prepaid = 0
        for k, a in ordered:
            if a["period"] != row or a["kind"] != "prepay":
                continue
            if balance == 0:
                outcome[k] = (False, 0, ordinal(row) + "还款后已无剩余本金", False)
                continue
            take = balance if a.get("whole") else min(a["fen"], balance)
            rest = balance - take
            if rest > 0:
                shorten = (a["strategy"] == "shorten") != swap
                if shorten and a.get("whole_months"):
                    q = whole_months(part.method, rest, rate, pay, last - row)
                    last = row + q
                    pay = instalment(part.method, rest, rate, q)
                elif shorten:
                    last = clears_at(part.method, rest, rate, pay, row, last)
                else:
                    pay = instalment(part.method, rest, rate, last - row)
            balance = rest
            prepaid += take
            outcome[k] = (True, take, "", rest == 0)
        rows.append((principal, i, prepaid, balance))
    for k, a in ordered:
        if k not in outcome:
            outcome[k] = (False, 0, f"{ordinal(a['period'])}已超过最后一期（{ordinal(len(rows))}）", False)
    return rows, outcome


def fen_of(text):
    return int(Fraction(text) * YUAN) if text else 0


def plan(case, adjustments, swap=False):
    months = int(Fraction(case["years"]) * 12)
    parts = []
    if fen_of(case["c"][0]) > 0:
        parts.append(Part("commercial", fen_of(case["c"][0]), Fraction(case["c"][1]), months, case["method"]))
    if case.get("f") and fen_of(case["f"][0]) > 0:
        parts.append(Part("fund", fen_of(case["f"][0]), Fraction(case["f"][1]), months, case["method"]))
    names = {p.name for p in parts}
    outcome = {}
    for k, a in enumerate(adjustments):
        if a["part"] not in names:
            outcome[k] = (False, 0, ("商业贷款" if a["part"] == "commercial" else "公积金贷款") + "已不存在", False)
    per_part = {}
    for p in parts:
        rows, out = run_part(p, adjustments, swap)
        per_part[p.name] = rows
        outcome.update(out)
    count = max(len(r) for r in per_part.values())
    empty = (0, 0, 0, 0)
    rows = []
    for k in range(count):
        c = per_part.get("commercial", [])
        f = per_part.get("fund", [])
        cr = c[k] if k < len(c) else empty
        fr = f[k] if k < len(f) else empty
        rows.append((cr, fr))
    return rows, [outcome[k] for k in range(len(adjustments))]


def date(case, row):
    y, m = case["first"]
    months = y * 12 + (m - 1) + (row - 1)
    return months // 12, months % 12 + 1


def prepay(period, yuan, strategy, part="commercial"):
    return {"kind": "prepay", "period": period, "fen": fen_of(yuan), "strategy": strategy, "part": part}


def whole_months_prepay(period, yuan, part="commercial"):
    return {**prepay(period, yuan, "shorten", part), "whole_months": True}


def payoff(period, part="commercial"):
    return {"kind": "prepay", "period": period, "fen": 0, "whole": True, "strategy": "shorten", "part": part}


def rate_change(period, rate, part="commercial"):
    return {"kind": "rate", "period": period, "rate": Fraction(rate), "part": part}


def cpp_adjustment(a):
    part = "LoanPart::" + a["part"]
    if a["kind"] == "rate":
        micro = int(a["rate"] * 1_000_000)
        return f"rateChange({a['period']}, {micro}, {part})"
    if a.get("whole"):
        return f"payoff({a['period']}, {part})"
    strategy = "PrepayStrategy::shortenTerm" if a["strategy"] == "shorten" else "PrepayStrategy::lowerPayment"
    if a.get("whole_months"):
        return f"prepay({a['period']}, {a['fen']}, {strategy}, {part}, Shortening::wholeMonths)"
    return f"prepay({a['period']}, {a['fen']}, {strategy}, {part})"


def interest_total(rows):
    return sum(c[1] + f[1] for c, f in rows)


def money(fen):
    return f"{'-' if fen < 0 else ''}{abs(fen) // 100}.{abs(fen) % 100:02d}"


def table_text(case):
    """The clipboard text of the plan, as a C++ string literal, one line a row."""
    rows, _ = plan(case, case.get("adj", []))
    combined = bool(case.get("f"))
    prepaid = any(c[2] + f[2] for c, f in rows)
    head = ["期数", "还款年月", "月供", "本金", "利息"] + (["提前还款"] if prepaid else []) + ["剩余本金"]
    if combined:
        head += ["商业贷款本金", "商业贷款利息", "公积金贷款本金", "公积金贷款利息"]
    lines = [head]
    total = [0] * 9
    for k, (c, f) in enumerate(rows, 1):
        y, m = date(case, k)
        p, i = c[0] + f[0], c[1] + f[1]
        figures = [p + i, p, i, c[2] + f[2], c[3] + f[3], c[0], c[1], f[0], f[1]]
        total = [a + b for a, b in zip(total, figures)]
        lines.append([str(k), f"{y}-{m:02d}"] + row_cells(figures, prepaid, combined))
    total[4] = None
    lines.append(["合计", ""] + row_cells(total, prepaid, combined))
    return "\n".join('    "' + "\\t".join(cells) + '\\n"' for cells in lines)


def row_cells(figures, prepaid, combined):
    payment, principal, interest, pre, balance, cp, ci, fp, fi = figures
    cells = [money(payment), money(principal), money(interest)]
    if prepaid:
        cells.append(money(pre))
    cells.append("" if balance is None else money(balance))
    if combined:
        cells += [money(cp), money(ci), money(fp), money(fi)]
    return cells


def emit(case):
    adjustments = case.get("adj", [])
    rows, outcome = plan(case, adjustments)
    n = len(rows)

    def merged(k):
        c, f = rows[k - 1]
        principal, interest = c[0] + f[0], c[1] + f[1]
        return (k, principal + interest, principal, interest, c[2] + f[2], c[3] + f[3])

    samples = sorted({1, 2, *case.get("rows", []), n - 1, n} & set(range(1, n + 1)))
    sums = [sum(merged(k)[j] for k in range(1, n + 1)) for j in (1, 2, 3, 4)]
    cp = sum(c[0] for c, _ in rows)
    ci = sum(c[1] for c, _ in rows)
    fp = sum(f[0] for _, f in rows)
    fi = sum(f[1] for _, f in rows)
    without = interest_total(plan(case, [])[0])
    other = "std::nullopt"
    if sums[3] > 0:
        other_rows, _ = plan(case, adjustments, swap=True)
        y, m = date(case, len(other_rows))
        other = f"StrategyOutcome{{{interest_total(other_rows)}, {y}, {m}}}"
    c = case["c"]
    f = case.get("f", ("", ""))
    ly, lm = date(case, n)
    method = "PlanMethod::" + case["method"]
    print(f'    {{"{case["name"]}",')
    print(f'     {{"{c[0]}", "{c[1]}", "{f[0]}", "{f[1]}", "{case["years"]}", '
          f'"{case["first"][0]}", "{case["first"][1]}", {method},')
    print(f'      {{{", ".join(cpp_adjustment(a) for a in adjustments)}}}}},')
    print(f"     {n}, {ly}, {lm}, {{{', '.join(map(str, sums))}}}, {{{cp}, {ci}, {fp}, {fi}}},")
    cells = ["{" + ", ".join(map(str, merged(k))) + "}" for k in samples]
    lines = [", ".join(cells[k:k + 2]) for k in range(0, len(cells), 2)]
    print("     {" + ",\n      ".join(lines) + "},")
    flag = {True: "true", False: "false"}
    outs = ", ".join(f'{{{flag[a]}, {p}, "{r}", {flag[c]}}}' for a, p, r, c in outcome)
    print(f"     {{{outs}}}, {without}, {other}}},")


EI, EP = "equalInstalment", "equalPrincipal"
base = {"c": ("1000000", "4.9"), "years": "30", "first": (2027, 1), "method": EI}


def like(name, **changes):
    return {**base, "name": name, **changes}


CASES = [
    like("single 等额本息", rows=[12, 13, 180]),
    like("single 等额本金", method=EP, rows=[12, 13, 180]),
    like("combined 等额本息", c=("700000", "4.9"), f=("300000", "3.25"), rows=[180]),
    like("combined 等额本金", c=("700000", "4.9"), f=("300000", "3.25"), method=EP, rows=[180]),
    like("rate 0 等额本息", c=("100000", "0"), years="10"),
    like("rate 0 等额本金", c=("100000", "0"), years="10", method=EP),
    like("tiny 等额本息 cleared at row 10 of 12", c=("0.10", "4.9"), years="1"),
    like("tiny 等额本金 cleared at row 3 of 4", c=("0.06", "4.9"), years="0.25", method=EP),
    like("three months, first payment in November", c=("1000", "4.9"), years="0.25", first=(2026, 11)),
    like("100 years 等额本息", years="100", rows=[600]),
    like("100 years combined 等额本金", c=("700000", "4.9"), f=("300000", "3.25"), years="100", method=EP),
    like("10^12 yuan at 6.5%", c=("1000000000000", "6.5")),
    like("rate 100% over 100 years", c=("1000000", "100"), years="100"),
    like("table: 1000 yuan over 3 months", c=("1000", "4.9"), years="0.25"),
    like("table: combined, a prepayment", c=("1000", "4.9"), f=("500", "3.1"), years="0.25",
         adj=[prepay(1, "300", "lower")]),
    like("M not below the first interest when g is huge and B r ends in half a fen",
         c=("1551615", "94"), years="100"),
    like("pure fund loan", c=("", ""), f=("600000", "3.1"), years="20"),
    # adjustments
    like("prepay 100,000 at 36, 缩短期限", adj=[prepay(36, "100000", "shorten")], rows=[36, 37]),
    like("prepay 100,000 at 36, 减少月供", adj=[prepay(36, "100000", "lower")], rows=[36, 37]),
    like("等额本金 prepay 缩短期限", method=EP, adj=[prepay(36, "100000", "shorten")], rows=[36, 37]),
    like("等额本金 prepay 减少月供", method=EP, adj=[prepay(36, "100000", "lower")], rows=[36, 37]),
    like("rate up from 60", adj=[rate_change(60, "5.5")], rows=[59, 60]),
    like("rate down from 60", adj=[rate_change(60, "4.2")], rows=[59, 60]),
    like("等额本金 rate change keeps a", method=EP, adj=[rate_change(60, "3.95")], rows=[59, 60]),
    like("same period: rate before the row, prepayment after, whatever the list order",
         adj=[prepay(36, "50000", "lower"), rate_change(36, "3.8")], rows=[35, 36, 37]),
    like("same period: two prepayments in list order",
         adj=[prepay(24, "30000", "lower"), prepay(24, "20000", "shorten")], rows=[24, 25]),
    like("several adjustments",
         adj=[prepay(24, "50000", "shorten"), rate_change(48, "4.3"), prepay(60, "100000", "lower"),
              rate_change(120, "3.9"), prepay(150, "200000", "shorten")],
         rows=[24, 25, 48, 60, 61, 120, 150, 151]),
    like("combined: fund prepaid, commercial repriced", c=("700000", "4.9"), f=("300000", "3.25"),
         adj=[prepay(12, "100000", "shorten", "fund"), rate_change(24, "4.2", "commercial")],
         rows=[12, 13, 24]),
    like("combined: fund paid off, commercial runs on", c=("700000", "4.9"), f=("300000", "3.25"),
         adj=[payoff(100, "fund")], rows=[100, 101]),
    like("whole balance at 37, a later adjustment past the end",
         adj=[payoff(37), rate_change(50, "4.0")], rows=[37]),
    like("prepayment beyond the balance takes the balance", c=("100000", "4.9"), years="5",
         adj=[prepay(12, "900000", "lower")], rows=[12]),
    like("not applied: past the last row, a part that is absent, nothing left",
         adj=[prepay(400, "1000", "shorten"), rate_change(12, "4.0", "fund"), prepay(300, "1000", "lower"),
              payoff(200), prepay(200, "1000", "shorten")]),
    like("not applied: a prepayment in the last row", adj=[prepay(360, "1000", "lower")]),
    like("rate 100% from row 2: M pays no principal until a prepayment shortens the term", years="100",
         adj=[rate_change(2, "100"), prepay(10, "1000", "shorten")], rows=[10, 11]),
    like("shorter term moves the last row that a later rate change spreads over",
         adj=[prepay(12, "400000", "shorten"), rate_change(24, "5.2")], rows=[12, 13, 24]),
    # ties: P / n and M at 0% exactly half a fen (1 200 006 fen / 12)
    like("等额本金 a = round(P / n) at a tie", c=("12000.06", "4.9"), years="1", method=EP),
    like("M at 0% at a tie", c=("12000.06", "0"), years="1"),
    # M a fen off in double: exact M = 8 446 044 442.785001 yuan... rounds up
    like("M decided exactly near a half fen", c=("992092893769.33", "4.165"), years="1"),
    # no adjustment refused for the payment it leads to
    like("等额本金 减少月供 leaving 1 fen: a = 0, the last row takes it", c=("1000", "4.9"), years="1",
         method=EP, adj=[prepay(1, "916.66", "lower")]),
    like("减少月供 of all but 0.60 yuan at row 12", adj=[prepay(12, "984977.79", "lower")], rows=[12, 13]),
    like("rate 60% from row 13", adj=[rate_change(13, "60")], rows=[12, 13]),
    # 缩短期限: the prepayment window's case (first payment 2027-02, row 36 is 2030-01)
    like("缩短期限 按整月重算 as the prepayment window", c=("1500000", "3.05"), first=(2027, 2),
         adj=[whole_months_prepay(36, "200000")], rows=[36, 37]),
    like("缩短期限 月供不变 of the same loan", c=("1500000", "3.05"), first=(2027, 2),
         adj=[prepay(36, "200000", "shorten")], rows=[36, 37]),
    like("等额本金 缩短期限 按整月重算", method=EP, adj=[whole_months_prepay(36, "100000")], rows=[36, 37]),
    like("按整月重算 of one fen ends by the planned last row", adj=[whole_months_prepay(100, "0.01")],
         rows=[100, 101]),
    like("rate 0 按整月重算 of a balance that is no whole number of payments", c=("100000", "0"), years="10",
         adj=[whole_months_prepay(12, "20000")], rows=[12, 13]),
    like("按整月重算 compared with 减少月供", c=("1500000", "3.05"), first=(2027, 2),
         adj=[whole_months_prepay(36, "200000"), prepay(120, "100000", "lower")], rows=[36, 37, 120, 121]),
    like("an over-large prepayment takes the balance and clears the part", c=("1500000", "3.05"),
         first=(2027, 2), adj=[prepay(36, "200000", "shorten"), prepay(40, "5000000", "shorten")], rows=[40]),
    # on one due date: what the row before left, then what the next row starts with
    like("prepayment after row 12 and rate change from row 13: the prepayment first",
         adj=[rate_change(13, "3.9"), prepay(12, "100000", "shorten")], rows=[12, 13, 14]),
    like("same period: 月供不变, 按整月重算, 减少月供, each on the term the one before left",
         adj=[prepay(24, "100000", "shorten"), whole_months_prepay(24, "50000"), prepay(24, "30000", "lower")],
         rows=[24, 25]),
    like("rate change to the same rate spreads M over the shortened term",
         adj=[prepay(12, "300000", "shorten"), rate_change(30, "4.9")], rows=[29, 30]),
    like("a pay-off, then a prepayment in its row and a rate change from the next",
         adj=[payoff(30), prepay(30, "1000", "lower"), rate_change(31, "4.0")], rows=[30]),
]

# ---- the dated plan (按日期计算) ------------------------------------------------
# From the rules, by the day: 30E/360 or calendar days (over 360 or 365),
# segments cut at events, 截位结转 or 四舍五入, M = X / (1 + a(r, m)) exactly;
# a prepayment settling its period's interest first where the case says so. `python3 tests/plan_reference.py
# --dated` prints the cases of datedplan_test.cpp.

LPR_QUOTES = [  # date, 1年期, 5年期以上 (%)
    ((2019, 8, 20), "4.25", "4.85"), ((2019, 9, 20), "4.20", "4.85"), ((2019, 11, 20), "4.15", "4.80"),
    ((2020, 2, 20), "4.05", "4.75"), ((2020, 4, 20), "3.85", "4.65"), ((2021, 12, 20), "3.80", "4.65"),
    ((2022, 1, 20), "3.70", "4.60"), ((2022, 5, 20), "3.70", "4.45"), ((2022, 8, 22), "3.65", "4.30"),
    ((2023, 6, 20), "3.55", "4.20"), ((2023, 8, 21), "3.45", "4.20"), ((2024, 2, 20), "3.45", "3.95"),
    ((2024, 7, 22), "3.35", "3.85"), ((2024, 10, 21), "3.10", "3.60"), ((2025, 5, 20), "3.00", "3.50"),
]
FUND_TABLE = [  # 生效日期, up to 5 years, over 5 years (%)
    ((2015, 8, 26), "2.75", "3.25"), ((2022, 10, 1), "2.60", "3.10"),
    ((2024, 5, 18), "2.35", "2.85"), ((2025, 5, 8), "2.10", "2.60"),
]


def leap(y):
    return y % 4 == 0 and (y % 100 != 0 or y % 400 == 0)


def month_days(y, m):
    return 29 if m == 2 and leap(y) else [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1]


def days360(a, b):
    return 360 * (b[0] - a[0]) + 30 * (b[1] - a[1]) + min(b[2], 30) - min(a[2], 30)


def calendar_days(a, b):
    return datetime.date(*b).toordinal() - datetime.date(*a).toordinal()


def latest(table, day, months):
    rows = [t for t in table if t[0] <= day]
    if not rows:
        return None
    return Fraction(rows[-1][2] if months > 60 else rows[-1][1])


def ceil_fen(x):
    return -((-x.numerator) // x.denominator)


def half_fen(x):
    return rounded(x)


def one_plus_a(r, m):
    if r == 0:
        return Fraction(1 + m)
    return 1 + (1 - (1 + r) ** -m) / r


def pay_of(x, rate, m, mode):
    v = Fraction(x) / one_plus_a(Fraction(rate) / 1200, m)
    return ceil_fen(v) if mode == "carry" else half_fen(v)


def dated_part(c, name, amount, rate, lpr, spread, events):
    """One part's lines: (period, date, principal, interest, prepaid, balance, rate)."""
    n, mode, annuity = c["months"], c["rounding"], c["method"] == "equalInstalment"
    actual, settles = c["dayCount"] != "30/360", c["settle"]
    year = 365 if c["dayCount"] == "actual/365" else 360

    def days(k, start, day, whole):
        if actual:
            return calendar_days(start, day)
        if k == 1:
            return days360(start, day)
        return 30 if whole else min(days360(start, day), 30)

    def settled(acc, cr):  # (fen, carry left)
        if mode == "carry":
            t = acc + cr
            return t.numerator // t.denominator, t - t.numerator // t.denominator
        return half_fen(acc), cr
    dues = []
    y, m = c["first"]
    for _ in range(n):
        dues.append((y, m, min(c["dueDay"], month_days(y, m))))
        y, m = (y + 1, 1) if m == 12 else (y, m + 1)
    quotes = sorted(LPR_QUOTES + c.get("assumed", []), key=lambda q: q[0])
    base = rate - Fraction(spread, 100)
    B, last, carry, ever_prepaid = amount, n, Fraction(0), False
    M = pay_of(B * (1 + rate / 1200), rate, n - 1, mode) if annuity else rounded(Fraction(B, n))
    lines, outcomes, interest_sum = [], {}, 0
    todo = sorted(events, key=lambda e: (e["date"], {"auto": 0, "rate": 1, "spread": 1, "prepay": 2}[e["kind"]]))
    ended = None
    k = 0
    while k < last:
        k += 1
        start = c["disbursed"] if k == 1 else dues[k - 2]
        end = dues[k - 1]
        length = days(k, start, end, True)
        opening, accrued, at, steps = B, Fraction(0), 0, []
        while todo and todo[0]["date"] < end:
            e = todo.pop(0)
            p = max(at, days(k, start, e["date"], False))
            accrued += B * rate / 100 * (p - at) / year
            at = p
            before = rate
            if e["kind"] in ("auto", "rate", "spread"):
                if e["kind"] == "auto" and e.get("fund") is not None:
                    new = e["fund"]
                elif e["kind"] == "auto":
                    q = latest(quotes, e["date"], n)
                    base = q if q is not None else base
                    new = max(Fraction(0), base + Fraction(spread, 100))
                elif e["kind"] == "spread":
                    spread = e["bp"]
                    new = base + Fraction(spread, 100)
                else:
                    new = Fraction(e["rate"])
                if "id" in e:
                    outcomes[e["id"]] = (True, 0)
                if new == rate:
                    continue
                rate = new
                steps.append(("billed", before) if e.get("billed") else ("end", None) if ever_prepaid else ("restart", None))
                continue
            paid = 0
            if settles:
                paid, left = settled(accrued, carry)
                if not e.get("whole") and e["fen"] <= paid:
                    outcomes[e["id"]] = (False, 0)
                    continue
                carry, accrued = left, Fraction(0)
            taken = B if e.get("whole") else min(e["fen"] - paid, B)
            B -= taken
            ever_prepaid = True
            outcomes[e["id"]] = (True, taken)
            if B == 0:
                if not settles:
                    paid, carry = settled(accrued, carry)
                lines.append((0, e["date"], 0, paid, taken, 0, rate))
                interest_sum += paid
                ended = e["date"]
                break
            lines.append((0, e["date"], 0, paid, taken, B, rate))
            interest_sum += paid
            steps.append((e["strategy"], None))
        if ended:
            break
        accrued += B * rate / 100 * (length - at) / year
        if mode == "carry":
            i = accrued + carry
            fen = i.numerator // i.denominator
            carry = i - fen
        else:
            fen = half_fen(accrued)
        owed = B + accrued
        nextM, keep = None, False
        for how, old in steps:
            nextM, keep = None, False
            after = last - k
            if how == "restart" and annuity:
                M = pay_of(opening * (1 + rate / 1200), rate, after, mode)
            elif how == "end" and annuity:
                M = pay_of(owed, rate, after, mode)
            elif how == "lower":
                M = pay_of(owed, rate, after, mode) if annuity else rounded(Fraction(B, after + 1))
            elif how == "billed" and annuity and after > 0:
                whole = opening * old / 100 * length / year
                billed = whole.numerator // whole.denominator if mode == "carry" else half_fen(whole)
                planned = max(0, opening + billed - M)
                nextM = pay_of(planned * (1 + rate / 1200), rate, after - 1, mode)
            elif how == "keep":
                keep = True
            elif how == "months":
                if annuity:
                    q = max([q for q in range(1, after + 2) if M * one_plus_a(rate / 1200, q - 1) <= owed] or [1])
                    last = k - 1 + q
                    M = pay_of(owed, rate, q - 1, mode)
                else:
                    q = min(max(1, B // M if M else 1), after + 1)
                    last = k - 1 + q
                    M = rounded(Fraction(B, q))
        principal = B if k == last else max(0, min((M - fen) if annuity else M, B))
        B -= principal
        interest_sum += fen
        lines.append((k, end, principal, fen, 0, B, rate))
        if nextM is not None:
            M = nextM
        if B == 0:
            ended = end
            break
        if keep:
            if annuity:
                b, cr = B, carry
                for j in range(k + 1, last):
                    acc = b * rate / 100 * days(j, dues[j - 2], dues[j - 1], True) / year
                    if mode == "carry":
                        t = acc + cr
                        f = t.numerator // t.denominator
                        cr = t - f
                    else:
                        f = half_fen(acc)
                    pr = M - f
                    if pr <= 0:
                        break
                    if pr >= b:
                        last = j
                        break
                    b -= pr
            elif M > 0:
                last = min(last, k + -(-B // M))
    for e in todo:
        if "id" in e:
            outcomes[e["id"]] = (False, 0)
    return lines, outcomes, interest_sum


def dated_plan(c, with_events=True):
    parts = []
    n = c["months"]
    for name in ("commercial", "fund"):
        amount = c.get(name)
        if not amount:
            continue
        amount = fen_of(amount)
        events, lpr, spread = [], False, 0
        if name == "commercial" and c.get("lpr"):
            lpr, spread = True, c["spread"]
            base = Fraction(c["base"]) if c.get("base") else latest(LPR_QUOTES + c.get("assumed", []), c["disbursed"], n)
            rate = base + Fraction(spread, 100)
            d = c["disbursed"]
            for y in range(d[0] + 1, d[0] + n // 12 + 3):
                day = (y, 1, 1) if c["repricing"] == "january" else (y, d[1], min(d[2], month_days(y, d[1])))
                events.append({"kind": "auto", "date": day})
        elif name == "commercial":
            rate = Fraction(c["rate"])
        elif c.get("fundTable", True):
            rate = latest(FUND_TABLE, c["disbursed"], n)
            for y in range(c["disbursed"][0] + 1, c["disbursed"][0] + n // 12 + 3):
                events.append({"kind": "auto", "date": (y, 1, 1), "fund": latest(FUND_TABLE, (y - 1, 12, 31), n)})
        else:
            rate = Fraction(c["fundRate"])
        if with_events:
            for i, a in enumerate(c.get("adj", [])):
                if a["part"] == name:
                    events.append(dict(a, id=i))
        parts.append((name, dated_part(c, name, amount, rate, lpr, spread, events)))
    return parts


def dated_rows(parts):
    keyed = {}
    for name, (lines, _, _) in parts:
        for ln in lines:
            keyed.setdefault((ln[1], ln[0] == 0), {})[name] = ln
    return [(key, keyed[key]) for key in sorted(keyed)]


def cpp_date(d):
    return f"{{{d[0]}, {d[1]}, {d[2]}}}"


def cpp_dated_adjustment(a):
    part = "LoanPart::commercial" if a["part"] == "commercial" else "LoanPart::fund"
    if a["kind"] == "prepay":
        strategy = {"lower": "lowerPayment", "keep": "shortenTerm", "months": "shortenTerm"}[a["strategy"]]
        shortening = "wholeMonths" if a["strategy"] == "months" else "keepPayment"
        return (f"prepay({cpp_date(a['date'])}, {part}, {a['fen']}, {str(bool(a.get('whole'))).lower()}, "
                f"PrepayStrategy::{strategy}, Shortening::{shortening})")
    if a["kind"] == "rate":
        return f"rateChange({cpp_date(a['date'])}, {part}, {int(Fraction(a['rate']) * 10**6)}, {str(bool(a.get('billed'))).lower()})"
    return f"spreadChange({cpp_date(a['date'])}, {a['bp']}, {str(bool(a.get('billed'))).lower()})"


def emit_dated(c):
    parts = dated_plan(c)
    rows = dated_rows(parts)
    total = [0, 0, 0, 0]
    for _, by in rows:
        for ln in by.values():
            total[1] += ln[2]
            total[2] += ln[3]
            total[3] += ln[4]
    total[0] = total[1] + total[2]
    without = sum(s for _, (_, _, s) in dated_plan(c, False))
    outs = {}
    for _, (_, o, _) in parts:
        outs.update(o)
    applied = ", ".join(f"{{{str(outs.get(i, (False, 0))[0]).lower()}, {outs.get(i, (False, 0))[1]}}}"
                        for i in range(len(c.get("adj", []))))
    checks = []
    for i in c["rows"]:
        (date, _), by = rows[i]
        period = max(ln[0] for ln in by.values())
        pr = sum(ln[2] for ln in by.values())
        it = sum(ln[3] for ln in by.values())
        pp = sum(ln[4] for ln in by.values())
        bal = sum(ln[5] for ln in by.values())  # the parts in this row
        rate = int(list(by.values())[0][6] * 10**6)
        checks.append(f"{{{i}, {period}, {cpp_date(date)}, {pr + it}, {pr}, {it}, {pp}, {bal}, {rate}}}")
    first = c["first"]
    print(f'    {{"{c["name"]}",')
    print(f'     {{"{c.get("commercial", "")}", "{c.get("rate", "")}", "{c.get("fund", "")}", "{c.get("fundRate", "")}", '
          f'"{c["months"] // 12 if c["months"] % 12 == 0 else c["years"]}", "{first[0]}", "{first[1]}", '
          f'PlanMethod::{c["method"]}, "{"%d-%02d-%02d" % c["disbursed"]}", "{c["dueDay"]}", '
          f'RateKind::{"lpr" if c.get("lpr") else "fixed"}, "{c.get("spread", "")}", "{c.get("base", "")}", '
          f'Repricing::{c.get("repricing", "january")}, {str(c.get("fundTable", True)).lower()}, '
          f'Rounding::{c["rounding"]},')
    assumed = ", ".join(f"{{{cpp_date(q[0])}, {int(Fraction(q[1]) * 10**6)}, {int(Fraction(q[2]) * 10**6)}, true}}"
                        for q in c.get("assumed", []))
    print(f'      {{{assumed}}},')
    conventions = ""
    if c["dayCount"] != "30/360" or c["settle"]:
        count = {"30/360": "thirty360", "actual/360": "actual360", "actual/365": "actual365"}[c["dayCount"]]
        conventions = f', DayCount::{count}, {str(c["settle"]).lower()}'
    print(f'      {{{", ".join(cpp_dated_adjustment(a) for a in c.get("adj", []))}}}{conventions}}},')
    last = rows[-1][0][0]
    print(f"     {len(rows)}, {{{', '.join(map(str, total))}}}, {cpp_date(last)}, {without},")
    print(f"     {{{applied}}},")
    print("     {" + ",\n      ".join(checks) + "}},")


def dated(name, **kw):
    c = {"name": name, "commercial": "1000000", "rate": "4.9", "months": 360, "first": (2024, 2),
         "method": "equalInstalment", "disbursed": (2024, 1, 15), "dueDay": 15, "rounding": "carry",
         "dayCount": "30/360", "settle": False, "rows": [0, 1, 12, -1]}
    c.update(kw)
    return c


def lpr_loan(name, **kw):
    base = {"lpr": True, "spread": -30, "disbursed": (2020, 6, 10), "dueDay": 10, "first": (2020, 7),
            "repricing": "january", "rate": ""}
    base.update(kw)
    return dated(name, **base)


DATED_CASES = [
    dated("a fixed rate over whole months, 四舍五入", rounding="half"),
    dated("a fixed rate over whole months, 截位结转", rows=[0, 1, 100, -1]),
    lpr_loan("LPR repriced each 1 January", rows=[0, 6, 7, 30, 31, -1]),
    lpr_loan("LPR repriced on the anniversary", repricing="anniversary", rows=[0, 35, 36, -1]),
    lpr_loan("a leap-day disbursement reprices on 28 February", disbursed=(2020, 2, 29), dueDay=29,
             first=(2020, 3), repricing="anniversary", rows=[0, 11, 12, -1]),
    lpr_loan("a spread change not billed", adj=[{"kind": "spread", "part": "commercial", "date": (2023, 9, 25), "bp": -50}],
             rows=[38, 39, 40, -1]),
    lpr_loan("a spread change billed", adj=[{"kind": "spread", "part": "commercial", "date": (2023, 9, 25), "bp": -50,
                                             "billed": True}], rows=[38, 39, 40, -1]),
    dated("a prepayment mid-period, 减少月供", adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 4),
                                                   "fen": 10000000, "strategy": "lower"}], rows=[24, 25, 26, -1]),
    dated("a prepayment mid-period, 月供不变", adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 4),
                                                   "fen": 10000000, "strategy": "keep"}], rows=[24, 25, 26, -1]),
    dated("a prepayment mid-period, 按整月重算", adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 4),
                                                    "fen": 10000000, "strategy": "months"}], rows=[24, 25, 26, -1]),
    dated("a rate change after a prepayment, 四舍五入", rounding="half",
          adj=[{"kind": "prepay", "part": "commercial", "date": (2025, 3, 15), "fen": 5000000, "strategy": "lower"},
               {"kind": "rate", "part": "commercial", "date": (2025, 3, 15), "rate": "4.2"},
               {"kind": "rate", "part": "commercial", "date": (2026, 7, 1), "rate": "3.9"}],
          rows=[13, 14, 30, -1]),
    dated("a pay-off", adj=[{"kind": "prepay", "part": "commercial", "date": (2027, 5, 20), "fen": 0, "whole": True,
                             "strategy": "keep"},
                            {"kind": "prepay", "part": "commercial", "date": (2027, 8, 1), "fen": 100, "strategy": "keep"}],
          rows=[39, 40, -1]),
    dated("等额本金 with a prepayment of each kind", method="equalPrincipal",
          adj=[{"kind": "prepay", "part": "commercial", "date": (2025, 1, 20), "fen": 5000000, "strategy": "lower"},
               {"kind": "prepay", "part": "commercial", "date": (2026, 1, 20), "fen": 5000000, "strategy": "months"},
               {"kind": "rate", "part": "commercial", "date": (2026, 6, 1), "rate": "4.1"}],
          rows=[0, 12, 13, 25, 26, -1]),
    dated("a fund part following the table", commercial="", fund="600000", months=300, disbursed=(2022, 3, 8),
          dueDay=8, first=(2022, 4), rows=[0, 9, 10, 21, 33, 45, -1]),
    dated("a combined loan", fund="400000", disbursed=(2023, 11, 30), dueDay=31, first=(2023, 12),
          lpr=True, spread=-45, rate="", repricing="anniversary", rows=[0, 1, 2, 3, 12, 13, -1]),
    lpr_loan("assumed quotes after the known ones", disbursed=(2025, 3, 1), dueDay=1, first=(2025, 4),
             assumed=[((2026, 11, 20), "2.90", "3.30"), ((2027, 12, 22), "2.80", "3.10")], rows=[0, 20, 21, 32, 33, -1]),
    lpr_loan("a 2019 loan through the 2023 and 2024 adjustments of existing loans",
             disbursed=(2019, 12, 18), dueDay=18, first=(2020, 1), spread=60, base="4.80", months=300,
             adj=[{"kind": "spread", "part": "commercial", "date": (2023, 9, 25), "bp": -10, "billed": True},
                  {"kind": "spread", "part": "commercial", "date": (2024, 10, 31), "bp": -30}],
             rows=[0, 36, 44, 45, 58, 59, -1]),
    dated("实际天数/365 through 29 February", dayCount="actual/365", rows=[0, 1, 12, 13, 48, -1]),
    dated("实际天数/360 from a first period of 45 days, 四舍五入", dayCount="actual/360", rounding="half",
          disbursed=(2024, 1, 1), rows=[0, 1, 2, -1]),
    dated("实际天数/365 on month ends, 月供不变", dayCount="actual/365", disbursed=(2024, 1, 31), dueDay=31,
          adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 4), "fen": 10000000, "strategy": "keep"}],
          rows=[0, 1, 2, 24, 25, 26, -1]),
    dated("提前还款时结清利息, 减少月供", settle=True,
          adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 4), "fen": 10000000, "strategy": "lower"}],
          rows=[24, 25, 26, -1]),
    dated("提前还款时结清利息 one day after a due date, 月供不变", settle=True,
          adj=[{"kind": "prepay", "part": "commercial", "date": (2026, 3, 16), "fen": 10000000, "strategy": "keep"}],
          rows=[24, 25, 26, -1]),
    dated("提前还款时结清利息: too little refused, too much pays off, 四舍五入", settle=True, rounding="half",
          adj=[{"kind": "prepay", "part": "commercial", "date": (2025, 6, 20), "fen": 100, "strategy": "keep"},
               {"kind": "prepay", "part": "commercial", "date": (2025, 9, 1), "fen": 1000000, "strategy": "months"},
               {"kind": "prepay", "part": "commercial", "date": (2027, 5, 20), "fen": 200000000, "strategy": "keep"}],
          rows=[16, 17, 18, 39, 40, -1]),
    dated("提前还款时结清利息 with a pay-off under 实际天数/365", settle=True, dayCount="actual/365",
          adj=[{"kind": "prepay", "part": "commercial", "date": (2027, 5, 20), "fen": 0, "whole": True,
                "strategy": "keep"}],
          rows=[39, 40, -1]),
    lpr_loan("both conventions on an LPR 等额本金 loan, a billed spread change and 按整月重算",
             method="equalPrincipal", repricing="anniversary", dayCount="actual/365", settle=True,
             adj=[{"kind": "prepay", "part": "commercial", "date": (2022, 2, 11), "fen": 5000000, "strategy": "months"},
                  {"kind": "spread", "part": "commercial", "date": (2023, 9, 25), "bp": -50, "billed": True},
                  {"kind": "prepay", "part": "commercial", "date": (2024, 2, 29), "fen": 3000000, "strategy": "lower"}],
             rows=[0, 19, 20, 21, 39, 40, 41, 44, 45, 46, -1]),
    dated("a combined loan under 实际天数/360, 结清利息 in both parts", fund="400000", disbursed=(2023, 11, 30),
          dueDay=31, first=(2023, 12), dayCount="actual/360", settle=True,
          adj=[{"kind": "prepay", "part": "fund", "date": (2024, 2, 10), "fen": 5000000, "strategy": "lower"},
               {"kind": "prepay", "part": "commercial", "date": (2024, 2, 10), "fen": 5000000, "strategy": "keep"}],
          rows=[0, 1, 2, 3, 4]),
    dated("a fund loan from the day a table rate takes effect, repriced in its last calendar year", commercial="",
          fund="100000", months=24, disbursed=(2024, 5, 18), dueDay=18, first=(2024, 6), rows=[0, 18, 19, 20, -1]),
    dated("a prepayment and a rate change after day 30 of a 40-day first period", disbursed=(2024, 1, 5),
          adj=[{"kind": "prepay", "part": "commercial", "date": (2024, 2, 10), "fen": 10000000, "strategy": "lower"},
               {"kind": "rate", "part": "commercial", "date": (2024, 2, 13), "rate": "4.2"}],
          rows=[0, 1, 2, -1]),
    lpr_loan("a typed 基准LPR other than the quote on 放款日期", disbursed=(2019, 10, 15), dueDay=15, first=(2019, 11),
             spread=60, base="4.80", rows=[0, 1, 2, 3, -1]),
]


if __name__ == "__main__":
    import sys

    if sys.argv[1:] == ["--dated"]:
        for case in DATED_CASES:
            emit_dated(case)
        sys.exit()
    for case in CASES:
        emit(case)
    for case in CASES:
        if case["name"].startswith("table:"):
            print(f"// {case['name']}")
            print(table_text(case))
