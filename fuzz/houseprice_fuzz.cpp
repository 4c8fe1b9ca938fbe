/*
 * Splits a house price into down payment, fund loan and commercial loan and checks that the parts
 * add up and the loan is rounded correctly.
 */
#include "checks.h"
#include "core/compare/comparison.h"
#include "core/plan/plantext.h"
#include "core/plan/planfields.h"

// price|downPercent|fundQuota
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const auto f = fuzz::fields({reinterpret_cast<const char *>(data), size}, 3);
    const core::HousePriceResult r = core::splitHousePrice({f[0], f[1], f[2]});
    if (!r.error.empty()) {
        // Indexed by the value of HouseField, so the order must follow that enum.
        static const std::string_view names[] = {"", "房屋总价", "首付比例", "公积金可贷额度"};
        const std::string_view name = names[static_cast<int>(r.field)];
        // An empty name is found in any text, so a missing field has to be tested for by itself.
        if (r.field == core::HouseField::none || r.error.text.find(name) == std::string::npos)
            fuzz::broken("an error that does not name its field", r.error.text);
        if (r.loan != 0 || r.price != 0)
            fuzz::broken("figures beside an error", r.error.text);
        return 0;
    }
    if (r.field != core::HouseField::none || r.price <= 0 || r.loan < 0 || r.loan > r.price ||
        r.price != r.downPayment + r.loan || r.fund < 0 || r.commercial < 0 || r.fund + r.commercial != r.loan)
        fuzz::broken("the split", core::fenText(r.price));
    // Within half a fen of price x (100% - percent) / 100%, a tie taken upwards.
    __extension__ typedef __int128 Wide;
    // The products are made in 128 bits because a loan times 100'000'000 can exceed 64. For 101
    // fen at 50% the exact loan is 50.5: taking 51 gives a gap of +whole, which passes, and 50
    // gives -whole, which does not.
    const Wide whole = 100'000'000;
    const Wide percent = core::readRate(f[1], "首付比例").value;
    const Wide gap = 2 * (Wide(r.loan) * whole - Wide(r.price) * (whole - percent));
    if (gap > whole || gap <= -whole)
        fuzz::broken("the loan is not the price's share rounded", core::fenText(r.loan));
    for (core::Fen value : {r.price, r.downPayment, r.loan, r.fund, r.commercial})
        fuzz::checkMoney(core::fenText(value));
    return 0;
}
