/*
 * Adjusts two things on top of a base style, the width of group box captions and the drawing of
 * synthetic bold text, and leaves the rest to that base. Controls share the instances that
 * layoutStyle() creates on first use.
 */
#include "ui/common/layoutstyle.h"

#include "ui/common/look.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace ui {

namespace {

class LayoutStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl part, const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
        if (control == CC_GroupBox && part == SC_GroupBoxLabel && box && widget) {
            QFont bold = widget->font();
            bold.setBold(true);
            // Measured in bold whatever the widget's weight, plus 4 px to spare. The rectangle
            // only ever grows: an advance of 48 needs 52, so a width of 50 becomes 52 and 60
            // stays.
            const int needed = QFontMetrics(bold).horizontalAdvance(box->text) + 4;
            rect.setWidth(std::max(rect.width(), needed));
        }
        return rect;
    }

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text, QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        // the device's pixels per pixel, also when rendered elsewhere than on screen
        const qreal restrike = boldRestrike(painter->deviceTransform().m11());
        if (restrike > 0 && hasSyntheticBold(painter->font())) {
            // Save and restore keep the shift from reaching whatever the painter draws next.
            painter->save();
            painter->translate(restrike, 0);
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            painter->restore();
        }
    }
};

} // namespace

QStyle *layoutStyle(bool fusion)
{
    // The application deletes its child styles when it ends; QPointer then reads null, so a later
    // call builds a new style instead of returning a dangling one.
    static QPointer<QStyle> styles[2];
    QPointer<QStyle> &style = styles[fusion];
    if (!style) {
        style = fusion ? new LayoutStyle(QStyleFactory::create("Fusion")) : new LayoutStyle;
        // QWidget::setStyle() takes no ownership, so the style needs this parent.
        style->setParent(qApp);
    }
    return style;
}

} // namespace ui
