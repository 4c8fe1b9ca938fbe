/*
 * Holds the comparison list in memory and writes it to the settings as one JSON text. The public
 * methods load first; add() and remove() edit the list and finish with changeMade(), which saves
 * all of it anew. Saving and loading go through planfile::write and planfile::read, so a kept
 * scenario is read by the same rules as a plan file.
 */
#include "ui/store/scenarios.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QVariant>
#include <optional>
#include <utility>

namespace ui {

namespace {

// Each entry as a plan file's object, through its reader: any fault in one drops the list.
std::optional<std::vector<planfile::Document>> readList(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    // A list longer than the limit is refused whole, not cut to size.
    if (error.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() > ScenarioStore::limit)
        return std::nullopt;
    std::vector<planfile::Document> list;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject())
            return std::nullopt;
        QJsonObject object = entry.toObject();
        // The first release kept the same keys without the file's header.
        if (!object.contains(QLatin1String("format"))) {
            object.insert(QLatin1String("format"), QStringLiteral("yuegong-plan"));
            object.insert(QLatin1String("version"), 1);
        }
        // An object that came with its own "format" reaches the reader unchanged, so the reader
        // judges its header.
        planfile::Read read = planfile::read(QJsonDocument(object).toJson(), QString());
        if (!read.document)
            return std::nullopt;
        list.push_back(std::move(*read.document));
    }
    return list;
}

} // namespace

const char *const ScenarioStore::settingsKey = "comparison/scenarios";

namespace {

KeptSetting::Texts keptTexts()
{
    // Matched by position, in the order load failures, save failures, replacement.
    return {QStringLiteral("设置文件无法读取，已保存的对比方案未能载入"),
            QStringLiteral("已保存的对比方案无法读取，对比列表现为空"),
            QStringLiteral("设置文件无法读取，对比方案只用于本次运行，没有保存，以免其中的其他设置丢失"),
            QStringLiteral("对比方案未能保存到设置文件，只用于本次运行"),
            QStringLiteral("已保存但无法读取的对比方案已由现在的列表替换")};
}

} // namespace

ScenarioStore::ScenarioStore(QObject *parent) : ScenarioStore(QString(), parent) {}

ScenarioStore::ScenarioStore(const QString &file, QObject *parent)
    : KeptStore(settingsKey, file, keptTexts(), parent)
{
}

void ScenarioStore::load()
{
    // Scenarios are replaced only after the whole list has read, so a half-read list never comes
    // into use.
    kept.load([this](const QVariant &value) {
        std::optional<std::vector<planfile::Document>> list = readList(value);
        if (list)
            scenarios = std::move(*list);
        return list.has_value();
    });
}

QString ScenarioStore::save()
{
    if (scenarios.empty())
        return kept.save({});
    QJsonArray list;
    // planfile::write gives a complete document as bytes; parsing it again nests it as an object
    // in the array instead of as a quoted string.
    for (const planfile::Document &d : scenarios)
        list.append(QJsonDocument::fromJson(planfile::write(d)).object());
    // Saved as text because readList() accepts no other type.
    return kept.save(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

std::vector<planfile::Document> ScenarioStore::all()
{
    load();
    return scenarios;
}

ScenarioStore::Change ScenarioStore::add(planfile::Document document, const QString &name)
{
    load();
    // The count includes the saved scenarios only because load() has run before it.
    if (int(scenarios.size()) >= limit)
        return {false, QStringLiteral("最多可对比%1个方案，请先在方案对比窗口中删除一个").arg(limit)};
    // The number is taken before the scenario is added: with two kept, a blank name becomes "方案
    // 3". Trimming serves the blank test alone; a given name keeps its spaces.
    document.name = name.trimmed().isEmpty() ? QStringLiteral("方案 %1").arg(scenarios.size() + 1) : name;
    scenarios.push_back(std::move(document));
    return changeMade();
}

ScenarioStore::Change ScenarioStore::remove(int index)
{
    load();
    // An index out of range changes nothing and emits no signal.
    if (index < 0 || index >= int(scenarios.size()))
        return {false, {}};
    // Later scenarios move down by one, so an index a caller took before this may now mean another
    // scenario.
    scenarios.erase(scenarios.begin() + index);
    return changeMade();
}

} // namespace ui
