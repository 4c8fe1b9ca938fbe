#pragma once

// The program as start-up makes it, for the tests that drive all its
// windows: the main window shown, every warning box answered.

#include "uitest.h"

#include "app/windows.h"

#include <memory>

namespace uitest {

class RunningProgram
{
public:
    RunningProgram()
    {
        windows.showMain();
        if (!QTest::qWaitForWindowExposed(windows.main()))
            qFatal("the main window did not show");
    }
    ~RunningProgram()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QTest::qWait(0); // the deferred deletes of the closed windows
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    Windows windows;
    WarningCatcher warnings;
};

// A test class over the running program: each test function gets it afresh.
class ProgramTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<RunningProgram> program;
    Windows *windows = nullptr;
    WarningCatcher *warnings = nullptr;

private slots:
    void initTestCase() { prepareApplication(); }
    void init()
    {
        program = std::make_unique<RunningProgram>();
        windows = &program->windows;
        warnings = &program->warnings;
    }
    void cleanup() { program.reset(); }
};

} // namespace uitest
