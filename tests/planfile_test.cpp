/*
 * Sends plan documents through the reader, the writer and the disk functions and holds the results
 * to exact texts and bytes. A table of bad contents drives the reader, while one richly filled
 * document, everything(), is the shared sample that the writing and disk tests store, read back
 * and compare. Errors are compared as whole sentences, including the file name they quote, so a
 * change of wording has to be made here as well. Disk tests work in temporary folders of their own
 * and also look at what a refused save leaves behind.
 */
#include "ui/document/planfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace ui::planfile;

namespace {

// One row of the table below; `name` labels the failing row in the test's output.
struct BadFile {
    const char *name;
    // Owned rather than pointed at, because many rows are put together at start-up by header(),
    // one of them more than 24 MiB long.
    QByteArray bytes;
    const char *message; // what the error says after the file's name
};

// Wraps further members in an otherwise valid plan, so that the fault lies in `rest` alone. `rest`
// has to begin with a comma, as it follows the version directly: `, "name": null` gives an object
// of three keys.
QByteArray header(const char *rest)
{
    return QByteArray(R"({"format": "yuegong-plan", "version": 1)") + rest + "}";
}

// Each the first fault the reader meets, in words a user can act on.
const BadFile badFiles[] = {
    {"empty", "", "文件是空的。"},
    {"not JSON", "商业贷款 100 万", "内容不是有效的 JSON（第 1 行第 1 个字符附近）。"},
    {"broken on line 3", "{\n  \"format\": \"yuegong-plan\",\n  \"version\": 1,,\n}",
     "内容不是有效的 JSON（第 3 行第 16 个字符附近）。"},
    // The byte-order mark some editors write is no character of the file's.
    {"a byte-order mark alone", "\xEF\xBB\xBF", "文件是空的。"},
    {"broken after a byte-order mark", "\xEF\xBB\xBF{\"format\": ,}", "内容不是有效的 JSON（第 1 行第 12 个字符附近）。"},
    {"broken without one", "{\"format\": ,}", "内容不是有效的 JSON（第 1 行第 12 个字符附近）。"},
    {"an array", R"([{"format": "yuegong-plan"}])", "内容不是 JSON 对象（应以 { 开始）。"},
    {"no format", R"({"version": 1})", "这不是月供宝盒的方案文件（没有键 format）。"},
    {"another format", R"({"format": "spreadsheet", "version": 1})",
     "这是格式为“spreadsheet”的文件，不是月供宝盒的方案文件（yuegong-plan）。"},
    {"format a number", R"({"format": 1, "version": 1})", "键 format 的值应为文本，文件中是数字。"},
    {"no version", R"({"format": "yuegong-plan"})", "文件没有写明格式版本（键 version）。"},
    {"newer version", R"({"format": "yuegong-plan", "version": 2})",
     "它由较新版本的月供宝盒保存（格式版本 2），本程序只能打开版本 1 的方案。"},
    {"version a fraction", R"({"format": "yuegong-plan", "version": 1.5})",
     "格式版本 1.5 无效，应为不小于 1 的整数。"},
    {"version zero", R"({"format": "yuegong-plan", "version": 0})",
     "格式版本 0 无效，应为不小于 1 的整数。"},
    {"version huge", R"({"format": "yuegong-plan", "version": 1e300})",
     "它由较新版本的月供宝盒保存（格式版本 1e+300），本程序只能打开版本 1 的方案。"},
    {"version a text", R"({"format": "yuegong-plan", "version": "1"})",
     "键 version 的值应为整数，文件中是文本。"},
    {"amount a number", header(R"(, "loan": {"commercialAmount": 1000000})"),
     "键 loan.commercialAmount 的值应为文本，文件中是数字。"},
    {"loan an array", header(R"(, "loan": [])"), "键 loan 的值应为对象，文件中是数组。"},
    {"name null", header(R"(, "name": null)"), "键 name 的值应为文本，文件中是null。"},
    {"dated a text", header(R"(, "loan": {"dated": "false"})"),
     "键 loan.dated 的值应为 true 或 false，文件中是文本。"},
    {"unknown method", header(R"(, "loan": {"method": "equalPayment"})"),
     "键 loan.method 的值“equalPayment”无法识别，应为equalInstalment、equalPrincipal之一。"},
    {"a day count of days", header(R"(, "loan": {"dayCount": "actual/366"})"),
     "键 loan.dayCount 的值“actual/366”无法识别，应为30/360、actual/360、actual/365之一。"},
    {"a day count a number", header(R"(, "loan": {"dayCount": 360})"),
     "键 loan.dayCount 的值应为文本（30/360、actual/360、actual/365之一），文件中是数字。"},
    {"settling a text", header(R"(, "loan": {"settleInterestOnPrepayment": "true"})"),
     "键 loan.settleInterestOnPrepayment 的值应为 true 或 false，文件中是文本。"},
    {"adjustments an object", header(R"(, "adjustments": {})"),
     "键 adjustments 的值应为数组，文件中是对象。"},
    {"adjustment without kind", header(R"(, "adjustments": [{"kind": "prepayment"}, {"period": "3"}])"),
     "第 2 项调整（adjustments[1]）缺少键 kind。"},
    {"adjustment amount a number",
     header(R"(, "adjustments": [{"kind": "prepayment", "period": "3", "amount": 5}])"),
     "键 adjustments[0].amount 的值应为文本，文件中是数字。"},
    {"billed a number", header(R"(, "adjustments": [{"kind": "rateChange", "billed": 0}])"),
     "键 adjustments[0].billed 的值应为 true 或 false，文件中是数字。"},
    {"statement an object", header(R"(, "statement": {})"), "键 statement 的值应为数组，文件中是对象。"},
    {"statement row a text", header(R"(, "statement": [{"line": 2}, "1 2021-08-27"])"),
     "键 statement[1] 的值应为对象，文件中是文本。"},
    {"statement amount a number", header(R"(, "statement": [{"line": 2, "interest": 4083.33}])"),
     "键 statement[0].interest 的值应为文本，文件中是数字。"},
    {"statement line a fraction", header(R"(, "statement": [{"line": 2.5}])"),
     "键 statement[0].line 的值应为正整数，文件中是2.5。"},
    {"statement line a text", header(R"(, "statement": [{"line": "2"}])"),
     "键 statement[0].line 的值应为正整数，文件中是文本。"},
    {"statement line zero", header(R"(, "statement": [{"line": 0}])"),
     "键 statement[0].line 的值应为正整数，文件中是0。"},
    {"one statement row too many",
     header((", \"statement\": [" + QByteArray("{},").repeated(statementLimit) + "{}]").constData()),
     "方案中的银行还款计划有 2001 行，超过上限 2000 行。"},
    {"larger than 24 MiB", header((", \"name\": \"" + QByteArray(sizeLimit, 'x') + "\"").constData()),
     "文件大于 24 MiB，不是方案文件。"},
    {"one adjustment too many",
     header((", \"adjustments\": [" + QByteArray("{},").repeated(adjustmentLimit) + "{}]").constData()),
     "方案中有 40001 项调整，超过上限 40000 项。"},
};

TEST(PlanFileRead, BadFilesSayWhatIsWrong)
{
    for (const BadFile &bad : badFiles) {
        SCOPED_TRACE(bad.name);
        const Read r = read(bad.bytes, QStringLiteral("我们的方案.ygplan"));
        // An error never comes with a partly filled document.
        EXPECT_FALSE(r.document);
        EXPECT_EQ(r.error.toStdString(),
                  std::string("无法打开方案文件“我们的方案.ygplan”：") + bad.message);
    }
}

TEST(PlanFileRead, MissingKeysAreAbsentAndUnknownOnesIgnored)
{
    // Three things at once: a byte-order mark before valid content is skipped, the unknown keys
    // `colour`, `comment` and `extra` are passed over at each level, and the blank in front of 30年
    // is kept as typed.
    const Read r = read("\xEF\xBB\xBF" + header(R"(, "loan": {"years": " 30年", "colour": "red"},
        "comment": {"any": [1, 2]}, "adjustments": [{"kind": "spreadChange", "extra": 1}])"),
                        QStringLiteral("a.ygplan"));
    ASSERT_TRUE(r.document) << r.error.toStdString();
    Document expected;
    expected.loan.years = QStringLiteral(" 30年");
    expected.adjustments.push_back({.kind = Kind::spreadChange});
    // Compares the whole document, so a default filled in by the reader for a missing key would
    // fail here. Defaults are added later, by planInputs.
    EXPECT_EQ(*r.document, expected);
}

// Every key once, texts a user could type (full-width, units, blanks, an
// unreadable one), and characters JSON must escape.
Document everything()
{
    Document d;
    // The quotes, backslash, line break and tab need escaping in JSON; the emoji takes two UTF-16
    // units and four UTF-8 bytes.
    d.name = QStringLiteral("30 年 \"等额本息\"\\先还 10 万\n第二行\t😀 ¥");
    Loan &l = d.loan;
    l.commercialAmount = QStringLiteral("１，０００，０００");
    l.commercialRate = QStringLiteral("4.9%");
    l.fundAmount = QStringLiteral("60万");
    l.fundRate = QStringLiteral("3.1");
    l.years = QStringLiteral("30");
    l.firstYear = QStringLiteral("2025");
    // Not a number the program could use as a month: the document keeps texts, and judging them is
    // left to whoever reads the fields.
    l.firstMonth = QStringLiteral("十三");
    l.method = Method::equalPrincipal;
    l.dated = true;
    l.disbursed = QStringLiteral("2024-12-20");
    l.dueDay = QStringLiteral("20");
    l.commercialRateKind = RateKind::lpr;
    l.spreadBp = QStringLiteral("-30");
    l.baseLpr = QStringLiteral("3.95");
    l.repricing = Repricing::anniversary;
    // A false has to survive as well. If the writer dropped it, the key would be missing, and
    // planInputs takes a missing one as true.
    l.fundFollowsTable = false;
    l.rounding = Rounding::half;
    l.settleInterestOnPrepayment = true;
    l.dayCount = DayCount::actual365;
    // Between them the entries cover both ways of placing an adjustment, by period and by date,
    // and both values of `billed`. The last one has texts with nothing in them.
    d.adjustments = {
        {.kind = Kind::prepayment, .part = Part::fund, .period = QStringLiteral("36"),
         .amount = QStringLiteral("100,000"), .strategy = Strategy::lowerPayment,
         .shortening = Shortening::wholeMonths},
        {.kind = Kind::rateChange, .part = Part::commercial, .date = QStringLiteral("2026年1月1日"),
         .rate = QStringLiteral("4.2"), .billed = false},
        {.kind = Kind::spreadChange, .part = Part::commercial, .date = QStringLiteral("2027-01-01"),
         .spreadBp = QStringLiteral("-45"), .billed = true},
        {.kind = Kind::prepayment, .period = QString(), .date = QString()},
    };
    // A lone surrogate cannot be written as UTF-8: it must come back all the same.
    d.adjustments.back().amount = QString(QChar(0xD800));
    // Each row is a number and seven texts. Empty texts hold their place, so the ones after them
    // stay in their columns.
    d.statement = {{3, {"1", "2021/8/27", "５,３０７.２７", "1,223.94", "4,083.33元", "998,776.06", ""}},
                   {4, {"", "20210905", "", "50000", "0", "", "部分提前还款\t\"缩短期限\""}}};
    return d;
}

TEST(PlanFileWrite, ReadsBackTheSameDocument)
{
    // A statement that is there but has no rows differs from none at all, which is what Document{}
    // has. The file must keep the two apart.
    Document emptyStatement;
    emptyStatement.statement.emplace();
    for (const Document &d : {Document{}, everything(), emptyStatement}) {
        const QByteArray bytes = write(d);
        const Read r = read(bytes, QStringLiteral("a.ygplan"));
        ASSERT_TRUE(r.document) << r.error.toStdString() << "\n" << bytes.toStdString();
        EXPECT_EQ(*r.document, d) << bytes.toStdString();
        // The second writing must match byte for byte, which would also show a difference that the
        // comparison of documents does not see.
        EXPECT_EQ(write(*r.document), bytes);
    }
}

TEST(PlanFileWrite, KeysInTheDocumentedOrderOneALine)
{
    // Few members are set, so the expected text also shows that what is not set gets no key: there
    // is no `dated`, `rounding` or `statement`.
    Document d;
    d.name = QStringLiteral("首套");
    d.loan.commercialAmount = QStringLiteral("100万");
    d.loan.method = Method::equalInstalment;
    d.adjustments.push_back({.kind = Kind::rateChange, .period = QStringLiteral("13"),
                             .rate = QStringLiteral("4.1")});
    // The line break before the closing delimiter belongs to the expected text: the file ends with
    // one. Chinese characters are written as they are, not as escapes.
    EXPECT_EQ(write(d).toStdString(), R"({
    "format": "yuegong-plan",
    "version": 1,
    "name": "首套",
    "loan": {
        "commercialAmount": "100万",
        "method": "equalInstalment"
    },
    "adjustments": [
        {
            "kind": "rateChange",
            "period": "13",
            "rate": "4.1"
        }
    ]
}
)");
}

TEST(PlanFileDisk, SavesReadsAndNamesTheFileItCannotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("方案.ygplan"));
    // save answers with an error text, and an empty one means that the file was written.
    EXPECT_EQ(save(path, everything()), QString());
    const Read r = readFile(path);
    ASSERT_TRUE(r.document) << r.error.toStdString();
    EXPECT_EQ(*r.document, everything());

    const QString missing = dir.filePath(QStringLiteral("没有.ygplan"));
    EXPECT_EQ(readFile(missing).error, QStringLiteral("无法打开方案文件“%1”：文件不存在。").arg(missing));
    EXPECT_EQ(readFile(dir.path()).error,
              QStringLiteral("无法打开方案文件“%1”：这是一个文件夹，不是文件。").arg(dir.path()));
    // What is not a plain file is refused by its type before anything is
    // read: a pipe would wait for a writer (a stuck open ends the test by
    // SIGALRM), a device may never end.
    const QString fifo = dir.filePath(QStringLiteral("管道.ygplan"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = dir.filePath(QStringLiteral("s.ygplan"));
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    // Socket paths have a small fixed limit, so a long temporary folder would not fit. The strict
    // comparison leaves room for the closing zero, which is there because the address was zeroed.
    ASSERT_LT(std::size_t(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    // Binding is what puts the socket's file into the folder. Nothing connects to it, so no call
    // to listen is needed.
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Ten seconds for the three reads together.
    alarm(10);
    // This `path` hides the outer one inside the loop; the saved plan is used again further down.
    for (const auto &[path, what] : {std::pair{fifo, "这是命名管道，不是普通文件。"},
                                     std::pair{QStringLiteral("/dev/zero"), "这是设备，不是普通文件。"},
                                     std::pair{socketPath, "这是套接字，不是普通文件。"}})
        EXPECT_EQ(readFile(path).error,
                  QStringLiteral("无法打开方案文件“%1”：%2").arg(path, QString::fromUtf8(what)));
    // Cancels the timer, which would otherwise end the process during a later test.
    alarm(0);
    close(listening);

    // A name that is not UTF-8 is read by its bytes, and shown as well as it can be.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/b\xe4" "d.ygplan";
    // Made with POSIX calls because a QString would not carry the odd byte through unchanged.
    const int written = open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(written, 0);
    const QByteArray plan = write(everything());
    // The leading colons choose the POSIX write; the bare name with a document is the plan writer.
    ASSERT_EQ(::write(written, plan.constData(), plan.size()), plan.size());
    close(written);
    const Read byBytes = readNativeFile(latin1);
    ASSERT_TRUE(byBytes.document) << byBytes.error.toStdString();
    EXPECT_EQ(*byBytes.document, everything());
    ::unlink(latin1.constData()); // QTemporaryDir cannot name it
    // The byte that cannot be decoded is shown as U+FFFD, so the message can still name the file.
    EXPECT_EQ(readNativeFile(latin1).error,
              QStringLiteral("无法打开方案文件“%1”：文件不存在。").arg(dir.path() + QStringLiteral("/b\uFFFDd.ygplan")));

    // Leaves no right to read. Root is not held back by that, so the message is checked only if a
    // plain open fails too.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    if (!QFile(path).open(QIODevice::ReadOnly)) { // root reads it anyway
        EXPECT_EQ(readFile(path).error,
                  QStringLiteral("无法打开方案文件“%1”：没有读取它的权限。").arg(path));
    }

    // A save that cannot be made leaves what was there.
    const QString inMissingFolder = dir.filePath(QStringLiteral("无/方案.ygplan"));
    EXPECT_EQ(save(inMissingFolder, Document{}),
              QStringLiteral("无法保存方案文件“%1”：无法写入这个位置。").arg(inMissingFolder));
    // save does not create the missing folder or anything in it.
    EXPECT_FALSE(QFile::exists(inMissingFolder));
}

// A plan that would not read again is not written, and what was there stays:
// texts kept from a file can make it larger than the window's own.
TEST(PlanFileDisk, SaveRefusesWhatTheReaderWouldRefuse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("方案.ygplan"));
    ASSERT_EQ(save(path, everything()), QString());
    // save puts the writer's bytes on disk unchanged, so these are what the file must still hold
    // after each refusal.
    const QByteArray before = write(everything());

    Document large = everything();
    large.adjustments.push_back({.kind = Kind::prepayment, .amount = QString(sizeLimit / 6 + 1, QChar(1))});
    Document many = everything();
    many.adjustments.resize(adjustmentLimit + 1);
    Document longStatement = everything();
    longStatement.statement->resize(statementLimit + 1);
    // Holds references, so the large documents are not copied; they are locals of this test and
    // outlive the array.
    const struct {
        const char *name;
        const Document &document;
        const char *message;
    } refused[] = {
        {"larger than a file may be", large,
         "方案写成文件有 24.1 MiB，大于方案文件的上限 24 MiB；请删去一些调整或过长的文字。"},
        {"more adjustments than a file may hold", many, "方案中有 40001 项调整，超过上限 40000 项。"},
        {"more schedule rows than a file may hold", longStatement,
         "方案中的银行还款计划有 2001 行，超过上限 2000 行。"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(save(path, r.document),
                  QStringLiteral("无法保存方案文件“%1”：").arg(path) + QString::fromUtf8(r.message));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        // The plan must be the one file listed, so a refusal leaves no partial file beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("方案.ygplan")});
    }
}

TEST(PlanFilePaths, FirstPlanFileOfADrop)
{
    // The first address has the right ending but is not a local file, and the second is local with
    // another ending. The third matches although its ending is in capitals, and its path comes
    // back with the case unchanged.
    EXPECT_EQ(droppedPlan({QUrl(QStringLiteral("https://example.org/a.ygplan")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/a.csv")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/我们的.YGPLAN"))}),
              QStringLiteral("/tmp/我们的.YGPLAN"));
    EXPECT_EQ(droppedPlan({QUrl::fromLocalFile(QStringLiteral("/tmp/a.csv"))}), QString());
}

} // namespace
