// The wide layout's lines card: a table view over the form's lines model,
// one row per line, whose cells are painted as the line's fields and edited
// in place (the product by the search field, the unit by a list, numbers by
// plain fields). Only the cell being edited has a widget, so a 300-line
// invoice costs the rows on screen. A field keeps its text and caret while the
// line's revision stands; when the program changes the line (a product, a
// unit, a conversion), the open field shows the new value at once. A line's
// delete control is a stop of Tab's walk; Delete, Space or Enter on it, or
// Delete on the line while the table itself has the keys, removes the line.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/invoices/invoice_form_controller.h"

#include <QFrame>
#include <QStyledItemDelegate>

namespace tamvoria {

class InvoiceLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    InvoiceLineDelegate(const QLocale& locale, InvoiceFormController& form, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static constexpr int kRowHeight = 52;

  private:
    QWidget* unitEditor(QWidget* parent, const InvoiceLineItem& line) const;
    QWidget* productEditor(QWidget* parent, const InvoiceLineItem& line) const;
    int rowOf(const QWidget* editor) const;

    QLocale _locale;
    InvoiceFormController& _form;
};

class InvoiceLinesCard final : public QFrame {
    Q_OBJECT
  public:
    InvoiceLinesCard(const ScreenContext& context, InvoiceFormController& form, QWidget* parent = nullptr);
    void refresh();
    QTableView* table() const { return _table; }

  signals:
    void bulkAddRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitHeight();
    void fitColumns();
    // Removes a line by its keys; the keys stay where the line stood.
    void addLineByKeys();
    void removeLineByKeys(int row);

    ScreenContext _context;
    InvoiceFormController& _form;
    QPushButton* _bulk = nullptr;
    QStackedWidget* _body = nullptr;
    QTableView* _table = nullptr;
};

} // namespace tamvoria
