/*
 * Runs the prepayment calculation on fuzzed fields under a deadline and checks the form of the
 * result: a stop comes with a warning and no text, otherwise seven texts must pass as money and
 * two as dates. A warning without a stop leaves those checks in force.
 */
#include "checks.h"

// A mode byte, then loan|yeartime|Comrate|ytime1|monthtime1|planyear|planmonth|huankuan
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const core::PrepaymentInput input = fuzz::prepaymentInput(data, size);
    fuzz::Deadline deadline;
    const auto r = core::calcPrepayment(input);
    // Joined so that one emptiness test covers all nine texts.
    const std::string all = r.yuekuan + r.lastdate + r.allpayed + r.huanben + r.huanli + r.Text8 +
                            r.Text9 + r.Text10 + r.text11;
    if (r.warning)
        fuzz::checkWarning(*r.warning);
    if (r.stop) {
        if (!r.warning || !all.empty())
            fuzz::broken("stop without a warning, or with texts", all);
        return 0;
    }
    for (const std::string *money :
         {&r.yuekuan, &r.allpayed, &r.huanben, &r.huanli, &r.Text8, &r.Text9, &r.Text10})
        fuzz::checkMoney(*money);
    fuzz::checkDate(r.lastdate);
    fuzz::checkDate(r.text11);
    return 0;
}
