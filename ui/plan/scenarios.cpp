/*
 * Keeps a short list of plans in memory and mirrors it, as one JSON string, in the settings. The
 * calls that read or change the list first load it, which happens once per store; a change then
 * alters the list, saves it and emits changed(), in that order. What loading found decides what
 * saving may do: an unreadable value is replaced by the next successful save, while an unreadable
 * file is left unwritten. A failed save does not undo the change, so the list in memory can be
 * ahead of the settings.
 */
#include "ui/plan/scenarios.h"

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

QPointer<ScenarioStore> &theInstance()
{
    // The pointer turns null when the application deletes the store, so a later instance() makes a
    // new one instead of returning a dangling reference.
    static QPointer<ScenarioStore> store;
    return store;
}

// Each entry as a plan file's object, through its reader: any fault in one drops the list.
std::optional<std::vector<planfile::Document>> readList(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
    // A list longer than the limit is rejected whole, not cut to its first entries.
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
        // The reader takes bytes, so the entry is serialised again; the added header reaches the
        // settings only when the list is next saved.
        planfile::Read read = planfile::read(QJsonDocument(object).toJson(), QString());
        if (!read.document)
            return std::nullopt;
        list.push_back(std::move(*read.document));
    }
    return list;
}

} // namespace

const char *const ScenarioStore::settingsKey = "comparison/scenarios";

ScenarioStore::ScenarioStore(QObject *parent) : QObject(parent) {}

ScenarioStore::ScenarioStore(const QString &file, QObject *parent) : QObject(parent), iniFile(file) {}

ScenarioStore &ScenarioStore::instance()
{
    QPointer<ScenarioStore> &store = theInstance();
    // The application object must exist by now: it becomes the parent that deletes the store.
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
    // Set before reading, so that a failed load is not tried again and its notice is not renewed.
    loaded = true;
    const std::unique_ptr<QSettings> settings = openSettings();
    if (settings->status() != QSettings::NoError) {
        saved = Saved::badFile;
        notice = QStringLiteral("设置文件无法读取，已保存的对比方案未能载入");
        return;
    }
    const QVariant value = settings->value(QString::fromLatin1(settingsKey));
    // No value yet is the ordinary first run: the list stays empty, without a notice.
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
    // Nothing here leaves badFile again: from then on each change lives in memory only and returns
    // this message.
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
        for (const planfile::Document &d : scenarios)
            list.append(QJsonDocument::fromJson(planfile::write(d)).object());
        settings->setValue(key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    }
    // Writes now, so that the status below tells whether this save reached the file.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        return QStringLiteral("对比方案未能保存到设置文件，只用于本次运行");
    // Reached only after a successful write, so the replacement is reported once and later saves
    // return an empty message.
    if (saved == Saved::badValue) {
        saved = Saved::readable;
        return QStringLiteral("已保存但无法读取的对比方案已由现在的列表替换");
    }
    return {};
}

std::vector<planfile::Document> ScenarioStore::all()
{
    load();
    return scenarios;
}

ScenarioStore::Change ScenarioStore::add(planfile::Document document, const QString &name)
{
    load();
    if (int(scenarios.size()) >= limit)
        return {false, QStringLiteral("最多可对比%1个方案，请先在方案对比窗口中删除一个").arg(limit)};
    // With two scenarios kept, a blank name becomes "方案 3". Trimming serves the test only: a name
    // with outer blanks is kept as given.
    document.name = name.trimmed().isEmpty() ? QStringLiteral("方案 %1").arg(scenarios.size() + 1) : name;
    scenarios.push_back(std::move(document));
    const QString message = save();
    emit changed();
    return {true, message};
}

ScenarioStore::Change ScenarioStore::remove(int index)
{
    load();
    // A bad index changes nothing: no message, no save and no signal.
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
