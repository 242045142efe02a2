// PayrollSheetModel: the lines of one payroll run as the rows of the run's
// sheet: the employee, basic salary and allowances, the five amounts the user
// types while the run is a draft, gross and net. A new version of the run
// changes only the rows whose line changed (a cell commit repaints its row);
// a run with other lines, or another status, is laid out anew.
#pragma once

#include "services/payroll_service.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <optional>

namespace tamvoria {

class PayrollSheetModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        employee,
        basic,
        allowances,
        overtime,
        otherEarnings,
        absence,
        otherDeductions,
        advance,
        gross,
        net,
        columnCount_
    };
    enum Role {
        AmountRole = Qt::UserRole + 1, // double: the amount of an amount column
        SubtitleRole,                  // QString: "EMP-0001 · نقداً" under the employee's name
        LineIdRole,                    // QString
        CurrencyRole,                  // QString: the amounts' currency, empty until it is known
    };

    explicit PayrollSheetModel(QObject* parent = nullptr);

    // headers: the ten column titles, already looked up.
    void setHeaders(const QStringList& headers);
    // methodLabels: the sheet's "بنك" and "نقداً", already looked up.
    void setPaymentLabels(const QString& bank, const QString& cash);
    // The figures read in the money form of the locale's language.
    void setCurrency(const QLocale& locale, const QString& currency);
    void setRun(const PayrollRunView& view);

    bool isDraft() const { return _draft; }
    const std::vector<PayrollLineView>& lines() const { return _lines; }
    // The amount a typed column edits; none for the other columns.
    static std::optional<PayrollAmount> amountOf(int column);
    static bool isAmountColumn(int column) { return amountOf(column).has_value(); }
    static double amountAt(const PayrollLine& line, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QString cellText(const PayrollLineView& v, int column) const;

    std::vector<PayrollLineView> _lines;
    QStringList _headers;
    QLocale _locale = QLocale(QLocale::Arabic);
    QString _currency; // the company's, empty until it is known
    QString _bank = QStringLiteral(u"بنك");
    QString _cash = QStringLiteral(u"نقداً");
    bool _draft = false;
};

} // namespace tamvoria
