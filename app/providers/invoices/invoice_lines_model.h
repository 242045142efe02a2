// The invoice form's lines as a table model: the lines themselves (owned
// here, changed only through the form's controller) and the texts of their
// cells in the columns of the wide lines table. A change of one line is one
// dataChanged of its row, so a view repaints that row and leaves the others.
//
// The texts a user typed into a line's fields are kept with the line until
// the program changes it (its revision moves); a field drawn again, in either
// layout, shows the typed text rather than the number read from it.
#pragma once

#include "providers/invoices/invoice_line_item.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

namespace tamvoria {

// What the model needs from the form to write its cells.
class InvoiceLineContext {
  public:
    virtual ~InvoiceLineContext() = default;
    virtual QString currency() const = 0;
    // The product label of the line's product, empty when none or no longer listed.
    virtual QString productLabel(const InvoiceLineItem& line) const = 0;
    // What the unit cell shows: the sale unit, the extra unit, the base unit or "-".
    virtual QString unitText(const InvoiceLineItem& line) const = 0;
    // The unit cell offers a choice (sale units or extra units); without one
    // it is no field, and Tab passes it by.
    virtual bool offersUnitChoice(const InvoiceLineItem& line) const = 0;
};

class InvoiceLinesModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        numberColumn,
        productColumn,
        unitColumn,
        descriptionColumn,
        quantityColumn,
        unitPriceColumn,
        discountColumn,
        taxColumn,
        totalColumn,
        deleteColumn,
        columnCount_
    };
    enum Role {
        LineIdRole = Qt::UserRole + 1,
        FieldKeyRole, // the cell's field identity (quantity-12-3); empty for cells without a field
        ErrorRole,    // the field's error text (its Arabic key), empty without one
    };

    InvoiceLinesModel(const InvoiceLineContext& context, QObject* parent = nullptr);

    // The field name of a column ("quantity", ...), empty for columns without a field.
    static QString fieldOf(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<InvoiceLineItem>& lines() const { return _lines; }
    const InvoiceLineItem& at(int row) const { return _lines[size_t(row)]; }
    int size() const { return int(_lines.size()); }
    // The row of the line with that id, or -1.
    int rowOfId(int lineId) const;

    // The text a field shows: what the user typed while the revision stands,
    // else the value's own text.
    QString fieldText(const InvoiceLineItem& line, const QString& field) const;
    // Whether the discount field shows its error (from its first edit, or
    // after a failed save for every line).
    bool showsDiscountError(const InvoiceLineItem& line) const;
    // A money field ("unitPrice", "discountAmount") holding typed text that
    // reads as no amount; the line counts it as 0 until it does.
    bool holdsUnreadableAmount(const InvoiceLineItem& line, const QString& field) const;
    bool anyUnreadableAmount() const;
    // The error a field shows (its Arabic key), empty without one.
    QString errorOf(const InvoiceLineItem& line, int column) const;
    void setShowAllErrors(bool show);

    // ---- changes (the controller's) ----
    void setHeaders(QStringList headers);
    void replaceAll(std::vector<InvoiceLineItem> lines);
    void insertLine(int row, InvoiceLineItem line);
    void removeLine(int row);
    // Changes the line in place; dataChanged for its whole row.
    void updateLine(int row, const std::function<void(InvoiceLineItem&)>& change);
    // The same without signalling (the sale unit rewritten as it is drawn).
    void updateLineQuietly(int row, const std::function<void(InvoiceLineItem&)>& change);
    // A field's typed text and the value read from it; dataChanged for the row.
    void setTyped(int row, const QString& field, const QString& text,
                  const std::function<void(InvoiceLineItem&)>& change);
    // Every row again (the currency or the product list changed).
    void refreshAll();
    // The program changed the line: a new revision, typed texts dropped.
    static void bumpRevision(InvoiceLineItem& line);

  private:
    // What the user typed into the field while the line's revision stands.
    const QString* typedText(const InvoiceLineItem& line, const QString& field) const;

    const InvoiceLineContext& _context;
    std::vector<InvoiceLineItem> _lines;
    // line id -> (field -> typed text), for the revision noted alongside
    struct Typed {
        int revision = 0;
        QHash<QString, QString> texts;
    };
    QHash<int, Typed> _typed;
    QStringList _headers;
    bool _showAllErrors = false;
};

} // namespace tamvoria
