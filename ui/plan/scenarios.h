#pragma once

// The scenarios kept for comparison (方案对比): at most six, each the plan
// window's texts as typed, kept in the program's settings as one JSON array
// (the plan file's keys, see scenarioJson). They are read when first asked
// for, never at start-up. A saved value that does not read leaves the list
// empty, is said once, and is not written over until the user changes the
// list; a settings file that does not read is never written at all, so that
// none of its other settings is lost. A seventh is refused with the reason:
// nothing kept goes without the user's word.

#include "core/comparison.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace ui {

// A scenario in the plan file's keys: "name", "loan" {"commercialAmount",
// "commercialRate", "fundAmount", "fundRate", "years", "firstYear",
// "firstMonth", "method"}, "adjustments" [{"kind", "part", "period",
// "amount", "strategy", "shortening", "rate"}]. A payoff's amount is
// "全部剩余本金".
QJsonObject scenarioJson(const core::Scenario &scenario);
// The reverse: a missing key is an empty text (or 等额本息); a value of the
// wrong type, an unknown choice or an adjustment that does not read gives
// nothing.
std::optional<core::Scenario> scenarioFromJson(const QJsonObject &object);

class ScenarioStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int limit = 6;

    // Over the program's own settings (its organisation and application names).
    explicit ScenarioStore(QObject *parent = nullptr);
    // Over an INI file of its own.
    explicit ScenarioStore(const QString &iniFile, QObject *parent = nullptr);

    // The program's one store: made on first use, destroyed with the application.
    static ScenarioStore &instance();
    static bool instanceMade();

    // In the order they were added.
    std::vector<core::Scenario> all();

    // What came of a change: whether it was made, and what to tell the user
    // (why not, or that it replaced an unreadable list or stays unsaved).
    struct Change {
        bool made = false;
        QString message;
    };
    // A blank name becomes "方案 N", N one more than the scenarios kept.
    Change add(core::Scenario scenario);
    Change remove(int index);

    // Once: why the saved scenarios are not in use; empty when they are.
    QString takeNotice();

    static const char *const settingsKey;

signals:
    void changed();

private:
    enum class Saved { readable, badValue, badFile };
    std::unique_ptr<QSettings> openSettings() const;
    void load();
    QString save();

    QString iniFile; // empty: the program's settings
    bool loaded = false;
    Saved saved = Saved::readable;
    QString notice;
    std::vector<core::Scenario> scenarios;
};

} // namespace ui
