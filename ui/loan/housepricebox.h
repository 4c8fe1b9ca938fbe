#pragma once

// 购房测算: from the house price, the share paid down and the provident-fund
// quota, the loan the purchase needs (core::splitHousePrice), worked out as
// the user types; 按房价填入 asks for the two loan amounts to be filled in.
// The plan window decides what filling means.

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class HousePriceBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit HousePriceBox(QWidget *parent = nullptr);

signals:
    // The amounts as the loan fields take them: "1200000", "" for a part of
    // nothing.
    void fillRequested(const QString &commercialAmount, const QString &fundAmount);

private:
    void recompute();
    void fill();

    struct {
        QLineEdit *price = nullptr, *downPercent = nullptr, *fundQuota = nullptr;
        QLineEdit *downPayment = nullptr, *loan = nullptr;
        QLabel *message = nullptr;
        QPushButton *fill = nullptr;
    } ui;
    QString commercial, fund; // what 按房价填入 hands over
};

} // namespace ui
