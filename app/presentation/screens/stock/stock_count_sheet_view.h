// The count sheet's list: one painted row a line (its name, code, system
// quantity and shelf, then the counted cell and the difference), so a count
// of 50,000 lines scrolls like one of ten. The counted cell of a draft is a
// field of its own, opened over the cell:
//   1. it opens with the stored count (or the text typed before that was not
//      a number, until the sheet is refreshed without it);
//   2. Enter, Tab and leaving it commit, only when the text differs from what
//      it opened with; Tab goes on to the next line's field; a field closed
//      by the view without a commit (its row left the view) commits too;
//   3. while it is open, a refresh of its line never replaces what is typed.
#pragma once

#include "repositories/stock_count_repository.h"

#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace tamvoria {

class CountSheetDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<const StockCountSheetRow&(const QModelIndex&)> rowAt;
        // A text typed in the line's field that was not a number, while kept.
        std::function<std::optional<QString>(qint64 rowid)> draftOf;
        std::function<void(qint64 rowid, const QString& text)> commit;
        std::function<bool()> isDraft;
        QString hint;     // of an empty field
        QString inSystem; // "بالنظام"
        // A unit code's label in the interface language.
        std::function<QString(const QString& unit)> unitLabel;
    };

    CountSheetDelegate(Hooks hooks, QObject* parent);

    static constexpr int kRowHeight = 64;
    // Where the counted and the difference cells stand in a row.
    static QRect countedRect(const QRect& row, Qt::LayoutDirection direction);
    static QRect differenceRect(const QRect& row, Qt::LayoutDirection direction);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  private:
    QString fieldText(const StockCountSheetRow& row) const;
    // Commits the field's text to its line when it differs from what it opened with.
    void commitField(QWidget* editor) const;

    Hooks _hooks;
};

// Lines are editable (their counted cell) only while the count is a draft.
class CountSheetProxy final : public QIdentityProxyModel {
    Q_OBJECT
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void setEditable(bool editable);
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    bool _editable = false;
};

} // namespace tamvoria
