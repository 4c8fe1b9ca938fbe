#pragma once

// A plan window as its keeper would make it, over stores of a folder of its
// own and scripted questions.

#include "questions.h"

#include "ui/plan/documentactions.h"
#include "ui/plan/planwindow.h"
#include "ui/store/lprquotes.h"
#include "ui/store/scenarios.h"

#include <QTemporaryDir>

namespace uitest {

struct PlanHost {
    QTemporaryDir dir;
    ui::LprQuotes quotes{dir.filePath("yuegong.conf")};
    ui::ScenarioStore scenarios{dir.filePath("yuegong.conf")};
    ScriptedQuestions questions;
};

class HostedPlanWindow : public PlanHost, public ui::PlanWindow
{
public:
    HostedPlanWindow() : ui::PlanWindow(PlanHost::quotes, PlanHost::scenarios, PlanHost::questions) {}
    using PlanHost::questions;
    using PlanHost::scenarios;
};

} // namespace uitest
