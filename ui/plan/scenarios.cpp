#include "ui/plan/scenarios.h"

#include "core/repaymentplan.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QVariant>
#include <utility>

namespace ui {

namespace {

QPointer<ScenarioStore> &theInstance()
{
    static QPointer<ScenarioStore> store;
    return store;
}

// A function, not a global: nothing of the comparison runs at start-up.
QString payoffAmount() { return QStringLiteral("全部剩余本金"); }

template <typename E> struct Names {
    E first;
    const char *firstName;
    E second;
    const char *secondName;
    QString of(E value) const { return QLatin1String(value == first ? firstName : secondName); }
    // A missing key takes the first; a value that is neither name, nothing.
    std::optional<E> read(const QJsonObject &o, const char *key) const
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return first;
        if (v == QLatin1String(firstName))
            return first;
        if (v == QLatin1String(secondName))
            return second;
        return std::nullopt;
    }
};

constexpr Names<core::PlanMethod> methods{core::PlanMethod::equalInstalment, "equalInstalment",
                                          core::PlanMethod::equalPrincipal, "equalPrincipal"};
constexpr Names<core::AdjustmentKind> kinds{core::AdjustmentKind::prepayment, "prepayment",
                                            core::AdjustmentKind::rateChange, "rateChange"};
constexpr Names<core::LoanPart> parts{core::LoanPart::commercial, "commercial", core::LoanPart::fund, "fund"};
constexpr Names<core::PrepayStrategy> strategies{core::PrepayStrategy::shortenTerm, "shortenTerm",
                                                 core::PrepayStrategy::lowerPayment, "lowerPayment"};
constexpr Names<core::Shortening> shortenings{core::Shortening::keepPayment, "keepPayment",
                                              core::Shortening::wholeMonths, "wholeMonths"};

// A text value: missing is empty, another type is nothing.
std::optional<std::string> text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return std::string();
    if (!v.isString())
        return std::nullopt;
    return v.toString().toStdString();
}

QString percentNumber(core::MicroPercent rate)
{
    QString out = QString::fromStdString(core::rateText(rate));
    out.chop(1); // the "%"
    return out;
}

QJsonObject adjustmentJson(const core::Adjustment &a)
{
    QJsonObject o{{"kind", kinds.of(a.kind)},
                  {"part", parts.of(a.part)},
                  {"period", QString::number(a.period)}};
    if (a.kind == core::AdjustmentKind::rateChange) {
        o.insert("rate", percentNumber(a.rate));
        return o;
    }
    o.insert("amount", a.wholeBalance ? payoffAmount() : QString::fromStdString(core::fenText(a.amount)));
    o.insert("strategy", strategies.of(a.strategy));
    o.insert("shortening", shortenings.of(a.shortening));
    return o;
}

std::optional<core::Adjustment> adjustmentOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto kind = kinds.read(o, "kind");
    const auto part = parts.read(o, "part");
    const auto strategy = strategies.read(o, "strategy");
    const auto shortening = shortenings.read(o, "shortening");
    const auto period = text(o, "period"), amount = text(o, "amount"), rate = text(o, "rate");
    if (!kind || !part || !strategy || !shortening || !period || !amount || !rate)
        return std::nullopt;
    const core::AdjustmentRead read =
        *kind == core::AdjustmentKind::rateChange ? core::readRateChange(*period, *rate, *part)
        : *amount == payoffAmount().toStdString()   ? core::readPayoff(*period, *part)
                                                  : core::readPrepayment(*period, *amount, *strategy, *part, *shortening);
    return read.adjustment;
}

std::optional<std::vector<core::Scenario>> readList(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() > ScenarioStore::limit)
        return std::nullopt;
    std::vector<core::Scenario> list;
    for (const QJsonValue &entry : document.array()) {
        std::optional<core::Scenario> scenario =
            entry.isObject() ? scenarioFromJson(entry.toObject()) : std::nullopt;
        if (!scenario)
            return std::nullopt;
        list.push_back(std::move(*scenario));
    }
    return list;
}

} // namespace

QJsonObject scenarioJson(const core::Scenario &s)
{
    const core::PlanInput &in = s.input;
    const auto q = [](const std::string &t) { return QString::fromStdString(t); };
    const QJsonObject loan{{"commercialAmount", q(in.commercialAmount)},
                           {"commercialRate", q(in.commercialRate)},
                           {"fundAmount", q(in.fundAmount)},
                           {"fundRate", q(in.fundRate)},
                           {"years", q(in.years)},
                           {"firstYear", q(in.firstYear)},
                           {"firstMonth", q(in.firstMonth)},
                           {"method", methods.of(in.method)}};
    QJsonArray adjustments;
    for (const core::Adjustment &a : in.adjustments)
        adjustments.append(adjustmentJson(a));
    return {{"name", q(s.name)}, {"loan", loan}, {"adjustments", adjustments}};
}

std::optional<core::Scenario> scenarioFromJson(const QJsonObject &o)
{
    const QJsonValue loanValue = o.value(QLatin1String("loan"));
    const QJsonValue list = o.value(QLatin1String("adjustments"));
    const auto name = text(o, "name");
    if (!name || !(loanValue.isObject() || loanValue.isUndefined()) || !(list.isArray() || list.isUndefined()))
        return std::nullopt;
    const QJsonObject loan = loanValue.toObject();
    core::Scenario s;
    s.name = *name;
    core::PlanInput &in = s.input;
    const std::pair<std::string *, const char *> texts[] = {
        {&in.commercialAmount, "commercialAmount"}, {&in.commercialRate, "commercialRate"},
        {&in.fundAmount, "fundAmount"},             {&in.fundRate, "fundRate"},
        {&in.years, "years"},                       {&in.firstYear, "firstYear"},
        {&in.firstMonth, "firstMonth"}};
    for (const auto &[field, key] : texts) {
        std::optional<std::string> value = text(loan, key);
        if (!value)
            return std::nullopt;
        *field = std::move(*value);
    }
    const auto method = methods.read(loan, "method");
    if (!method)
        return std::nullopt;
    in.method = *method;
    for (const QJsonValue &entry : list.toArray()) {
        const std::optional<core::Adjustment> a = adjustmentOf(entry);
        if (!a)
            return std::nullopt;
        in.adjustments.push_back(*a);
    }
    return s;
}

const char *const ScenarioStore::settingsKey = "comparison/scenarios";

ScenarioStore::ScenarioStore(QObject *parent) : QObject(parent) {}

ScenarioStore::ScenarioStore(const QString &file, QObject *parent) : QObject(parent), iniFile(file) {}

ScenarioStore &ScenarioStore::instance()
{
    QPointer<ScenarioStore> &store = theInstance();
    if (!store)
        store = new ScenarioStore(QCoreApplication::instance());
    return *store;
}

bool ScenarioStore::instanceMade() { return !theInstance().isNull(); }

std::unique_ptr<QSettings> ScenarioStore::openSettings() const
{
    if (iniFile.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

void ScenarioStore::load()
{
    if (loaded)
        return;
    loaded = true;
    const std::unique_ptr<QSettings> settings = openSettings();
    if (settings->status() != QSettings::NoError) {
        saved = Saved::badFile;
        notice = QStringLiteral("设置文件无法读取，已保存的对比方案未能载入");
        return;
    }
    const QVariant value = settings->value(QString::fromLatin1(settingsKey));
    if (!value.isValid())
        return;
    if (auto list = readList(value)) {
        scenarios = std::move(*list);
    } else {
        saved = Saved::badValue;
        notice = QStringLiteral("已保存的对比方案无法读取，对比列表现为空");
    }
}

QString ScenarioStore::save()
{
    static const QString unsaved =
        QStringLiteral("设置文件无法读取，对比方案只用于本次运行，没有保存，以免其中的其他设置丢失");
    if (saved == Saved::badFile)
        return unsaved;
    const std::unique_ptr<QSettings> settings = openSettings();
    if (settings->status() != QSettings::NoError) {
        saved = Saved::badFile; // it stopped reading since it was loaded
        return unsaved;
    }
    const QString key = QString::fromLatin1(settingsKey);
    if (scenarios.empty()) {
        settings->remove(key);
    } else {
        QJsonArray list;
        for (const core::Scenario &s : scenarios)
            list.append(scenarioJson(s));
        settings->setValue(key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    }
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return QStringLiteral("对比方案未能保存到设置文件，只用于本次运行");
    if (saved == Saved::badValue) {
        saved = Saved::readable;
        return QStringLiteral("已保存但无法读取的对比方案已由现在的列表替换");
    }
    return {};
}

std::vector<core::Scenario> ScenarioStore::all()
{
    load();
    return scenarios;
}

ScenarioStore::Change ScenarioStore::add(core::Scenario scenario)
{
    load();
    if (int(scenarios.size()) >= limit)
        return {false, QStringLiteral("最多可对比%1个方案，请先在方案对比窗口中删除一个").arg(limit)};
    if (QString::fromStdString(scenario.name).trimmed().isEmpty())
        scenario.name = QStringLiteral("方案 %1").arg(scenarios.size() + 1).toStdString();
    scenarios.push_back(std::move(scenario));
    const QString message = save();
    emit changed();
    return {true, message};
}

ScenarioStore::Change ScenarioStore::remove(int index)
{
    load();
    if (index < 0 || index >= int(scenarios.size()))
        return {false, {}};
    scenarios.erase(scenarios.begin() + index);
    const QString message = save();
    emit changed();
    return {true, message};
}

QString ScenarioStore::takeNotice()
{
    load();
    return std::exchange(notice, QString());
}

} // namespace ui
