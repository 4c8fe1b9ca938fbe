#include "windows.h"

#include "startup.h"
#include "ui/look.h"

#include <QApplication>
#include <QIcon>

namespace {

template <typename W>
W *bringUp(QPointer<W> &window)
{
    if (!window) {
        window = new W;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace

void Windows::showMain()
{
    const bool made = !mainWindow;
    bringUp(mainWindow);
    if (!made)
        return;
    connect(mainWindow, &ui::MainWindow::commercialRatesRequested, this,
            &Windows::showCommercialRates);
    connect(mainWindow, &ui::MainWindow::fundRatesRequested, this, &Windows::showFundRates);
    connect(mainWindow, &ui::MainWindow::prepaymentRequested, this, &Windows::showPrepayment);
}

void Windows::showCommercialRates() { bringUp(commercial); }
void Windows::showFundRates() { bringUp(fund); }
void Windows::showPrepayment() { bringUp(prepaymentWindow); }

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
