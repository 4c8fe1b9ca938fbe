// The floor of the start-up measurement: one window of the main window's size
// with about forty controls of the same kinds, and nothing else.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("floor");
    window.setGeometry(235, 73, 496, 538);
    QFont song("AR PL UMing CN");
    song.setPixelSize(12);
    song.setBold(true);

    QStringList items;
    for (int i = 0; i < 30; ++i)
        items << QString::number(4.0 + i * 0.13, 'f', 2);
    for (int i = 0; i < 2; ++i) {
        auto *list = new QComboBox(&window);
        list->setEditable(true);
        list->addItems(items);
        list->setGeometry(112, 48 + i * 250, 64, 20);
    }
    for (int i = 0; i < 8; ++i)
        (new QLineEdit(&window))->setGeometry(112 + (i % 2) * 248, 24 + (i / 2) * 48, 81, 20);
    // Captions of a loan calculator's kind and length, not one word repeated:
    // the glyphs a window draws are most of the time to its first paint.
    const char *const buttons[] = {"【开始计算】", "【商业利率查询】", "【积金利率查询】",
                                   "【开始计算】", "【提前还款计算】", "【重新输入】"};
    for (int i = 0; i < 6; ++i)
        (new QPushButton(QString::fromUtf8(buttons[i]), &window))
            ->setGeometry(64 + (i % 2) * 248, 136 + (i / 2) * 80, 110, 25);
    const char *const captions[] = {
        "【1】贷款金额",     "【2】年利率",       "【3】还款年数",     "【元】",
        "【年】",            "【A】等额本息还款法", "【B】等额本金还款法", "【1】还款总额",
        "【2】支付利息款",   "【3】月还金额",     "【元】",            "【1】还款总额",
        "【2】支付利息款",   "【3】月还金额",     "【元】",            "【元】",
        "【元】",            "【元】",            "家庭理财工作室",    "作者署名",
        "网址：example.org", "%"};
    for (int i = 0; i < 22; ++i) {
        auto *label = new QLabel(QString::fromUtf8(captions[i]), &window);
        label->setFont(song);
        label->setGeometry(8 + (i % 2) * 248, 16 + (i / 2) * 40, 100, 17);
    }
    (new QPlainTextEdit(&window))->setGeometry(288, 256, 177, 225);
    window.show();
    return app.exec();
}
