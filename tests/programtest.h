#pragma once

// The program as start-up makes it, for the tests that drive all its
// windows: the main window shown, every warning box answered.

#include "questions.h"
#include "uitest.h"

#include "app/windows.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace uitest {

class RunningProgram
{
public:
    RunningProgram() : questions(new ScriptedQuestions), windows(std::unique_ptr<ui::Questions>(questions))
    {
        windows.showMain();
        if (!QTest::qWaitForWindowExposed(windows.main()))
            qFatal("the main window did not show");
    }
    ~RunningProgram() { closeAllWindows(); }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    ScriptedQuestions *questions; // the keeper's
    app::WindowKeeper windows;
    WarningCatcher warnings;
};

// A test class over the running program: each test function gets it afresh.
class ProgramTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<RunningProgram> program;
    app::WindowKeeper *windows = nullptr;
    WarningCatcher *warnings = nullptr;
    ScriptedQuestions *questions = nullptr;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // never the user's own settings
        prepareApplication();
    }
    void init()
    {
        // Every window built here carries its pictures: a missing one warns.
        QTest::failOnWarning(QRegularExpression("^(no picture|picture .* is malformed)"));
        program = std::make_unique<RunningProgram>();
        windows = &program->windows;
        warnings = &program->warnings;
        questions = program->questions;
    }
    void cleanup() { program.reset(); }
};

} // namespace uitest
