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

METHOD_PRINCIPAL, LPR, ANNIVERSARY, FUND_TYPED, HALF, ASSUMED, SETTLE, ACTUAL = 1, 2, 4, 8, 16, 32, 64, 128
BY_365 = 128  # in the quote byte, with ACTUAL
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
    # 30/360 from the 31st (a day 31 counts as 30) with interest settled on
    # prepayments: one mid-period, one not above the interest it would settle
    # (refused), and a pay-off by an amount over balance and interest.
    "settled-30-360-from-31st": dated(SETTLE, ["400000", "4.1", "", "", "5", "2024", "3", "2024-01-31", "28"],
                                      [raw(PREPAY, 45, 5_000_000), raw(PREPAY, 80, 100),
                                       raw(PREPAY, 700, 1 << 40)]),
    # Actual/360 over 29 February: a 60-day first period, rounded half, a
    # settled prepayment with lower payment and a billed rate change in the
    # same period, a whole-balance pay-off of the fund part.
    "settled-actual-360-leap": dated(SETTLE | ACTUAL | HALF,
                                     ["500000", "3.9", "200000", "2.85", "10", "2024", "3", "2024-01-15", "15"],
                                     [raw(PREPAY, 50, 3_000_000, lower=True), raw(RATE, 52, 3_500_000, billed=True),
                                      raw(PREPAY, 400, fund=True, payoff=True)]),
    # Actual/365 on equal principal, LPR repriced on the anniversary of a
    # disbursement on 29 February; shortened to whole months, settled.
    "settled-actual-365-principal": dated(SETTLE | ACTUAL | METHOD_PRINCIPAL | LPR | ANNIVERSARY,
                                          ["900000", "", "", "", "25", "2024", "3", "2024-02-29", "29", "-20"],
                                          [raw(PREPAY, 200, 8_000_000, whole_months=True),
                                           raw(SPREAD, 366, spread=15, billed=True)], quote=BY_365 | 60),
    # Actual/365 without settling: a 1-day first period, a prepayment on a
    # due date and a rate change the day after it.
    "actual-365-first-day": dated(ACTUAL, ["200000", "4.9", "", "", "3", "2023", "1", "2022-12-31", "1"],
                                  [raw(PREPAY, 32, 2_000_000), raw(RATE, 33, 4_200_000)], quote=BY_365),
    # A loan of 10亿: its accruals pass 2^61 and are divided in 128 bits,
    # rounded half, settled on a prepayment under actual/365, and billed on a
    # rate change.
    "huge-loan-365-half-settled": dated(HALF | SETTLE | ACTUAL, ["1000000000", "4.9", "", "", "10", "2024", "3",
                                                                 "2024-02-10", "10"],
                                        [raw(PREPAY, 45, 10_000_000_000), raw(RATE, 200, 4_100_000, billed=True)],
                                        quote=BY_365),
    # Over February 2100, a century year without a 29th.
    "century-february": dated(ACTUAL, ["300000", "4.9", "", "", "30", "2090", "3", "2090-02-10", "29"],
                              [raw(PREPAY, 3700, 1_000_000)]),
    # Every field in the forms a user types: full-width digits, point, percent
    # and hyphen, 万 and 元, U+2212 for a minus, 年月日, grouping commas.
    "typed-forms": dated(LPR | HALF, ["５０万元", "", "30万", "３．１％", "２０", "２０２４", "３", "２０２４－０１－１５",
                                      "１５", "\u2212２０", "3.45%", "2024年3月1日", "１，０００"],
                         [raw(PREPAY, 100, 1_000_000)]),
    "typed-forms-slash-point": dated(0, ["1,000,000.00元", "4.9%", "", "", "0.25", "2024", "6", "２０２４／０５／１０",
                                         "10", "", "", "２０２４．０６．０１", "−５"]),
    # Refusals of the loan fields: more than 100 years, a term that is not
    # whole months, a day before 1900, a spread that takes the rate past 100 %.
    "years-over-100": dated(0, ["100000", "4.9", "", "", "100.5", "2024", "2", "2024-01-10", "10"]),
    "years-not-whole-months": dated(0, ["100000", "4.9", "", "", "0.3", "2024", "2", "2024-01-10", "10"]),
    "disbursed-before-1900": dated(0, ["100000", "4.9", "", "", "1", "1900", "1", "1899-12-20", "10"]),
    "lpr-spread-past-100": dated(LPR, ["100000", "", "", "", "1", "2024", "2", "2024-01-10", "10", "500", "99"]),
    # Actual/360, 0 %: whole months of a balance that is not a whole number
    # of payments, settled (nothing accrues).
    "settled-actual-360-zero-rate": dated(SETTLE | ACTUAL, ["100000", "0", "", "", "2", "2024", "2", "2024-01-20",
                                                            "20"], [raw(PREPAY, 45, 1_234_567, whole_months=True)]),
}

# ---- comparison: a line a scenario -----------------------------------------------

DATED, SPREAD_CHANGE, C_LPR, C_ANNIV, C_FUND_TYPED, C_HALF, C_BILLED = 2, 4, 8, 16, 32, 64, 128
# The conventions field: its first byte modulo 3 the day count, bit 4 settling.
THIRTY_360, ACTUAL_360, ACTUAL_365, THIRTY_360_SETTLED, ACTUAL_360_SETTLED, ACTUAL_365_SETTLED = \
    "0", "1", "2", "6", "4", "5"


def scenario(flags, fields):
    assert flags != ord("\n"), "a flags byte of 10 would end the line"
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
    # The same prepaid loan under each day count, settled and not, beside a
    # periodic one; told on 2024-06-01.
    "day-counts-settled": comparison(
        scenario(1, ["期", "500000", "3.9", "", "", "10", "2024", "3"]),
        *[scenario(DATED | C_HALF, [name, "500000", "3.9", "", "", "10", "2024", "3", "2024-01-31", "28", "", "",
                                    "2024-04-15", "50000", conventions])
          for name, conventions in [("30", THIRTY_360), ("360", ACTUAL_360_SETTLED), ("365", ACTUAL_365),
                                    ("30结", THIRTY_360_SETTLED), ("365结", ACTUAL_365_SETTLED)]], day=1),
    # 10亿 rounded half, its accruals past 2^61: settled under actual/365, and
    # billed on a spread change; loans over the Februaries of 2000 and 2100;
    # told on 2026-12-24.
    "huge-loan-and-century-februaries": comparison(
        scenario(DATED | C_HALF, ["亿", "1000000000", "4.9", "", "", "10", "2024", "3", "2024-02-10", "10", "", "",
                                  "2024-03-25", "10000000", ACTUAL_365_SETTLED]),
        scenario(DATED | C_LPR | SPREAD_CHANGE | C_HALF | C_BILLED,
                 ["亿加点", "1000000000", "", "", "", "10", "2024", "3", "2024-02-10", "10", "-30", "", "2024-09-02",
                  "-50"]),
        scenario(DATED, ["百年", "300000", "4.9", "", "", "30", "2090", "3", "2090-02-10", "29", "", "", "", "",
                         ACTUAL_360]),
        scenario(DATED, ["千禧", "300000", "4.9", "", "", "1", "2000", "2", "2000-01-10", "29"]),
        day=2),
    # The loan fields in the forms a user types (full-width, 万, %, U+2212,
    # 年月日), and each refusal of a term, a day and an LPR rate; on 2024-06-01.
    "typed-forms-and-refusals": comparison(
        scenario(DATED | C_LPR | SPREAD_CHANGE, ["宽", "５０万元", "", "30万", "３．１％", "２０", "２０２４", "３",
                                               "２０２４－０１－１５", "１５", "\u2212２０", "3.45%", "2024年3月1日", "−５"]),
        scenario(DATED | 1, ["期", "1,000,000.00元", "4.9%", "", "", "0.25", "2024", "6", "２０２４／０５／１０", "10", "", "",
                             "２０２４．０６．０１", "１，０００"]),
        scenario(0, ["百", "100000", "4.9", "", "", "100.5", "2024", "2"]),
        scenario(0, ["零", "100000", "4.9", "", "", "0.3", "2024", "2"]),
        scenario(DATED, ["早", "100000", "4.9", "", "", "1", "1900", "1", "1899-12-20", "10"]),
        scenario(DATED | C_LPR | C_HALF, ["高", "100000", "", "", "", "1", "2024", "2", "2024-01-10", "10", "500",
                                          "99"]),
        day=1),
    # LPR on the anniversary of 29 February under actual/365, a prepayment
    # not above the interest it would settle; and a combined loan under
    # actual/360 settled, its fund part on the table; on 2026-12-24.
    "settled-lpr-leap-and-combined": comparison(
        scenario(DATED | C_LPR | C_ANNIV, ["闰", "800000", "", "", "", "20", "2024", "3", "2024-02-29", "29", "-30",
                                          "", "2024-03-10", "100", ACTUAL_365_SETTLED]),
        scenario(DATED | 1, ["组", "600000", "4.1", "300000", "", "15", "2024", "6", "2024-05-18", "18", "", "",
                             "2025-01-02", "30000", ACTUAL_360_SETTLED]), day=2),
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

# ---- prepaymentplan: a mode byte, then the prepayment window's 8 texts -----------

PAYOFF, SHORTEN, LOWER = 0, 1, 2


def prepayment(mode, fields):
    return bytes([mode]) + "|".join(fields).encode()


# loan|yeartime|Comrate|ytime1|monthtime1|planyear|planmonth|huankuan
prepaymentplan_seeds = {
    # 2 元 at 49 %: after 2 角 prepaid the instalment hardly passes the
    # interest, past where the estimate of the periods it fills has a log.
    "tiny-loan-high-rate": prepayment(LOWER, ["2", "49", "20", "2024", "1", "2026", "7", ".2"]),
}

# ---- prepayment: the same mode byte and 8 texts, in the classic calculation ------

prepayment_seeds = {
    # A 4 元 loan lowered by −10^15 in the month it starts: sums that lie
    # at 10^15, where a money text keeps no digit to round by.
    "minus-ten-to-the-15": prepayment(LOWER, ["4", "1", "3", "2005", "9", "2005", "9", "-1e15"]),
    # A loan whose exponent, 2^64, is past what the exponent reader holds.
    "loan-exponent-2-to-the-64": prepayment(PAYOFF, ["1e18446744073709551616", "1", "6", "2005", "3", "2005", "9",
                                                     "100"]),
}

# ---- principal: amount|rate|years -------------------------------------------------

principal_seeds = {
    # −1 year: a total of 10^15 less 0.33 元, whose 15 digits carry into a
    # sixteenth.
    "total-carries-to-ten-to-the-15": "1e15|7.2e-14|-1",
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
    "conventions-actual-360": planfile({**head, "loan": {**every_loan_key, "dayCount": "actual/360",
                                                         "settleInterestOnPrepayment": True},
                                        "adjustments": [{"kind": "prepayment", "date": "2025-03-20",
                                                         "amount": "20000"}]}),
    "conventions-30-360": planfile({**head, "loan": {"dated": True, "dayCount": "30/360",
                                                     "settleInterestOnPrepayment": False}}),
    "day-count-unknown": planfile({**head, "loan": {"dayCount": "actual/actual"}}),
    "day-count-number": planfile({**head, "loan": {"dayCount": 365}}),
    "settle-text": planfile({**head, "loan": {"settleInterestOnPrepayment": "yes"}}),
}

# ---- statement: a bank's schedule as pasted or read from a text file -------------

HEAD = "期数,还款日期,月供,本金,利息,剩余本金"

statement_seeds = {
    # BOM and CRLF; quoted cells ("" inside, a quoted cell over two lines),
    # headers with units, marks and a colon; amounts with signs of currency,
    # one decimal, "—" for none; a date with its time; "第2期".
    "csv-quoted-units": "\ufeff" + "期次,应还日期,*月供(元),本金【元】,利息/元,剩余本金:,\"备注\"\r\n"
                        "1,2021-07-27 00:00:00,\"5,368.22\",¥1284.89,RMB4083.33,998715.11,\"首\"\"期\"\"\r\n"
                        "第2期,2021/08/27,5368.2,1290.13,4078.09,—,\"两\r\n行\"\r\n",
    # Copied from a PDF: a title, the header on line 3 repeated on the next
    # page, blank runs with U+3000 and U+00A0, full-width digits, a 小计 line,
    # a page note; CR line ends.
    "pdf-header-line-3-pages": "个人住房贷款还款计划表\r\r期数  还款日期  应还本息  应还本金  应还利息  贷款余额\r"
                               "１/240\u3000\u30002021年7月27日\u00a0\u00a0５,３６８.２２  1,284.89  4,083.33  998,715.11\r"
                               "小计    5,368.22  1,284.89  4,083.33\r第1页 共2页\r"
                               "期数  还款日期  应还本息  应还本金  应还利息  贷款余额\r"
                               "2  20210827  5,368.22  1,290.13  4,078.09  997,424.98\r",
    # No run of two blanks anywhere: split at single blanks.
    "blanks-single": "序号 扣款日期 还款金额 偿还本金 偿还利息\n1 2021-07-27 100.00 90.00 10.00\n",
    # No 摘要: the kinds found from the due day (the 31st, standing for the
    # month's last day in February): a prepayment, then a pay-off.
    "kinds-by-due-day": HEAD + "\n1,2021-01-31,100,90,10,910\n2,2021-02-28,100,91,9,819\n"
                        ",2021-03-05,300,300,0,519\n3,2021-03-31,100,95,5,424\n,2021-04-02,424,424,0,0\n",
    # Tabs, with quotes; the kinds typed in 摘要.
    "tsv-typed-kinds": "期数\t还款日期\t月供\t本金\t利息\t剩余本金\t交易类型\n"
                       "1\t2021-07-27\t\"100\"\t90\t10\t910\t正常还款\n"
                       "2\t2021-08-27\t100\t91\t9\t819\t按期\n"
                       "\t2021-08-27\t300\t300\t0\t519\t部分提前还款\n"
                       "\t2021-09-01\t519\t519\t0\t0\t结清\n",
    # Each fault a row can have, beside one good row and a 合计 line.
    "rows-unreadable": HEAD + "\n1,2021-07-27,100,90,10,910\n1.5,20210230,100,90,10,900\n"
                       "2,2021-08-27,12345678901234.00,1.234,abc,--\n3,,100,90,10,800\n"
                       "4,2021-13-01,1,1,1,1\n合计,,300,270,30,\n",
    "rows-none-readable": HEAD + "\n1,2021-02-30,1,1,1,1\n",
    "header-only": HEAD + "\n注：以上为参考\n",
    "columns-missing": "期数,还款日期,本金\n1,2021-07-27,90\n",
    "too-many-rows": HEAD + "\n" + "x\n" * 2001,
    "not-utf8": b"\xc6\xda\xca\xfd,\xb1\xbe\xbd\xf0\n",
    "nul": b"\xef\xbb\xbf\x00",
    "blank-lines": " \r\n\t\n",
}

# ---- statementfit: a made schedule's terms and events, or raw rows ----------------

MADE, RAW = 0, 1
F_PRINCIPAL, F_HALF, F_ACTUAL, F_365, F_SETTLE, F_LPR, F_ANNIV = 1, 2, 4, 8, 16, 32, 64


def fit_made(flags, more, amount, months, year, month, due, back, events=(), nudges=(), fraction=None):
    """Bytes for the made branch: `months` is the byte (3 * (1 + b % 8)
    months), `year` 2020 + b, `month` and `due` 1 + b, `back` the days from
    the disbursement to the first month's 1st less one; a fixed rate takes a
    fraction byte."""
    out = [MADE, flags, more, amount & 0xFF, amount >> 8, months, year, month, due, back]
    if not flags & F_LPR:
        out.append(fraction)
    for e in events:
        out += e
    for at, how in nudges:
        out += [at, how]
    return bytes(out)


def fit_prepay(month, day, amount, lower=False, whole_months=False, payoff=False):
    e = 0x80 | (2 if lower else 0) | (4 if whole_months else 0) | (6 if payoff else 0)
    return [e, month, day, amount & 0xFF, amount >> 8]


def fit_change(month, day, spread, rate, billed=False):
    return [0x81 | (2 if billed else 0), month, day, spread, rate]


statementfit_seeds = {
    # Fixed, actual/365, settled, rounded half: a prepayment and a billed
    # rate change, an interest cell a fen off.
    "fixed-365-settled-events": fit_made(F_HALF | F_ACTUAL | F_365 | F_SETTLE, 3, 0x1000, 3, 4, 2, 28, 30,
                                         [fit_prepay(5, 10, 0x100), fit_change(8, 1, 0, 90, billed=True)],
                                         [(2, 0x85)], fraction=90),
    # Equal principal, LPR on the anniversary, actual/360: a pay-off.
    "lpr-360-principal-payoff": fit_made(F_PRINCIPAL | F_ACTUAL | F_LPR | F_ANNIV, 20, 0x2000, 7, 3, 0, 0, 49,
                                         [fit_prepay(9, 3, 0x40, payoff=True), fit_change(1, 1, 80, 0)]),
    # 30/360 settled: whole months, a row dropped, a balance gone.
    "thirty-settled-whole-months": fit_made(F_SETTLE, 1, 0x0800, 2, 5, 11, 30, 1,
                                            [fit_prepay(2, 15, 0x200, whole_months=True)],
                                            [(0, 0), (3, 2), (1, 0xFF)], fraction=5),
    # Raw rows: an instalment with every cell, a prepayment, a pay-off.
    "raw-kinds": bytes([RAW, 6, 6, 26, 0x3A, 0x10, 0, 0x20, 0, 0x30, 0, 0,
                        6, 7, 10, 0x30, 0x10, 0, 0x00, 0, 0x40, 0, 0,
                        6, 7, 20, 0x39, 0x10, 0, 0x00, 0, 0x00, 0]),
}

for name, data in statement_seeds.items():
    write("statement", name, data)
for name, data in statementfit_seeds.items():
    write("statementfit", name, data)
for name, data in dated_seeds.items():
    write("datedplan", name, data)
for name, data in comparison_seeds.items():
    write("comparison", name, data)
for name, data in prepaymentplan_seeds.items():
    write("prepaymentplan", name, data)
for name, data in plan_seeds.items():
    write("plan", name, data)
for name, data in planfile_seeds.items():
    write("planfile", name, data)
for name, data in prepayment_seeds.items():
    write("prepayment", name, data)
for name, data in principal_seeds.items():
    write("principal", name, data)
