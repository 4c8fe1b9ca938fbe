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

} // namespace uitest
