#pragma once

// The scenarios kept for comparison (方案对比): at most six, each a plan
// document (the plan window's texts as typed, either mode), kept in the
// program's settings as one JSON array of plan files' objects (planfile.h),
// the scenario's name in its "name". They are read when first asked
// for, never at start-up. A saved value that does not read leaves the list
// empty, is said once, and is not written over until the user changes the
// list; a settings file that does not read is never written at all, so that
// none of its other settings is lost. A seventh is refused with the reason:
// nothing kept goes without the user's word.

#include "ui/store/keptsetting.h"
#include "ui/document/planfile.h"

#include <QObject>
#include <QString>
#include <vector>

namespace ui {

class ScenarioStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int limit = 6;

    // Over the program's own settings (its organisation and application names).
    explicit ScenarioStore(QObject *parent = nullptr);
    // Over an INI file of its own.
    explicit ScenarioStore(const QString &iniFile, QObject *parent = nullptr);


    // In the order they were added, each with its name.
    std::vector<planfile::Document> all();

    // What came of a change: whether it was made, and what to tell the user
    // (why not, or that it replaced an unreadable list or stays unsaved).
    struct Change {
        bool made = false;
        QString message;
    };
    // `name` replaces the document's; a blank one becomes "方案 N", N one
    // more than the scenarios kept.
    Change add(planfile::Document document, const QString &name);
    Change remove(int index);

    // Once: why the saved scenarios are not in use; empty when they are.
    QString takeNotice();

    static const char *const settingsKey;

signals:
    void changed();

private:
    void load();
    QString save();

    KeptSetting kept;
    std::vector<planfile::Document> scenarios;
};

} // namespace ui
