// How the payroll sheet draws and edits its cells: the employee's name with
// the code and payment method under it, and, while the run is a draft, the
// five typed amounts drawn as boxes that open a CommitNumberField when the
// cell is entered. A finished edit is reported once, with the line and the
// amount it changed; the model is never written by the editor.
#pragma once

#include "services/payroll_service.h"

#include <QStyledItemDelegate>

#include <functional>

namespace tamvoria {

class PayrollSheetDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using Commit = std::function<void(const QString& lineId, PayrollAmount amount, double value)>;

    PayrollSheetDelegate(Commit commit, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    static constexpr int kRowHeight = 52;
    // The width a figure cell needs to show `text` whole, in the bold of the net column.
    static int wholeWidth(const QString& text);

  private:
    Commit _commit;
};

} // namespace tamvoria
