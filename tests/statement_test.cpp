// The bank schedule reader: text layouts to rows, bad inputs by their
// message, the saved texts read back. Expected figures are the cells' own
// amounts in fen, written out by hand.

#include "core/statement/statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::StatementField;

// An absent amount prints as "_", so that it stays distinct from a real zero: a row whose interest
// cell is "--" shows "_", one with 0.00 shows "0".
std::string fen(const std::optional<core::Fen> &v) { return v ? std::to_string(*v) : "_"; }

// "line period date payment/principal/interest/balance kind".
std::string rowText(const core::StatementRow &r)
{
    // Indexed by the number of the row's kind, so the words must stand in the order of the
    // enumerators; a new kind needs its word at the matching place.
    static const char *kinds[] = {"instalment", "prepayment", "payoff"};
    return std::to_string(r.line) + " " + (r.period ? std::to_string(*r.period) : "_") + " " + core::dateText(r.date) + " "
        + fen(r.payment) + "/" + fen(r.principal) + "/" + fen(r.interest) + "/" + fen(r.balance) + " "
        + kinds[static_cast<int>(r.kind)];
}

// Whole lists are compared as text, so a missing, extra or reordered row fails as plainly as a
// wrong amount, and the failure prints readable rows.
std::vector<std::string> rowTexts(const core::Statement &s)
{
    std::vector<std::string> out;
    for (const auto &r : s.rows)
        out.push_back(rowText(r));
    return out;
}

// Joins the rows that could not be read as "line:reason|line:reason". With none the result is "",
// which lets one comparison serve both the good layouts and the bad inputs.
std::string problems(const core::Statement &s)
{
    std::string out;
    for (const auto &p : s.unreadable)
        out += (out.empty() ? "" : "|") + std::to_string(p.line) + ":" + p.reason;
    return out;
}

// One text and the rows it must give, written in the form of rowText().
struct Layout {
    const char *name;
    std::string text;
    std::vector<std::string> rows;
};

const std::vector<std::string> twoRows{"2 1 2021-07-27 536822/128489/408333/99871511 instalment",
                                       "3 2 2021-08-27 536822/129013/407809/99742498 instalment"};

const Layout layouts[] = {
    {"CsvPlain", "期数,还款日期,月供,本金,利息,剩余本金\n"
                 "1,2021-07-27,5368.22,1284.89,4083.33,998715.11\n"
                 "2,2021-08-27,5368.22,1290.13,4078.09,997424.98\n",
     twoRows},
    {"CsvQuotedThousandsBomCrlf", "\xEF\xBB\xBF期次,应还日期,本期应还,应还本金,应还利息,贷款余额\r\n"
                                  "1,2021/7/27,\"5,368.22\",\"1,284.89\",\"4,083.33\",\"998,715.11\"\r\n"
                                  "\"2\",2021/8/27,\"5,368.22\",\"1,290.13\",\"4,078.09\",\"997,424.98\"\r\n",
     twoRows},
    {"TsvReorderedWithExtraColumns", "扣款日期\t利息\t账户\t偿还本金\t应还本息\t序号\t本金余额\n"
                                     "20210727\t4083.33\t6222\t1284.89\t5368.22\t1\t998715.11\n"
                                     "20210827\t4078.09\t6222\t1290.13\t5368.22\t2\t997424.98\n",
     twoRows},
    {"HeaderOnLine3NoPaymentColumn", "个人住房贷款还款计划\n贷款账号：6222 0000\n"
                                     "期号,交易日期,归还本金,归还利息,剩余应还本金\n"
                                     "第1期,2021年7月27日,1284.89,4083.33,998715.11\n"
                                     "第2期,2021年8月27日,1290.13,4078.09,997424.98\n",
     {"4 1 2021-07-27 _/128489/408333/99871511 instalment",
      "5 2 2021-08-27 _/129013/407809/99742498 instalment"}},
    {"PdfBlankRunsRepeatedHeaderAndTotal",
     "期数   还款日期     应还本息     应还本金    应还利息     剩余本金\n"
     "1/360  2021-07-27   5,368.22     1,284.89    4,083.33     998,715.11\n"
     "期数   还款日期     应还本息     应还本金    应还利息     剩余本金\n"
     "2/360  2021-08-27   5,368.22     1,290.13    4,078.09     997,424.98\n"
     "合计                10,736.44    2,575.02    8,161.42\n"
     "注：以上数据仅供参考\n",
     {"2 1 2021-07-27 536822/128489/408333/99871511 instalment",
      "4 2 2021-08-27 536822/129013/407809/99742498 instalment"}},
    {"PdfSingleBlanksOnly", "期数 还款日期 还款金额 实还本金 实还利息 剩余本金\n"
                            "1 2021-07-27 5,368.22 1,284.89 4,083.33 998,715.11\n"
                            "2 2021-08-27 5,368.22 1,290.13 4,078.09 997,424.98\n",
     twoRows},
    {"FullWidthDigitsYuanAndUnits", "期数,还款日期,月供（元）,本金(元),利息 （元）,剩余本金元\n"
                                    "１,２０２１－０７－２７,￥5，368.22元,\"¥1,284.89\",４０８３．３３,998715.11 元\n"
                                    "2,2021-08-27 00:00:00,5368.22,1290.13,4078.09,997424.98\n",
     twoRows},
    {"PrepaymentAndPayoffByType", "期数\t还款日期\t月供\t本金\t利息\t剩余本金\t摘要\n"
                                  "1\t2021-07-27\t5368.22\t1284.89\t4083.33\t998715.11\t正常还款\n"
                                  "\t2021-07-27\t100000.00\t100000.00\t0\t898715.11\t部分提前还款\n"
                                  "2\t2021-08-27\t5000.00\t1330.80\t3669.20\t897384.31\t\n"
                                  "\t2021-09-03\t898000.00\t897384.31\t615.69\t0\t提前结清\n",
     {"2 1 2021-07-27 536822/128489/408333/99871511 instalment",
      "3 _ 2021-07-27 10000000/10000000/0/89871511 prepayment",
      "4 2 2021-08-27 500000/133080/366920/89738431 instalment",
      "5 _ 2021-09-03 89800000/89738431/61569/0 payoff"}},
    // The due day is the 31st: February's 28th is an instalment, not a
    // prepayment, even with no interest.
    {"PrepaymentAndPayoffByShape", "还款日期,本金,利息,剩余本金\n"
                                   "2021-01-31,1000.00,300.00,9000.00\n"
                                   "2021-02-10,2000.00,0.00,7000.00\n"
                                   "2021-02-28,1000.00,0.00,6000.00\n"
                                   "2021-03-31,1000.00,20.00,5000.00\n"
                                   "2021-04-15,5000.00,--,0.00\n",
     {"2 _ 2021-01-31 _/100000/30000/900000 instalment", "3 _ 2021-02-10 _/200000/0/700000 prepayment",
      "4 _ 2021-02-28 _/100000/0/600000 instalment", "5 _ 2021-03-31 _/100000/2000/500000 instalment",
      "6 _ 2021-04-15 _/500000/_/0 payoff"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Layout;
// without it a failure would dump the object's bytes instead of its name.
void PrintTo(const Layout &l, std::ostream *os) { *os << l.name; }

class Layouts : public testing::TestWithParam<Layout> {};

TEST_P(Layouts, ReadsEveryRow)
{
    // Reading takes two steps: the text is cut into a table of cells, then the cells are matched
    // to a header and turned into rows.
    const core::Statement s = core::readStatementCells(core::readStatementText(GetParam().text));
    EXPECT_EQ(s.error, "");
    // Checked apart from the error, since a row that cannot be read is listed here while the
    // statement as a whole still counts as read.
    EXPECT_EQ(problems(s), "");
    EXPECT_EQ(rowTexts(s), GetParam().rows);
}

// The saved texts read back as the same rows.
TEST_P(Layouts, SavedTextsReadBack)
{
    const core::Statement s = core::readStatementCells(core::readStatementText(GetParam().text));
    // The saved form is made from the rows already read, not from the source text, so what comes
    // back below has passed through both readers.
    const auto texts = core::statementRowTexts(s);
    const core::Statement again = core::readStatementRowTexts(texts);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(rowTexts(again), GetParam().rows);
    // Saving again must give identical texts. This also catches a loss in something rowText()
    // leaves out, and shows that repeated saving and loading does not drift.
    EXPECT_EQ(core::statementRowTexts(again), texts);
}

// The names become part of the test names, where GoogleTest accepts ASCII letters, digits and
// underscores and wants no duplicates; a new layout's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Statement, Layouts, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout> &info) { return info.param.name; });

// Separates a refusal of the whole input (error) from complaints about single rows (unreadable).
// Either may be empty, and NoRowReadable has both.
struct Bad {
    const char *name;
    std::string text;
    std::string error;
    std::string unreadable; // "line:reason|…"
};

// Repeats one identical row below a header, which also shows that equal rows are kept and not
// merged: 2000 of them must give 2000 rows.
std::string manyRows(int count)
{
    std::string text = "还款日期,本金,利息,月供\n";
    for (int i = 0; i < count; ++i)
        text += "2021-07-27,1.00,1.00,2.00\n";
    return text;
}

const Bad bads[] = {
    {"Empty", "", "没有内容", ""},
    {"OnlyBlankLines", " \r\n\t\n\u3000\n", "没有内容", ""},
    {"BinaryJunk", std::string("PK\x03\x04\0\0\x01\xff", 8), "不是文本", ""},
    {"NotUtf8", "\xc6\xda\xca\xfd,\xc8\xd5\xc6\xda\n", "不是UTF-8编码的文本", ""},
    {"NoHeader", "1,2021-07-27,5368.22\n2,2021-08-27,5368.22\n", "找不到表头", ""},
    {"HeaderAfterLineTen", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\n还款日期,本金,利息,月供\n",
     "找不到表头", ""},
    {"NoInterestColumn", "期数,还款日期,月供,本金,剩余本金\n1,2021-07-27,1,1,1\n", "找不到利息列", ""},
    {"NoDateNorInterest", "期数,月供,本金\n1,1,1\n", "找不到还款日期列、利息列", ""},
    {"NoPaymentNorBalance", "还款日期,本金,利息\n2021-07-27,1,1\n", "找不到月供列或剩余本金列", ""},
    {"HeaderOnly", "还款日期,本金,利息,月供\n", "没有还款行", ""},
    {"NoRowReadable", "还款日期,本金,利息,月供\n2021-02-30,1,1,2\n", "没有可读的还款行", "2:还款日期不是有效的日期"},
    {"UnreadableRowsListedByLine",
     "还款日期,本金,利息,月供,期数\n"
     "2021-07-27,1.00,1.00,2.00,1\n"
     "2021-13-27,1.00,1.00,2.00,2\n"
     "2021-09-27,1.00,1.005,2.00,3\n"
     ",1.00,1.00,2.00,4\n"
     "2021-11-27,壹元,1.00,2.00,五\n"
     "2021-12-27,1.00,1.00,2.00,6\n",
     "",
     "3:还款日期不是有效的日期|4:利息超过两位小数|5:缺少还款日期|6:期数不是整数；本金不是有效的金额"},
    {"Over2000Rows", manyRows(2001), "还款计划超过2000行，不能读入", ""},
    {"Over5MiB", std::string(core::statementMaxBytes + 1, ' '), "超过5 MiB，不能读入", ""},
};

void PrintTo(const Bad &b, std::ostream *os) { *os << b.name; }

class BadInputs : public testing::TestWithParam<Bad> {};

TEST_P(BadInputs, SayWhy)
{
    // Both steps run even when the text itself is unusable, so a refusal of the text has to come
    // through the second step to be seen here.
    const core::Statement s = core::readStatementCells(core::readStatementText(GetParam().text));
    EXPECT_EQ(s.error, GetParam().error);
    EXPECT_EQ(problems(s), GetParam().unreadable);
    // A refused input must not hand over rows that a caller might use by mistake. Without an
    // error, good rows and unreadable ones may stand side by side.
    if (!s.error.empty()) {
        EXPECT_TRUE(s.rows.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Statement, BadInputs, testing::ValuesIn(bads),
                         [](const testing::TestParamInfo<Bad> &info) { return info.param.name; });

TEST(Statement, TwoThousandRowsAreRead)
{
    // The last count accepted; the Over2000Rows case above holds the first one refused.
    EXPECT_EQ(core::readStatementCells(core::readStatementText(manyRows(2000))).rows.size(), 2000u);
}

TEST(Statement, Amounts)
{
    const struct {
        const char *text;
        // No value with an empty error means that nothing was written ("" or "--"); no value with
        // an error means that the text could not be read as an amount. Callers have to tell the
        // two apart.
        std::optional<core::Fen> fen;
        const char *error;
    } cases[] = {
        {"1,234.56", 123456, ""},
        {" ￥1,234.5元 ", 123450, ""},
        {"１２３．４５", 12345, ""},
        {"1.230", 123, ""},
        {"-0.01", -1, ""},
        {"7", 700, ""},
        {"--", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"1.005", std::nullopt, "超过两位小数"},
        {"12a", std::nullopt, "不是有效的金额"},
        {".", std::nullopt, "不是有效的金额"},
        {"1.2.3", std::nullopt, "不是有效的金额"},
        {"99999999999999", std::nullopt, "位数太多"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A third decimal is accepted if it is zero: "1.230" is 123 fen, whereas "1.005" is
        // refused rather than rounded.
        const core::AmountRead a = core::readStatementAmount(c.text);
        EXPECT_EQ(a.fen, c.fen);
        EXPECT_EQ(a.error, c.error);
    }
}

// Headers no word matches: the mapping step offers the widest of the first
// lines and reads the rows by the user's choice.
TEST(Statement, ManualColumnMap)
{
    const core::StatementTable table = core::readStatementText("说明\nA\tB\tC\tD\tE\n"
                                                               "x\t2021-07-27\t5368.22\t1284.89\t4083.33\n");
    EXPECT_EQ(core::readStatementCells(table).error, "找不到表头");
    const core::StatementHeader header = core::statementHeaderCandidate(table);
    // Header lines count from 1 but columns from 0, which is why the date, in the second column,
    // is set as 1 below.
    EXPECT_EQ(header.guess.headerLine, 2);
    EXPECT_EQ(header.cells, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    // Starting from the guess keeps its header line; just the columns are then chosen by hand.
    core::ColumnMap map = header.guess;
    map.set(StatementField::date, 1);
    map.set(StatementField::payment, 2);
    map.set(StatementField::principal, 3);
    map.set(StatementField::interest, 4);
    // With a map given, the search for header words that failed above no longer decides. Period
    // and balance were not mapped, so they come back absent and the row shows "_" for both.
    const core::Statement s = core::readStatementCells(table, &map);
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(rowTexts(s), (std::vector<std::string>{"3 _ 2021-07-27 536822/128489/408333/_ instalment"}));
    EXPECT_EQ(s.header, header.cells);
    // Setting a field does not take the column away from the field that had it, so column 4 now
    // serves interest and balance, and the reader has to refuse the map.
    map.set(StatementField::balance, 4);
    EXPECT_EQ(core::readStatementCells(table, &map).error, "利息和剩余本金不能是同一列");
}

// The header candidate of a recognised table is its header with the
// columns found.
TEST(Statement, HeaderCandidateGuessesRecognisedColumns)
{
    const core::StatementHeader h = core::statementHeaderCandidate(core::readStatementText("标题\n日期,费用,利息\n"));
    EXPECT_EQ(h.guess.headerLine, 2);
    EXPECT_EQ(h.guess.column(StatementField::date), 0);
    // A field without a column reads -1. The unknown header between the two known ones must not
    // shift them: interest stays at 2.
    EXPECT_EQ(h.guess.column(StatementField::principal), -1);
    EXPECT_EQ(h.guess.column(StatementField::interest), 2);
}

TEST(Statement, QuotedCellSpanningLinesKeepsItsLineNumber)
{
    const core::StatementTable t = core::readStatementText("还款日期,\"应还\n本金\",利息,月供\n2021-07-27,1,2,3\n");
    // Three lines of text make two table lines, since the line break inside the quotes belongs to
    // the cell.
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].cells[1], "应还\n本金");
    // The number is that of the source line, not the position in the table, so a message about
    // this row points to where the user finds it.
    EXPECT_EQ(t.lines[1].line, 3);
    // The header cell with the break in it must still be recognised as the principal column: its
    // value 1 arrives as 100 fen.
    EXPECT_EQ(rowTexts(core::readStatementCells(t)),
              (std::vector<std::string>{"3 _ 2021-07-27 300/100/200/_ instalment"}));
}

} // namespace
