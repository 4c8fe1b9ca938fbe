#include "ui/common/wholetext.h"

#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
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

// The largest size up to `font`'s own at which `fits` holds; 1 px at least.
template <typename Fits>
QFont largestFitting(QFont font, Fits fits)
{
    for (int size = pixelSize(font); size > 1 && !fits(font); --size)
        font.setPixelSize(size - 1);
    return font;
}

// Whether QLineEdit shows `text` whole in `font`: the test its paint event
// makes before it scrolls (the natural width and a pixel within the contents
// less a margin of 2 px each side).
bool showsWhole(const QLineEdit *field, const QFont &font, const QString &text)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->contentsRect();
    option.lineWidth = field->hasFrame()
                           ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                           : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    constexpr int horizontalMargin = 2;
    const qreal needed = std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 1;
    return needed <= contents.width() - 2 * horizontalMargin;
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
        if (focusHolder)
            focusHolder->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            show(fullFont());
        else if (event->type() == QEvent::FocusOut)
            fit();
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
        const QFont font = largestFitting(fullFont(), [&](const QFont &f) {
            return showsWhole(field, f, text);
        });
        show(font);
        field->setToolTip(pixelSize(font) < pixelSize(*full) ? text : QString());
    }
    void show(const QFont &font)
    {
        if (field->font() != font)
            field->setFont(font);
    }

    QLineEdit *field;
    QWidget *focusHolder;
    std::optional<QFont> full; // the field's own font, taken when first needed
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
        font = largestFitting(full, [&](const QFont &f) {
            const QFontMetricsF metrics(f);
            return std::ceil(metrics.horizontalAdvance(longest)) <= room &&
                   std::ceil(metrics.horizontalAdvance(nextLongest)) <= room;
        });
    }
    if (font != list->font())
        list->setFont(font == full ? QFont() : font);
}

} // namespace ui
