#include "windows.h"

#include "startup.h"
#include "ui/look.h"

#include <QApplication>
#include <QIcon>

namespace {

// Makes the window if it is not there, then shows it in front. Returns
// whether it was made just now.
template <typename W>
bool bringUp(QPointer<W> &window)
{
    const bool made = !window;
    if (made) {
        window = new W;
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A tool window would not count as one of the program's windows otherwise.
        window->setAttribute(Qt::WA_QuitOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return made;
}

} // namespace

namespace app {

void WindowKeeper::showMain()
{
    if (!bringUp(mainWindow))
        return;
    connect(mainWindow, &ui::MainWindow::commercialRatesRequested, this,
            &WindowKeeper::showCommercialRates);
    connect(mainWindow, &ui::MainWindow::fundRatesRequested, this, &WindowKeeper::showFundRates);
    connect(mainWindow, &ui::MainWindow::prepaymentRequested, this,
            &WindowKeeper::showPrepayment);
}

void WindowKeeper::showCommercialRates() { bringUp(commercial); }
void WindowKeeper::showFundRates() { bringUp(fund); }
void WindowKeeper::showPrepayment() { bringUp(prepaymentWindow); }

} // namespace app

void prepareApplication()
{
    ui::registerFontSubstitutes();
    app::loadQtTranslation();
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        const QString resource = QStringLiteral(":/yuegong/icon-%1.argb").arg(size);
        icon.addPixmap(QPixmap::fromImage(ui::resourceImage(resource)));
    }
    QApplication::setWindowIcon(icon);
    // The desktop entry's id, so that a desktop matches the windows to it.
    QGuiApplication::setDesktopFileName(YUEGONG_DESKTOP_ID);
}
