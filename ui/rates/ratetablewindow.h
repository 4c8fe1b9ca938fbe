#pragma once

// The rate tables dated plans follow (LPR与公积金利率): the LPR quotes,
// published and assumed, and the provident-fund rates, with the day up to
// which the quotes are known. Later quotes are assumed here and kept by
// LprQuotes; refusals go to one line (提示), never to a box.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace ui {

class LprQuotes;
class RateRowsModel;

class RateTableWindow : public QWidget
{
    Q_OBJECT
public:
    // Over `quotes`, which must outlive the window.
    explicit RateTableWindow(LprQuotes &quotes);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *createLprTable();
    QWidget *createFundTable();
    QWidget *createAssumedInputs();
    void showQuotes();
    void addQuote();
    void removeSelected();
    void say(const QString &message);
    void placeOnScreen();

    LprQuotes &quotes;
    RateRowsModel *lprRows = nullptr, *fundRows = nullptr;
    struct {
        QTableView *lprTable, *fundTable;
        QLineEdit *date, *oneYear, *fiveYear;
        QPushButton *add, *remove;
        QListWidget *assumed;
        QLabel *message;
    } ui{};
};

} // namespace ui
