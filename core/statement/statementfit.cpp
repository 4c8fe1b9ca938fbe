/*
 * Searches for the loan terms whose computed plan reproduces the bank's rows. Search::run reads
 * the rows into `reading`, loans tries a grid of basic terms against it, and events then varies
 * the rate changes and prepayments of the best candidate one at a time. Both go through trial,
 * which computes the plan, scores it, keeps the best and asks the progress callback whether to go
 * on. result puts the best candidate into words, tied to the rows each term covers. The order
 * matters: loans needs `reading`, and events needs a best candidate.
 */
#include "core/statement/statementfit.h"

#include "core/statement/fitcandidates.h"
#include "core/statement/fitreading.h"
#include "core/base/lpr.h"
#include "core/plan/plantext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace core {

namespace {

using namespace fitting;

// Changes of rate tried on their own dates; later ones keep their first date.
constexpr std::size_t maxChanges = 40;

// ---- the search ------------------------------------------------------------------

class Search {
public:
    // The rows, options and progress are referred to and not copied, so they must outlive the
    // Search. The date order and the quotes are the same for each trial and are worked out once.
    Search(std::span<const StatementRow> rows, const FitOptions &options, const FitProgress &progress)
        : rows(rows), options(options), progress(progress), order(dateOrder(rows)),
          quotes(lprQuotes(options.assumedQuotes))
    {
    }

    // Meant for one call per object: best, runs and cancelled are not reset.
    StatementFit run();

private:
    // Runs the candidate; false when cancelled.
    bool trial(const Candidate &c)
    {
        // Cancelling sticks: once the callback has said no, no further plan is computed.
        if (cancelled)
            return false;
        const PlanResult plan = makeDatedPlan(inputOf(c, reading));
        const Score s = score(rows, order, plan);
        ++runs;
        // More reproduced rows win; at equal rows, fewer rate changes win. A full tie keeps the
        // earlier candidate, so the order of the loops in loans and events decides which of two
        // equal readings is reported.
        if (!best || s.rows > bestScore.rows || (s.rows == bestScore.rows && changes(c) < changes(*best))) {
            best = c;
            bestScore = s;
        }
        // The best is updated before the callback is asked, so a cancelled search still counts its
        // last run. `total` is an estimate, and the max keeps the count from passing it.
        if (progress && !progress(runs, std::max(total, runs)))
            cancelled = true;
        return !cancelled;
    }
    bool perfect() const { return best && bestScore.rows == static_cast<int>(rows.size()); }
    static std::size_t changes(const Candidate &c)
    {
        // Dropped changes stay in the vector so that indices hold, and are left out of the count
        // here.
        return static_cast<std::size_t>(
            std::count_if(c.changes.begin(), c.changes.end(), [](const Change &ch) { return !ch.dropped; }));
    }

    bool loans();
    bool events();
    StatementFit result();

    // `order` and the row numbers in `reading` refer to positions in this span.
    std::span<const StatementRow> rows;
    const FitOptions &options;
    const FitProgress &progress;
    std::vector<std::size_t> order;
    std::vector<LprQuote> quotes;
    Reading reading;
    std::optional<Candidate> best;
    Score bestScore;
    int runs = 0, total = 0;
    bool cancelled = false;
};

// Tries the combinations of basic terms, each with the rate changes and prepayments the reading
// suggests. Returns false only when cancelled; true says nothing about whether a fit was found.
// Needs at least one instalment in the reading.
bool Search::loans()
{
    const Reading &r = reading;
    const Instalment &first = r.inst.front();
    // Settling interest at a prepayment is tried only where there is a prepayment; otherwise it
    // would just double the runs.
    std::vector<bool> settles{false};
    if (!r.pre.empty())
        settles.push_back(true);
    // The last factors, 4, 2 and 4, are guesses for candidate lists whose lengths vary. With one
    // method and no prepayment this gives 1*2*3*1*3*4*2*4 = 576.
    total = static_cast<int>(settles.size()) * 2 * 3 * static_cast<int>(r.methods.size()) * 3 * 4 * 2 * 4;
    for (bool settle : settles)
        for (Rounding rounding : {Rounding::carry, Rounding::half})
            for (DayCount dc : {DayCount::thirty360, DayCount::actual360, DayCount::actual365}) {
                const std::vector<Segment> segs = segments(r, dc, rounding);
                // A single period: its rate over the days its interest implies is unknown;
                // take the first period at 30 days as its only reading.
                std::vector<Segment> path = segs;
                if (path.empty()) {
                    // Rates are in millionths of a percent, so 1e8 is 100%. Interest of 3,000 yuan
                    // on 1,000,000 over 30 days of a 360-day year gives 3,600,000, which is 3.6%.
                    // The segment allows a thousandth either way.
                    const double rate = first.interest * 1e8 * yearDays(dc) / (double(r.principal) * 30);
                    path.push_back({0, 0, rate * 0.999, rate * 1.001, rate, false});
                }
                // The first segment sets the opening rate. If it is implausible under this day
                // count, none of the loops below are worth running.
                const Segment &s0 = path.front();
                if (!plausible(s0.mid))
                    continue;
                for (PlanMethod method : r.methods)
                    for (Model model : {Model::fixed, Model::lprJanuary, Model::lprAnniversary})
                        for (Date disbursed : disbursedCandidates(r, dc, s0.mid)) {
                            const std::vector<int> terms = termCandidates(r, method, s0.mid);
                            std::vector<std::pair<MicroPercent, int>> rates; // rate or base, spread
                            if (model == Model::fixed) {
                                for (MicroPercent v : rateCandidates(s0))
                                    rates.push_back({v, 0});
                            } else {
                                const Repricing repricing =
                                    model == Model::lprAnniversary ? Repricing::anniversary : Repricing::january;
                                // An empty list of terms is passed on as 360 months so that
                                // front() is not called on it; the loop over terms below then runs
                                // nothing.
                                for (MicroPercent b : baseCandidates(r, path, quotes, disbursed, repricing,
                                                                     terms.empty() ? 360 : terms.front())) {
                                    // The spread is what the base leaves of the observed rate, in
                                    // whole basis points: 3.6% over a base of 3.95% gives -35.
                                    // Beyond 500 either way the base is rejected.
                                    const int bp = static_cast<int>(std::lround((s0.mid - double(b)) / basisPoint));
                                    if (bp >= -500 && bp <= 500)
                                        rates.push_back({b, bp});
                                }
                            }
                            for (auto [value, spread] : rates)
                                for (int months : terms) {
                                    // `value` is the rate itself for a fixed loan and the base for
                                    // a floating one. The floating rate is rebuilt from base and
                                    // spread, so it agrees exactly with the texts put into the
                                    // input.
                                    const MicroPercent rate = model == Model::fixed ? value : value + spread * basisPoint;
                                    const MicroPercent base = model == Model::fixed ? 0 : value;
                                    Candidate c;
                                    c.model = model;
                                    c.disbursed = disbursed;
                                    c.rate = rate;
                                    c.base = base;
                                    // Records whether the base is the quote for the disbursement
                                    // date; result words the term differently if it is not.
                                    c.baseQuoted = model != Model::fixed && quoteOn(quotes, disbursed, months) == base;
                                    c.spreadBp = spread;
                                    c.months = months;
                                    // result looks segments up by each change's index, so the
                                    // candidate must keep the same path its changes are made from.
                                    c.segs = path;
                                    DatedInput &in = c.input;
                                    in.commercialAmount = fenText(r.principal);
                                    // Dereferenced unchecked, so each candidate term must be one
                                    // that yearsText can express.
                                    in.years = *yearsText(months);
                                    in.firstYear = std::to_string(first.date.year);
                                    in.firstMonth = std::to_string(first.date.month);
                                    in.method = method;
                                    in.disbursed = dateText(disbursed);
                                    in.dueDay = std::to_string(r.dueDay);
                                    in.rounding = rounding;
                                    in.assumedQuotes = options.assumedQuotes;
                                    in.dayCount = dc;
                                    in.settleInterestOnPrepayment = settle;
                                    const Repricing repricing =
                                        model == Model::lprAnniversary ? Repricing::anniversary : Repricing::january;
                                    if (model == Model::fixed) {
                                        in.commercialKind = RateKind::fixed;
                                        in.commercialRate = percentText(rate);
                                    } else {
                                        in.commercialKind = RateKind::lpr;
                                        in.spreadBp = std::to_string(spread);
                                        in.baseLpr = percentText(base);
                                        in.repricing = repricing;
                                    }
                                    c.changes = changesOf(r, path, model, dc, quotes, disbursed, months, base, spread,
                                                          repricing);
                                    // Each prepayment starts with the default strategy; events
                                    // tries the others.
                                    for (std::size_t p = 0; p < r.pre.size(); ++p)
                                        c.prepays.push_back({p});
                                    // Not simpler than a perfect fit found: not run.
                                    if (perfect() && changes(c) >= changes(*best))
                                        continue;
                                    if (!trial(c))
                                        return false;
                                    // Nothing can beat all rows with no rate change, so the search
                                    // ends. It returns true because false means cancelled.
                                    if (perfect() && changes(*best) == 0)
                                        return true;
                                }
                        }
            }
    return true;
}

// Improves the best candidate by varying one event at a time and leaving the rest as they are,
// which costs a sum of trials and not a product. Returns false only when cancelled.
bool Search::events()
{
    // In date order: changes and prepayments interleaved.
    struct Item {
        Date date;
        bool change;
        std::size_t index;
    };
    // A second pass lets early events be tried again with the choices made for later ones.
    for (int pass = 0; pass < 2 && !perfect(); ++pass) {
        std::vector<Item> items;
        // The indices stay valid while trials replace the best, because variants alter fields of a
        // change or prepayment and do not add or remove any.
        for (std::size_t i = 0; i < std::min(best->changes.size(), maxChanges); ++i)
            items.push_back({best->changes[i].dates.front(), true, i});
        for (std::size_t i = 0; i < best->prepays.size(); ++i)
            items.push_back({reading.pre[best->prepays[i].pre].date, false, i});
        // Changes were added first, so the stable sort puts a change before a prepayment on the
        // same day.
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.date < b.date; });
        for (const Item &it : items) {
            // A change costs one run without it and two per date: three dates make seven. A
            // prepayment costs three.
            total += it.change ? static_cast<int>(2 * best->changes[it.index].dates.size() + 1) : 3;
        }
        for (const Item &it : items) {
            // A copy, since trial may overwrite *best while the variants are still being made.
            // Taking it anew for each item carries earlier gains forward.
            const Candidate base = *best;
            if (it.change) {
                Candidate c = base;
                Change &ch = c.changes[it.index];
                // Dropping the change is tried first; if no row is lost, the simpler candidate
                // wins.
                ch.dropped = true;
                if (!trial(c))
                    return false;
                // Each date is tried with the period not yet billed and already billed; the flags
                // are set again because the trial above dropped the change.
                for (std::size_t d = 0; d < ch.dates.size(); ++d)
                    for (bool billed : {false, true}) {
                        ch.dropped = false;
                        ch.date = d;
                        ch.billed = billed;
                        if (!trial(c))
                            return false;
                    }
            } else {
                Candidate c = base;
                Prepay &p = c.prepays[it.index];
                // The way of shortening is varied only for a shorter term; with a lower payment a
                // single value is enough.
                for (auto [strategy, shortening] :
                     {std::pair(PrepayStrategy::shortenTerm, Shortening::keepPayment),
                      std::pair(PrepayStrategy::shortenTerm, Shortening::wholeMonths),
                      std::pair(PrepayStrategy::lowerPayment, Shortening::keepPayment)}) {
                    p.strategy = strategy;
                    p.shortening = shortening;
                    if (!trial(c))
                        return false;
                }
            }
            if (perfect())
                return true;
        }
    }
    return true;
}

std::string yuan(Fen f) { return fenText(f) + "元"; }

// "第a–b期" over instalment indices.
std::string periodsText(std::size_t a, std::size_t b)
{
    // Indices count from 0 and periods from 1, so 0 and 11 give "第1–12期".
    if (a == b)
        return periodText(static_cast<int>(a + 1));
    return "第" + std::to_string(a + 1) + "–" + std::to_string(b + 1) + "期";
}

StatementFit Search::result()
{
    StatementFit fit;
    fit.rows = static_cast<int>(rows.size());
    fit.runs = runs;
    fit.cancelled = cancelled;
    // trial keeps its first candidate whatever the score, so this is reached only when no
    // candidate was run at all.
    if (!best) {
        fit.error = "找不到能复现任何一行的条款";
        return fit;
    }
    const Candidate &c = *best;
    const Reading &r = reading;
    // Built the same way as in trial, so the input returned is the one that was scored.
    fit.input = inputOf(c, r);
    fit.reproduced = bestScore.rows;
    const std::size_t n = r.inst.size();
    // Cannot wrap below zero, as run returns early when there are no rows.
    const std::size_t lastRow = rows.size() - 1;
    // Makes a term without text for instalments a to b, holding the period label and the source
    // rows of both ends; `add` fills in the text.
    auto instRows = [&](std::size_t a, std::size_t b) {
        return FitTerm{{}, periodsText(a, b), r.inst[a].row, r.inst[b].row};
    };
    auto add = [&](std::string text, FitTerm where) {
        where.text = std::move(text);
        fit.terms.push_back(std::move(where));
    };
    const DatedInput &in = fit.input;
    add("贷款本金 " + yuan(r.principal), instRows(0, 0));
    add("首次还款日 " + dateText(r.inst.front().date) + "，每月" + in.dueDay + "日还款", instRows(0, n - 1));
    add(std::string("还款方式 ") + (in.method == PlanMethod::equalInstalment ? "等额本息" : "等额本金"),
        instRows(0, n - 1));
    add("期限 " + in.years + " 年（" + std::to_string(c.months) + "期）", instRows(0, n - 1));
    add("放款日期 " + in.disbursed + "（由第1期利息推得）", instRows(0, 0));
    const Segment &s0 = c.segs.front();
    // The opening rate is tied only to the instalments of the first segment; later rates come with
    // their own events.
    const FitTerm firstSegment = instRows(0, s0.last);
    if (c.model == Model::fixed) {
        add("固定利率 " + rateText(c.rate), firstSegment);
    } else {
        add("LPR浮动利率：基准LPR " + rateText(c.base) +
                (c.baseQuoted ? "（" + in.disbursed + "的报价）" : "（由首次重定价后的利率推得）") + "，加点 " +
                spreadText(c.spreadBp) +
                "，" + (c.model == Model::lprJanuary ? "每年1月1日重定价" : "放款日对应日重定价"),
            firstSegment);
    }
    add(std::string("计息天数 ") + std::string(dayCountName(in.dayCount)) + "，" +
            (in.rounding == Rounding::carry ? "截位结转" : "四舍五入"),
        FitTerm{{}, {}, 0, lastRow});
    if (!r.pre.empty())
        add(in.settleInterestOnPrepayment ? "提前还款时结清利息" : "提前还款时不结清利息（利息随下期月供）",
            FitTerm{{}, {}, 0, lastRow});
    // The events, in date order, each with the rows from it to the next.
    struct Event {
        Date date;
        std::string text;
        FitTerm where;
    };
    std::vector<Event> events;
    for (const Change &ch : c.changes) {
        if (ch.dropped)
            continue;
        // `date` is an index into the change's possible dates, as chosen in events or left at its
        // first value.
        const Date d = ch.dates[ch.date];
        const Segment &to = c.segs[ch.segment];
        std::string text = dateText(d) + (c.model == Model::fixed ? " 利率调整为 " + rateText(ch.rate)
                                                                  : " 加点调整为 " + spreadText(ch.spreadBp));
        if (ch.billed)
            text += "（本期已出账）";
        events.push_back({d, std::move(text), instRows(to.first, to.last)});
    }
    for (const Prepay &p : c.prepays) {
        const Prepaid &pre = r.pre[p.pre];
        std::string text = dateText(pre.date);
        // A pay-off leaves no later instalments, so it gets neither an amount nor a strategy.
        // Where interest is settled, the amount includes it: 100,000 of principal with 120 of
        // interest is shown as 100,120.
        if (pre.payoff)
            text += " 提前还清";
        else if (in.settleInterestOnPrepayment)
            text += " 提前还款 " + yuan(pre.principal + pre.interest) + "（其中结清利息 " + yuan(pre.interest) + "）";
        else
            text += " 提前还款 " + yuan(pre.principal);
        if (!pre.payoff)
            text += "，" + std::string(strategyName(p.strategy, p.shortening));
        events.push_back({pre.date, std::move(text), FitTerm{{}, dateText(pre.date) + "提前还款", pre.row, pre.row}});
    }
    // Changes and prepayments were collected apart and are merged by date here; on equal dates the
    // change comes first.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.date < b.date; });
    for (Event &e : events)
        add(std::move(e.text), std::move(e.where));

    const std::string count = std::to_string(fit.reproduced) + "/" + std::to_string(fit.rows);
    if (fit.exact())
        fit.summary = count + " 行一致";
    else {
        fit.summary = (cancelled ? "已取消，" : "") + std::string("最佳部分拟合：复现 ") + count + " 行";
        // The plan is computed again because trial keeps only the score.
        const Reconciliation rec = reconcile(rows, fit.input, makeDatedPlan(fit.input));
        if (rec.firstDifference) {
            const std::string &s = rec.summary;
            // Takes over the reconciliation's text from its first "，" on, comma included, so this
            // depends on how that summary is worded. Without a comma nothing is added.
            const auto at = s.find("，");
            if (at != std::string::npos)
                fit.summary += s.substr(at);
        }
        fit.summary += "，未找到复现全部行的条款（表若不从第1期开始，或是组合贷款（商业+公积金）的合计行，则无法推断）";
    }
    return fit;
}

StatementFit Search::run()
{
    StatementFit fit;
    fit.rows = static_cast<int>(rows.size());
    if (rows.empty()) {
        fit.error = "银行还款计划没有行";
        return fit;
    }
    // Fills `reading`, on which all later steps rely; a reason returned here ends the search
    // before any trial.
    if (std::string e = readRows(rows, order, reading); !e.empty()) {
        fit.error = std::move(e);
        return fit;
    }
    // loans returning false means cancelled, and then events is skipped. The result of events is
    // not needed, as `cancelled` holds it.
    if (loans() && !perfect() && best)
        events();
    // Asked only after a full search has failed, since a cancelled one proves nothing about the
    // rows. The partial fit is then withheld and only the reason and the counts are returned.
    if (!perfect() && !cancelled && best && looksCombined(reading, best->input)) {
        fit.error = "各期利率逐期微小变化，不是单一贷款的利率：像是组合贷款（商业+公积金）两部分的合计行。"
                    "合计行无法推断两部分各自的条款，请导入商业与公积金分列的还款计划";
        fit.runs = runs;
        return fit;
    }
    return result();
}

} // namespace

// Each call gets its own Search, so no state passes from one fit to the next.
StatementFit fitStatement(std::span<const StatementRow> rows, const FitOptions &options, const FitProgress &progress)
{
    return Search(rows, options, progress).run();
}

} // namespace core
