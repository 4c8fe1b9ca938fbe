// From the click on method B's button to the fields written, for a 30-year
// schedule (360 lines), in the real main window.
#include "ui/common/look.h"
#include "ui/classic/mainwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::registerFontSubstitutes();
    ui::MainWindow window;
    window.show();
    QApplication::processEvents();
    window.findChild<QLineEdit *>("loan")->setText("1000000");
    window.findChild<QComboBox *>("comb1")->setEditText("5.94");
    window.findChild<QLineEdit *>("allyear")->setText("30");
    auto *button = window.findChild<QPushButton *>("Command1");
    auto *list = window.findChild<QPlainTextEdit *>("eachmonth");

    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        button->click();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        QApplication::processEvents(); // the repaint a user sees comes after
    }
    std::sort(ms.begin(), ms.end());
    std::printf("press of method B, 360 lines (%d lines shown): median %.3f ms, max %.3f ms\n",
                list->blockCount() - 1, ms[ms.size() / 2], ms.back());
    return ms[ms.size() / 2] <= 5.0 ? 0 : 1;
}
