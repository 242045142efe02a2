// The display pieces of the insurance claims screen: a summary card, the
// status of a claim and its colours, the list model of the claims, and the
// card a narrow window draws per claim (one view over the model, however many
// claims there are) with its settle button.
#pragma once

#include "core/theme/app_icons.h"
#include "providers/insurance_claims.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;

namespace tamvoria {

namespace claim_colors {
QColor blue();
QColor orange();
QColor green();
QColor purple();
// A claim colour that reads on the theme's cards.
QColor onCards(const QColor& color);
} // namespace claim_colors

// A card 220 to 280 wide: an icon in a tinted circle, a title, a bold value
// and a small grey subtitle. The value label is `objectName` + "Value".
QWidget* claimSummaryCard(AppIcon icon, const QColor& color, const QString& title, const QString& value,
                          const QString& subtitle, const QString& objectName, QWidget* parent);

// "مفتوحة" in orange or "محصلة" in green, looked up.
QString claimStatusText(bool open, const QLocale& locale);
QColor claimStatusColor(bool open);
// The rounded status label of a row.
QLabel* claimStatusChip(bool open, const QLocale& locale, QWidget* parent);

QString claimDate(const QDateTime& date);
// "2 شركة تأمين"; in English the count takes its noun's plural ("1 Insurance
// Company", "2 Insurance Companies").
QString claimInsurerCount(int count, const QLocale& locale);

// The claims shown as cards, copies of their own: the screen's claims may be
// replaced while the view still lays out or draws these.
class InsuranceClaimListModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(std::vector<InsuranceClaimRow> rows);
    const InsuranceClaimRow& rowAt(int row) const { return _rows[size_t(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    std::vector<InsuranceClaimRow> _rows;
};

// Draws a claim as a card: number and status, the patient, insurer, date and
// reference lines, the coverage and remaining tiles in the claim's currency,
// and for an open claim the settle button. A press on the button settles,
// anywhere else opens.
class InsuranceClaimCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    InsuranceClaimCardDelegate(QLocale locale, std::function<void(int)> onOpen,
                               std::function<void(int)> onSettle, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of a claim's card, whatever the width.
    static int cardHeight(const InsuranceClaimRow& row);
    // Where the settle button of a card in `rect` stands (empty for a collected claim).
    QRect settleButtonRect(const QRect& rect, const InsuranceClaimRow& row) const;

  protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    QLocale _locale;
    std::function<void(int)> _onOpen;
    std::function<void(int)> _onSettle;
};

} // namespace tamvoria
