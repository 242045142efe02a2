// ExcelService: the system's workbooks, each one sheet written from plain
// report records and returned as the bytes of an xlsx file: the account
// statement, the trial balance, income statement and balance sheet, the payroll
// sheet, the stock count sheet and the stock card. Generators take no locks and
// touch no database, so screens run them off the UI thread; saveExcel puts
// the bytes into the documents folder and shareExcel hands the file on.
#pragma once

#include "accounting_reports/account_ledger.h"
#include "accounting_reports/accounting_equation.h"
#include "accounting_reports/trial_balance.h"
#include "inventory_reports/stock_card.h"

#include <QByteArray>
#include <QDate>

#include <functional>
#include <variant>

namespace tamvoria {

struct XlsxCellStyle;
class XlsxEncodedWorkbook;

// One account line of the income statement or balance sheet workbook.
struct IncomeStatementEntry {
    QString name;   // English
    QString nameAr; // the screen puts the English name here when the Arabic one is empty
    double amount = 0.0;
};
using BalanceSheetEntry = IncomeStatementEntry;

// One line of the stock count sheet.
struct StockCountSheetLine {
    QString code;
    std::optional<double> countedQuantity;
    QString location;
    QString name;
    double systemQuantity = 0.0;
    QString unit;
};

// A value of the payroll sheet: none (an empty text), a number, a whole
// number (an integer cell), or a text.
using PayrollSheetValue = std::variant<std::monostate, double, qint64, QString>;
using PayrollSheetRow = std::vector<PayrollSheetValue>; // 12 values

// Hands a saved file on: its path and the subject to show (the share sheet of
// the platform in the product, a recorder in tests).
using ShareFile = std::function<void(const QString& path, const QString& subject)>;

class ExcelService {
  public:
    // ---- colours of the fills ----
    static constexpr quint32 grayMedium = 0xE0E0E0;
    static constexpr quint32 grayLight = 0xF5F5F5;
    static constexpr quint32 blueLight = 0xBBDEFB;
    static constexpr quint32 blueMedium = 0x90CAF9;
    static constexpr quint32 redLight = 0xFFCDD2;
    static constexpr quint32 greenMedium = 0xA5D6A7;
    static constexpr quint32 greenLight = 0xC8E6C9;

    // ---- saving and sharing ----
    // Writes the workbook as `name` + ".xlsx" into the folder (the user's
    // documents folder when none is given), replacing a file of that name, and
    // returns its path. The name is made safe first: characters outside
    // letters, digits, "-", "_", "." and space become "_", leading dots are
    // dropped, so a name such as "../../x" stays inside the folder.
    static QString saveExcel(const QByteArray& bytes, const QString& name, const QString& folder = {});
    // The same for a workbook encoded into a file, copied a block at a time.
    static QString saveExcel(const XlsxEncodedWorkbook& workbook, const QString& name, const QString& folder = {});
    static void shareExcel(const QByteArray& bytes, const QString& name, const ShareFile& share,
                           const QString& folder = {});
    // The file name (without ".xlsx") saveExcel writes for a name.
    static QString safeWorkbookName(const QString& name);
    static QString documentsFolder();

    // ---- generators ----
    // Amounts show at `decimals`, the company currency's (XlsxSheetWriter::amount).
    static QByteArray generateAccountStatementExcel(const QString& companyName,
                                                    const std::optional<QString>& companyNameAr,
                                                    const AccountLedger& ledger, int decimals);
    // The same workbook, encoded into a file rather than held as bytes, the
    // ledger let go once its rows are written and before the encoding: a
    // year of a till's cash is 150,000 rows, and each of the three is
    // megabytes.
    static XlsxEncodedWorkbook encodeAccountStatementExcel(const QString& companyName,
                                                           const std::optional<QString>& companyNameAr,
                                                           AccountLedger ledger, int decimals);
    static QByteArray generateTrialBalanceExcel(const QString& companyName,
                                                const std::optional<QString>& companyNameAr,
                                                const TrialBalance& trialBalance, int decimals);
    static QByteArray generateIncomeStatementExcel(
        const QString& companyName, const std::optional<QString>& companyNameAr,
        const AccountingEquation& equation, const std::vector<IncomeStatementEntry>& expenses,
        const QDate& from, const std::vector<IncomeStatementEntry>& revenues, const QDate& to, int decimals);
    static QByteArray
    generateBalanceSheetExcel(const QDate& asOfDate, const std::vector<BalanceSheetEntry>& assets,
                              const QString& companyName, const std::optional<QString>& companyNameAr,
                              const AccountingEquation& equation,
                              const std::vector<BalanceSheetEntry>& equity,
                              const std::vector<BalanceSheetEntry>& liabilities, int decimals);
    static QByteArray generatePayrollExcel(const QString& period, const std::vector<PayrollSheetRow>& rows,
                                           const QString& runNumber, const PayrollSheetRow& totals,
                                           int decimals);
    static QByteArray generateStockCountExcel(const QString& countNumber, const QDate& date,
                                              const std::vector<StockCountSheetLine>& lines);
    static QByteArray generateStockCardExcel(const StockCard& card,
                                             const std::function<QString(const StockCardLine&)>& describe,
                                             const std::optional<QString>& productCode,
                                             const QString& productName, int decimals);

    // ---- cell styles the generators share ----
    static XlsxCellStyle titleStyle();
    static XlsxCellStyle columnHeaderStyle(quint32 fill = blueLight);
    static XlsxCellStyle centredStyle();
    static XlsxCellStyle sectionStyle();
    static XlsxCellStyle totalStyle();
    // Bold, centred, filled: the column headers of the operational sheets.
    static XlsxCellStyle listHeaderStyle();
    static XlsxCellStyle boldFill(quint32 fill);

    // Dates in the workbooks: "yyyy/MM/dd" with Western digits.
    static QString workbookDate(const QDate& date);
};

} // namespace tamvoria
