// Where a money text's currency label stands as a label draws it. A figure
// and its label are one left-to-right run in both languages, as the counter's
// total shows it: the figure, then its label to its right ("117.50 ج.س",
// "117.50 SDG"), whatever the sentence around them. A missing or misplaced
// isolate turns the pair round on screen while the text still compares
// equal, so the tests ask the text layout where each part is drawn.
#pragma once

#include "painted_texts.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace tamvoria::test {

// The middle, in pixels from the left, of the characters [from, to) of
// `text` drawn on one line in `direction`.
inline double drawnMiddle(const QString& text, const QFont& font, Qt::LayoutDirection direction,
                          qsizetype from, qsizetype to) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    double sum = 0;
    for (qsizetype i = from; i < to; ++i)
        sum += (line.cursorToX(int(i)) + line.cursorToX(int(i + 1))) / 2;
    return sum / double(to - from);
}

// Whether `text`, drawn in `direction`, draws its last `symbol` to the right
// of the figure just before it.
inline bool currencyDrawnRightOfFigure(const QString& text, const QString& symbol, const QFont& font,
                                       Qt::LayoutDirection direction) {
    const qsizetype at = text.lastIndexOf(symbol);
    if (at < 0)
        return false;
    qsizetype end = at;
    while (end > 0 && !text[end - 1].isDigit())
        --end;
    qsizetype start = end;
    while (start > 0 && (text[start - 1].isDigit() || text[start - 1] == u',' || text[start - 1] == u'.'))
        --start;
    if (start == end)
        return false;
    return drawnMiddle(text, font, direction, at, at + symbol.size()) >
           drawnMiddle(text, font, direction, start, end);
}

inline bool currencyDrawnRightOfFigure(const QLabel* label, const QString& symbol) {
    return currencyDrawnRightOfFigure(label->text(), symbol, label->font(), label->layoutDirection());
}

// The cells of a table's row that hold an amount in `symbol`.
inline std::vector<QModelIndex> moneyCells(const QAbstractItemView* view, int row, const QString& symbol) {
    std::vector<QModelIndex> cells;
    const QAbstractItemModel* model = view->model();
    for (int column = 0; column < model->columnCount(); ++column)
        if (const QModelIndex cell = model->index(row, column); cell.data().toString().contains(symbol))
            cells.push_back(cell);
    return cells;
}

// The same for a table's cell: drawn in the view's direction with the item's font.
inline bool currencyDrawnRightOfFigure(const QAbstractItemView* view, const QModelIndex& cell,
                                       const QString& symbol) {
    const QVariant font = cell.data(Qt::FontRole);
    return currencyDrawnRightOfFigure(cell.data().toString(), symbol,
                                      font.isValid() ? font.value<QFont>() : view->font(), view->layoutDirection());
}

// Whether a delegate that painted `figure` drew the `symbol` on its line to
// the right of it (each run of one direction is a text item of its own; a
// figure and a Latin label may share one, in their written order).
inline bool currencyPaintedRightOfFigure(const PaintedTexts& painted, const QString& figure,
                                         const QString& symbol) {
    const auto& items = painted.items();
    for (const PaintedTexts::Item& number : items) {
        const qsizetype at = number.text.indexOf(figure);
        if (at < 0)
            continue;
        if (number.text.indexOf(symbol, at) > at)
            return true;
        for (const PaintedTexts::Item& label : items)
            if (&label != &number && label.text.contains(symbol) && std::abs(label.at.y() - number.at.y()) < 1)
                return label.at.x() > number.at.x();
        return false;
    }
    return false;
}

// The looks a screen's money is checked in: each language at a desktop's
// 1440 pixels and a phone's 420, with the label a figure carries there.
struct MoneyLook {
    QLocale locale;
    int width = 0;
    QString symbol;
    QString suffix; // names the screenshot: "1440_ar"
};
inline std::vector<MoneyLook> moneyLooks() {
    return {{QLocale(QLocale::Arabic), 1440, QStringLiteral(u"ج.س"), QStringLiteral("1440_ar")},
            {QLocale(QLocale::English), 1440, QStringLiteral("SDG"), QStringLiteral("1440_en")},
            {QLocale(QLocale::Arabic), 420, QStringLiteral(u"ج.س"), QStringLiteral("420_ar")},
            {QLocale(QLocale::English), 420, QStringLiteral("SDG"), QStringLiteral("420_en")}};
}

// A figure as a screen shows it with its label, one left-to-right run:
// onScreen("120.00") is "⁦120.00 ج.س⁩".
inline QString onScreen(const QString& figure, const QString& symbol = QStringLiteral(u"ج.س")) {
    return QChar(0x2066) + figure + u' ' + symbol + QChar(0x2069);
}

// A text ending in one amount of the money form: the currency's two decimals,
// thousands grouped by ",", a blank and the label ("-1,200.00 ج.س").
inline QRegularExpression endsInMoney(const QString& symbol) {
    return QRegularExpression(QStringLiteral("-?\\d{1,3}(,\\d{3})*\\.\\d{2} ") +
                              QRegularExpression::escape(symbol) + u'$');
}

} // namespace tamvoria::test
