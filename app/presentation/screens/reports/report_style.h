// What the daily summary, the financial reports and the audit log share: the
// colours that carry a meaning (money in and out, balanced or not, the
// statement sections) in the light and the dark theme, tinted cards, labels of
// a given size and weight, amount texts, and the title bar with its way back
// and its action buttons.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tamvoria {

class AppRouter;

namespace report_colors {
QColor gain();        // money in, credit, profit, balanced
QColor loss();        // money out, debit, loss
QColor warning();     // not balanced, liabilities
QColor assets();      // blue
QColor equity();      // purple
QColor neutral();     // zero amounts, grey icons
QColor gainCard();    // #E8F5E9 in the light theme
QColor lossCard();    // #FFEBEE
QColor warningCard(); // #FFF3E0
// `color` at `share` over the card colour: section strips and badges.
QColor tint(const QColor& color, double share);
} // namespace report_colors

// A rounded frame named `name`, filled with `fill`.
QFrame* reportCard(const QString& name, const QColor& fill, QWidget* parent, int radius = 12);
// A plain-text label of `pixelSize` and `weight`; an invalid colour keeps the palette's.
QLabel* reportLabel(const QString& text, int pixelSize, int weight, const QColor& color, const QString& name,
                    QWidget* parent);

// An amount as every screen shows money (moneyOnScreen): "1,250.00 ج.س".
QString moneyWithSymbol(const QString& currency, double amount, const QLocale& locale);

// The bar at the top of a report screen: a way back when the screen was
// opened over another one, the title, then icon buttons at the far end.
class ReportAppBar final : public QWidget {
  public:
    ReportAppBar(const QString& title, AppRouter* router, QWidget* parent);
    QToolButton* addAction(AppIcon icon, const QString& toolTip, const QString& name);

  private:
    QHBoxLayout* _row = nullptr;
};

} // namespace tamvoria
