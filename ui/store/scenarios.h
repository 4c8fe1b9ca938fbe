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

#include "ui/store/keptstore.h"
#include "ui/document/planfile.h"

#include <QString>
#include <vector>

namespace ui {

class ScenarioStore : public KeptStore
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

    // `name` replaces the document's; a blank one becomes "方案 N", N one
    // more than the scenarios kept.
    Change add(planfile::Document document, const QString &name);
    Change remove(int index);

    static const char *const settingsKey;

private:
    void load() override;
    QString save() override;

    std::vector<planfile::Document> scenarios;
};

} // namespace ui
