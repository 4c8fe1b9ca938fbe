#include "ui/common/wholetext.h"

#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

int pixelSize(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Smaller than this a figure is no longer read but guessed at; logical
// pixels, so that it scales with the screen.
constexpr int smallestSize = 9;

// The largest size from `font`'s own down to `floor` at which `fits` holds;
// `floor` when none does.
template <typename Fits>
QFont largestFitting(QFont font, int floor, Fits fits)
{
    for (int size = pixelSize(font); size > floor && !fits(font); --size)
        font.setPixelSize(size - 1);
    return font;
}

// The frame QLineEdit paints itself in.
QStyleOptionFrame frameOption(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame()
                           ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

// Where QLineEdit draws its text: the contents less its margins and the 2 px
// it keeps each side.
constexpr int horizontalMargin = 2, verticalMargin = 1;
QRect textRect(const QLineEdit *field)
{
    const QStyleOptionFrame option = frameOption(field);
    return field->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, field)
        .marginsRemoved(field->textMargins())
        .adjusted(horizontalMargin, verticalMargin, -horizontalMargin, -verticalMargin);
}

// Whether QLineEdit shows `text` whole in `font`: the test its paint event
// makes before it scrolls (the natural width and a pixel within the room).
bool showsWhole(const QLineEdit *field, const QFont &font, const QString &text)
{
    const qreal needed = std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
    return needed <= textRect(field).width();
}

class FieldFit : public QObject
{
public:
    // `focusHolder` is the widget that takes the focus for the field (an
    // editable list for its line edit); null for a result.
    FieldFit(QLineEdit *field, QWidget *focusHolder)
        : QObject(field), field(field), focusHolder(focusHolder)
    {
        connect(field, &QLineEdit::textChanged, this, &FieldFit::textChanged);
        field->installEventFilter(this);
        if (focusHolder && focusHolder != field)
            focusHolder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == field && event->type() == QEvent::Paint && elided && !field->hasFocus()) {
            paintElided();
            return true;
        }
        if (watched != focusHolder || !focusHolder)
            return false;
        if (event->type() == QEvent::FocusIn) {
            elided = false;
            show(fullFont());
        } else if (event->type() == QEvent::FocusOut) {
            fit();
        }
        return false;
    }

private:
    void textChanged()
    {
        if (!focusHolder || !focusHolder->hasFocus())
            fit();
    }
    QFont fullFont()
    {
        if (!full)
            full = field->font();
        return *full;
    }
    void fit()
    {
        const QString text = field->text();
        const int floor = std::min(smallestSize, pixelSize(fullFont()));
        const QFont font = largestFitting(fullFont(), floor, [&](const QFont &f) {
            return showsWhole(field, f, text);
        });
        elided = !showsWhole(field, font, text);
        show(font);
        field->setToolTip(elided || pixelSize(font) < pixelSize(*full) ? text : QString());
        field->update();
    }
    void show(const QFont &font)
    {
        if (field->font() != font)
            field->setFont(font);
    }
    // As QLineEdit paints an unfocused field, its text cut short by "…"
    // instead of at the edge; QLineEdit itself would show the text's end.
    void paintElided() const
    {
        QPainter p(field);
        const QStyleOptionFrame option = frameOption(field);
        field->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, field);
        const QRect room = textRect(field);
        const QFontMetrics metrics(field->font());
        p.setFont(field->font());
        p.setPen(field->palette().color(field->isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                        QPalette::Text));
        const Qt::Alignment horizontal =
            QStyle::visualAlignment(field->layoutDirection(), field->alignment()) &
            Qt::AlignHorizontal_Mask;
        p.drawText(room, int(horizontal | Qt::AlignVCenter),
                   metrics.elidedText(field->text(), Qt::ElideRight, room.width() - 1));
    }

    QLineEdit *field;
    QWidget *focusHolder;
    std::optional<QFont> full; // the field's own font, taken when first needed
    bool elided = false;       // too long even at the smallest size
};

} // namespace

QLineEdit *wholeResult(QLineEdit *field)
{
    new FieldFit(field, nullptr);
    return field;
}

QLineEdit *wholeInput(QLineEdit *field)
{
    new FieldFit(field, field);
    return field;
}

QComboBox *wholeInput(QComboBox *list)
{
    // The list takes the focus and hands its focus events to its line edit
    // directly, past any filter on it.
    new FieldFit(list->lineEdit(), list);
    return list;
}

void fitLines(QPlainTextEdit *list)
{
    // The lines differ in their digits only, and digits are as wide as each
    // other: a line of the most characters is the widest, give or take the
    // point, which is narrower; one line of each of the two longest lengths
    // says it all.
    const QTextDocument *document = list->document();
    QString longest, nextLongest;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (line.size() > longest.size()) {
            nextLongest = longest.size() + 1 == line.size() ? longest : QString();
            longest = line;
        } else if (line.size() + 1 == longest.size() && nextLongest.isEmpty()) {
            nextLongest = line;
        }
    }
    // The list's own size is what it inherits; setting a font lays out every
    // line again, so it is set only when the fitting one differs.
    const QFont full = list->parentWidget() ? list->parentWidget()->font() : QFont();
    QFont font = full;
    if (!longest.isEmpty()) {
        const qreal room = list->viewport()->width() - 2 * document->documentMargin() -
                           list->cursorWidth() - 1;
        font = largestFitting(full, 1, [&](const QFont &f) {
            const QFontMetricsF metrics(f);
            return std::ceil(metrics.horizontalAdvance(longest)) <= room &&
                   std::ceil(metrics.horizontalAdvance(nextLongest)) <= room;
        });
    }
    if (font != list->font())
        list->setFont(font == full ? QFont() : font);
}

} // namespace ui
