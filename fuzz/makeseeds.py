#!/usr/bin/env python3
"""Writes the fuzz targets' hand-made seeds that this file names into seeds/.

Each seed reaches a rule the others do not: a day count, a rounding, a kind
of change. The layouts are the targets' own (see the comment at the top of
each target). Run it from anywhere; it rewrites only the files it names.
"""

import json
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent / "seeds"


def write(target, name, data):
    path = here / target / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode())


# ---- datedplan: flags, quote byte, 13 fields, then 16-byte adjustments ----------

METHOD_PRINCIPAL, LPR, ANNIVERSARY, FUND_TYPED, HALF, ASSUMED = 1, 2, 4, 8, 16, 32
PREPAY, RATE, SPREAD = 0, 1, 2


def raw(kind, days, value=0, fund=False, lower=False, whole_months=False, billed=False, payoff=False,
        shift=0, spread=0):
    """An adjustment `days` after the disbursement. The kind is the flag byte
    modulo 3, so its two low bits are picked to make it come out right."""
    bits = (4 if fund else 0) | (8 if lower else 0) | (16 if whole_months else 0) | \
        (32 if billed else 0) | (0xC0 if payoff else 0)
    low = next(b for b in range(4) if (bits | b) % 3 == kind)
    return struct.pack("<BIqBh", bits | low, days, value, shift, spread)


def dated(flags, fields, adjustments=(), quote=0):
    text = "|".join(fields + [""] * (13 - len(fields)))
    if adjustments:
        text += "|"
    return bytes([flags, quote]) + text.encode() + b"".join(adjustments)


# commercialAmount|commercialRate|fundAmount|fundRate|years|firstYear|firstMonth|
# disbursed|dueDay|spreadBp|baseLpr|date|text
dated_seeds = {
    # 1 day: 2024-01-14 to the 15th; a prepayment on the first due date itself.
    "first-period-1-day": dated(0, ["1000000", "4.9", "", "", "30", "2024", "1", "2024-01-14", "15"],
                                [raw(PREPAY, 1, 10_000_000, lower=True)]),
    # 60 days, each half rounded; a prepayment and a rate change after day 30
    # of it split its interest.
    "first-period-60-days": dated(HALF, ["500000", "4.2", "", "", "20", "2024", "3", "2024-01-15", "15"],
                                  [raw(PREPAY, 40, 5_000_000), raw(RATE, 45, 3_900_000)]),
    "first-period-61-days": dated(0, ["500000", "4.2", "", "", "20", "2024", "3", "2024-01-14", "15"]),
    "first-period-0-days": dated(0, ["500000", "4.2", "", "", "20", "2024", "1", "2024-01-15", "15"]),
    # 29 February: disbursed on it, repriced on its anniversary (28 February
    # in a common year), due on the 29th, a billed spread change on a due date.
    "leap-anniversary-billed": dated(LPR | ANNIVERSARY,
                                     ["800000", "", "", "", "10", "2024", "3", "2024-02-29", "29", "-20"],
                                     [raw(SPREAD, 366, spread=-45, billed=True),
                                      raw(SPREAD, 700, spread=510), raw(SPREAD, 900, spread=-500)]),
    # Repriced each 1 January on a quote assumed after the published ones; the
    # instalment rises with it.
    "lpr-january-assumed-quote": dated(LPR | ASSUMED, ["600000", "", "", "", "5", "2025", "7", "2025-06-10",
                                                       "10", "30"], quote=150),
    "lpr-anniversary-assumed-30y": dated(LPR | ANNIVERSARY | ASSUMED | HALF,
                                         ["600000", "", "", "", "30", "2025", "7", "2025-06-10", "10", "-30"],
                                         [raw(RATE, 100, 4_000_000)], quote=100),
    # Before the first quote a typed base is needed; with it the loan reprices
    # on the published quotes; a typed base differs from the quote on the day.
    "lpr-before-quotes": dated(LPR, ["600000", "", "", "", "20", "2019", "2", "2019-01-10", "10", "0"]),
    "lpr-typed-base-2019": dated(LPR | ANNIVERSARY, ["600000", "", "", "", "3", "2019", "2", "2019-01-10", "10",
                                                     "0", "4.9"]),
    "lpr-spread-below-zero": dated(LPR, ["600000", "", "", "", "20", "2024", "2", "2024-01-10", "10", "-500"]),
    # Combined, the fund part following its table from the day of a cut, each
    # 1 January after; a fund pay-off, a billed commercial rate change, a
    # spread change on a fixed part, a rate change before the disbursement.
    "combined-fund-table-payoff": dated(METHOD_PRINCIPAL,
                                        ["700000", "4.1", "300000", "", "3", "2024", "6", "2024-05-18", "18"],
                                        [raw(PREPAY, 700, fund=True, payoff=True),
                                         raw(RATE, 31, 3_600_000, billed=True),
                                         raw(SPREAD, 40, spread=10), raw(RATE, 0, 3_000_000)]),
    "fund-before-table": dated(0, ["", "", "300000", "", "20", "2015", "2", "2015-01-10", "10"]),
    "fund-typed-rate-change": dated(FUND_TYPED | HALF, ["", "", "300000", "3.1", "15", "2015", "2", "2015-01-10",
                                                        "10"], [raw(RATE, 400, 2_750_000, fund=True),
                                                                raw(PREPAY, 10, 100, fund=False)]),
    # Shortened at 0 %: whole months of a balance that is not a whole number of
    # payments, and the payment kept.
    "zero-rate-whole-months": dated(0, ["100000", "0", "", "", "10", "2024", "2", "2024-01-20", "20"],
                                    [raw(PREPAY, 45, 1_234_567, whole_months=True),
                                     raw(PREPAY, 400, 777_777)]),
    # Equal principal: lower payment and whole months, then a pay-off by an
    # amount over the balance, and changes after it and after the last date.
    "principal-prepay-payoff": dated(METHOD_PRINCIPAL | HALF,
                                     ["200000", "5.2", "", "", "5", "2022", "1", "2021-12-05", "5"],
                                     [raw(PREPAY, 100, 3_000_000, lower=True), raw(PREPAY, 300, 2_000_000,
                                                                                 whole_months=True),
                                      raw(PREPAY, 500, 1 << 40), raw(RATE, 600, 4_000_000),
                                      raw(RATE, 6000, 4_000_000)]),
    # A rate change after a prepayment, then one billed in the last period.
    "rate-after-prepay-billed-last": dated(0, ["50000", "4.9", "", "", "1", "2024", "2", "2024-01-25", "25"],
                                           [raw(PREPAY, 50, 1_000_000), raw(RATE, 80, 5_500_000),
                                            raw(RATE, 290, 3_000_000, billed=True)]),
    # A due day past the month's end (31), and field errors: due day 32.
    "due-31-short-months": dated(HALF, ["300000", "3.8", "", "", "2", "2023", "2", "2023-01-31", "31"],
                                 [raw(PREPAY, 29, 1_000_000, lower=True)]),
    "due-day-32": dated(0, ["300000", "3.8", "", "", "2", "2023", "2", "2023-01-31", "32"]),
}

# ---- comparison: a line a scenario -----------------------------------------------

DATED, SPREAD_CHANGE, C_LPR, C_ANNIV, C_FUND_TYPED, C_HALF, C_BILLED = 2, 4, 8, 16, 32, 64, 128


def scenario(flags, fields):
    return bytes([flags]) + "|".join(fields).encode()


def comparison(*lines, day=0):
    """The input's length modulo 4 picks the day the rates are told on."""
    data = b"\n".join(lines)
    while len(data) % 4 != day:
        data += b"\n"
    return data


comparison_seeds = {
    # A rising LPR loan (typed base below the quotes), a billed spread change,
    # against a periodic equal-principal one; told on 2024-06-01.
    "rising-lpr-billed-spread": comparison(
        scenario(DATED | C_LPR | SPREAD_CHANGE | C_BILLED,
                 ["升", "800000", "", "", "", "10", "2021", "3", "2021-02-10", "10", "0", "3.0", "2022-06-10", "-20"]),
        scenario(1, ["本金", "800000", "4.9", "", "", "10", "2021", "1"]), day=1),
    # Combined dated, anniversary repricing, fund rate typed, rounded half, a
    # prepayment; and one with the fund following its table; on 2026-12-24.
    "dated-combined-anniversary": comparison(
        scenario(DATED | C_LPR | C_ANNIV | C_FUND_TYPED | C_HALF,
                 ["组", "700000", "", "300000", "3.1", "20", "2024", "3", "2024-02-29", "29", "-30", "",
                  "2025-03-01", "100000"]),
        scenario(DATED | 1, ["表", "", "", "300000", "", "5", "2024", "6", "2024-05-18", "18", "", "", "", ""]),
        day=2),
    # A dated error beside a valid one, on 2100-01-01.
    "dated-first-period-error": comparison(
        scenario(DATED, ["错", "500000", "4.2", "", "", "20", "2024", "3", "2024-01-14", "15"]),
        scenario(DATED | C_HALF, ["对", "500000", "4.2", "", "", "20", "2024", "3", "2024-01-15", "15", "", "",
                                  "2024-02-20", "50000"]), day=3),
    "seven-scenarios": comparison(*[scenario(DATED if k % 2 else 0,
                                             [str(k), "100000", "3." + str(k), "", "", str(k + 1), "2025", "1"] +
                                             (["2024-12-01", "1"] if k % 2 else [])) for k in range(8)], day=0),
}

# ---- plan: a flags byte, 13 fields, then 16-byte adjustments ----------------------


def plan_raw(rate_change, period, value, fund=False, lower=False, payoff=False, whole_months=False, shift=0):
    flags = (1 if rate_change else 0) | (2 if fund else 0) | (4 if lower else 0) | \
        (0x18 if payoff else 0) | (0x80 if whole_months else 0)
    return struct.pack("<Biq", flags, period, value) + bytes([shift, 0, 0])


def plan(flags, fields, adjustments=()):
    text = "|".join(fields + [""] * (13 - len(fields)))
    return bytes([flags]) + text.encode() + b"|" + b"".join(adjustments)


# commercialAmount|commercialRate|fundAmount|fundRate|years|firstYear|firstMonth|
# prepayPeriod|prepayAmount|prepayPeriod|prepayAmount|ratePeriod|rate
plan_seeds = {
    # Combined: a fund pay-off, a commercial rate change then a prepayment in
    # the same period, and whole months at 0 %.
    "combined-payoff-rate-then-prepay": plan(0, ["700000", "4.9", "300000", "0", "20", "2025", "1"],
                                             [plan_raw(False, 30, 0, fund=True, payoff=True),
                                              plan_raw(True, 12, 3_800_000), plan_raw(False, 12, 5_000_000),
                                              plan_raw(False, 5, 1_234_567, fund=True, whole_months=True)]),
    # Equal principal, lower payment on the fund part, a fund rate change.
    "principal-fund-lower": plan(1 | 4 | 32 | 2, ["500000", "4.2", "200000", "3.1", "15", "2025", "6", "24",
                                                  "30000", "", "", "36", "2.85"]),
    # Adjustments past the end and in period 0, a change to 0 %.
    "beyond-the-end": plan(0, ["100000", "4.9", "", "", "1", "2025", "1"],
                           [plan_raw(False, 13, 100), plan_raw(True, 0, 0), plan_raw(True, 6, 0)]),
}

# ---- planfile: every key, each kind of value it refuses ---------------------------


def planfile(obj):
    return json.dumps(obj, ensure_ascii=False)


every_loan_key = {
    "commercialAmount": "700000", "commercialRate": "4.9", "fundAmount": "300000", "fundRate": "3.1",
    "years": "20", "firstYear": "2025", "firstMonth": "1", "method": "equalInstalment", "dated": True,
    "disbursed": "2024-12-10", "dueDay": "10", "commercialRateKind": "fixed", "spreadBp": "0",
    "baseLpr": "3.6", "repricing": "january", "fundFollowsTable": False, "rounding": "half"}
every_adjustment_key = {"kind": "rateChange", "part": "fund", "period": "3", "date": "2025-05-01",
                        "amount": "1", "strategy": "shortenTerm", "shortening": "keepPayment", "rate": "2.85",
                        "spreadBp": "-10", "billed": True}
head = {"format": "yuegong-plan", "version": 1}

planfile_seeds = {
    "every-key": planfile({**head, "name": "全部", "loan": every_loan_key, "adjustments": [
        every_adjustment_key, {"kind": "prepayment", "part": "commercial", "amount": "1万",
                               "strategy": "lowerPayment", "shortening": "wholeMonths"}]}),
    "bom": b"\xef\xbb\xbf" + planfile({**head, "loan": {"years": "5"}}).encode(),
    "not-json": '{"format": "yuegong-plan",\n "version": 1,\n "loan": {"years": "5"',
    "empty": " \n",
    "no-format": planfile({"version": 1}),
    "format-number": planfile({"format": 1, "version": 1}),
    "other-format": planfile({"format": "other", "version": 1}),
    "no-version": planfile({"format": "yuegong-plan"}),
    "version-text": planfile({"format": "yuegong-plan", "version": "1"}),
    "version-fraction": '{"format": "yuegong-plan", "version": 1.5}',
    "version-huge": '{"format": "yuegong-plan", "version": 1e300}',
    "name-number": planfile({**head, "name": 3}),
    "loan-array": planfile({**head, "loan": []}),
    "loan-flag-text": planfile({**head, "loan": {"dated": "true"}}),
    "loan-choice-number": planfile({**head, "loan": {"rounding": 1}}),
    "loan-choice-unknown": planfile({**head, "loan": {"repricing": "monthly"}}),
    "adjustments-object": planfile({**head, "adjustments": {}}),
    "adjustment-not-object": planfile({**head, "adjustments": [[]]}),
    "adjustment-no-kind": planfile({**head, "adjustments": [{"part": "fund"}]}),
    "adjustment-kind-unknown": planfile({**head, "adjustments": [{"kind": "refund"}]}),
    "adjustment-billed-null": planfile({**head, "adjustments": [{"kind": "spreadChange", "billed": None}]}),
}

for name, data in dated_seeds.items():
    write("datedplan", name, data)
for name, data in comparison_seeds.items():
    write("comparison", name, data)
for name, data in plan_seeds.items():
    write("plan", name, data)
for name, data in planfile_seeds.items():
    write("planfile", name, data)
