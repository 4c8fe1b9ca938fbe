#!/usr/bin/env python3
"""Expected figures of the comparison table in comparison_test.cpp, from the
exact-fraction plans of plan_reference.py (no C++ involved). Run by hand:

    python3 tests/comparison_reference.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from plan_reference import EI, EP, date, like, money, plan, prepay  # noqa: E402

SCENARIOS = [
    like("30年等额本息", rows=[]),
    like("20年等额本金", years="20", method=EP),
    like("组合贷款提前还款", c=("700000", "4.9"), f=("300000", "3.25"),
         adj=[prepay(36, "100000", "shorten")]),
]

base_interest = None
for case in SCENARIOS:
    rows, _ = plan(case, case.get("adj", []))
    payments = [c[0] + c[1] + f[0] + f[1] for c, f in rows]
    interest = sum(c[1] + f[1] for c, f in rows)
    prepaid = sum(c[2] + f[2] for c, f in rows)
    principal = sum(c[0] + f[0] for c, f in rows)
    if base_interest is None:
        base_interest = interest
    y, m = date(case, len(rows))
    print(case["name"], money(payments[0]), money(max(payments)), money(payments[-1]),
          money(principal + interest + prepaid), money(interest), money(prepaid), f"{y}-{m:02d}",
          money(interest - base_interest), "balance after 36:", money(sum(r[3] for r in rows[35])))

# A dated LPR loan whose instalment rises with a quote assumed above the
# known ones (3.80 + 0.70 = 4.50 - 0.30 from 1 January 2027).
from plan_reference import dated_plan, dated_rows, lpr_loan  # noqa: E402

rising = lpr_loan("LPR上升", disbursed=(2025, 3, 1), dueDay=1, first=(2025, 4),
                  assumed=[((2026, 11, 20), "3.80", "4.50")])
rows = dated_rows(dated_plan(rising))
payments = [sum(ln[2] + ln[3] for ln in by.values()) for (_, event), by in rows if not event]
interest = sum(ln[3] for _, by in rows for ln in by.values())
last = rows[-1][0][0]
print(rising["name"], money(payments[0]), money(max(payments)), money(payments[-1]), money(100_000_000 + interest),
      money(interest), f"{last[0]}-{last[1]:02d}")
