// The right-to-left list workbooks: the payroll sheet of a run, the counting
// sheet of a stock count and the stock card of a product, each built as a
// title, heading rows, a header row, the body and (where there is one) totals.
#include "core/services/excel_service.h"

#include "core/services/xlsx_workbook_writer.h"
#include "decimal_utils/rounding.h"
#include "inventory_reports/moving_average.h"

namespace tamvoria {

namespace excel_lists_detail {

// The row is a parameter because the title blocks differ in height: payroll puts its headers at
// index 2, the two stock sheets at index 3.
void headerRow(XlsxSheetWriter& sheet, int row, const QStringList& texts) {
    const XlsxCellStyle style = ExcelService::listHeaderStyle();
    for (int c = 0; c < texts.size(); ++c)
        sheet.text(row, c, texts[c], &style);
}

// Its decimal values are amounts; its whole numbers counts.
void payrollRow(XlsxSheetWriter& sheet, int row, const PayrollSheetRow& values, int decimals,
                const XlsxCellStyle* style) {
    // The loop follows the length of the row and not a fixed column count, so each value must sit
    // at the position of its header. A missing value in the middle needs an empty entry, or the
    // later ones shift by one column.
    for (int c = 0; c < static_cast<int>(values.size()); ++c) {
        const PayrollSheetValue& v = values[static_cast<size_t>(c)];
        // get_if gives null unless the variant holds that very type, so exactly one branch runs.
        // The type chosen by the caller decides the cell: 5.0 as a double is an amount shown with
        // the currency's decimals, 5 as a qint64 a plain number. An empty value still writes a
        // cell, which lets the total row keep its fill.
        if (const auto* d = std::get_if<double>(&v))
            sheet.amount(row, c, *d, decimals, style);
        else if (const auto* n = std::get_if<qint64>(&v))
            sheet.number(row, c, static_cast<double>(*n), style);
        else if (const auto* t = std::get_if<QString>(&v))
            sheet.text(row, c, *t, style);
        else
            sheet.text(row, c, QString(), style);
    }
}

} // namespace excel_lists_detail

// Rows and totals arrive ready in the same shape and pass through payrollRow; nothing is added up
// here, so the totals must already match the rows.
QByteArray ExcelService::generatePayrollExcel(const QString& period, const std::vector<PayrollSheetRow>& rows,
                                              const QString& runNumber, const PayrollSheetRow& totals,
                                              int decimals) {
    using namespace excel_lists_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("كشف الرواتب"));
    // The sheet is mirrored for display while column indexes still count from 0, so column 0
    // appears at the right edge.
    sheet.rightToLeft();
    sheet.text(0, 0, QStringLiteral("كشف الرواتب ") + runNumber + QStringLiteral(" — ") + period);
    // These twelve headers fix the order in which the callers must fill each PayrollSheetRow, the
    // totals included.
    headerRow(sheet, 2,
              {QStringLiteral("الكود"), QStringLiteral("الموظف"), QStringLiteral("الأساسي"),
               QStringLiteral("البدلات"), QStringLiteral("إضافي"), QStringLiteral("استحقاقات أخرى"),
               QStringLiteral("خصم غياب"), QStringLiteral("خصومات أخرى"), QStringLiteral("خصم سلفة"),
               QStringLiteral("الإجمالي"), QStringLiteral("الصافي"), QStringLiteral("طريقة الصرف")});
    // Three employees take rows 3 to 5, which leaves row at 6 for the totals. Body rows pass a
    // null style and stay plain.
    int row = 3;
    for (const PayrollSheetRow& values : rows)
        payrollRow(sheet, row++, values, decimals, nullptr);
    const XlsxCellStyle total = boldFill(grayLight);
    payrollRow(sheet, row, totals, decimals, &total);
    return book.finish();
}

QByteArray ExcelService::generateStockCountExcel(const QString& countNumber, const QDate& date,
                                                 const std::vector<StockCountSheetLine>& lines) {
    using namespace excel_lists_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("ورقة الجرد"));
    sheet.rightToLeft();
    sheet.text(0, 0, QStringLiteral("ورقة جرد رقم ") + countNumber);
    sheet.text(1, 0, QStringLiteral("التاريخ: ") + workbookDate(date));
    headerRow(sheet, 3,
              {QStringLiteral("الكود"), QStringLiteral("الموقع"), QStringLiteral("الصنف"),
               QStringLiteral("الوحدة"), QStringLiteral("الكمية بالنظام"), QStringLiteral("الكمية المعدودة"),
               QStringLiteral("الفرق")});
    int row = 4;
    for (const StockCountSheetLine& line : lines) {
        sheet.text(row, 0, line.code);
        sheet.text(row, 1, line.location);
        sheet.text(row, 2, line.name);
        sheet.text(row, 3, line.unit);
        sheet.number(row, 4, line.systemQuantity);
        // Not counted and counted as zero are different results. With 8 in the system, a count of
        // 0 writes 0 and a difference of -8, while a missing count leaves both cells blank.
        if (line.countedQuantity) {
            sheet.number(row, 5, *line.countedQuantity);
            // Subtracting doubles leaves a binary tail, for example 10.3 - 10.1 is slightly more
            // than 0.2, so the difference is rounded before it goes into the cell. A negative
            // result means less was counted than the system holds.
            sheet.number(row, 6, roundQuantity(*line.countedQuantity - line.systemQuantity));
        } else {
            sheet.text(row, 5, QString());
            sheet.text(row, 6, QString());
        }
        ++row;
    }
    return book.finish();
}

// describe is called once for each movement, on the calling thread and before this method returns.
// It must hold a callable: an empty std::function throws at the first line.
QByteArray ExcelService::generateStockCardExcel(const StockCard& card,
                                                const std::function<QString(const StockCardLine&)>& describe,
                                                const std::optional<QString>& productCode,
                                                const QString& productName, int decimals) {
    using namespace excel_lists_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("كرت الصنف"));
    sheet.rightToLeft();
    QString title = QStringLiteral("كرت الصنف: ") + productName;
    if (productCode)
        title += QStringLiteral(" (") + *productCode + u')';
    sheet.text(0, 0, title);
    // Each end of the period is optional by itself, and a missing one is replaced by words for
    // "from the beginning" or "until now".
    sheet.text(1, 0,
               QStringLiteral("الفترة: ") +
                   (card.from ? workbookDate(card.from->date()) : QStringLiteral("من البداية")) +
                   QStringLiteral(" - ") +
                   (card.to ? workbookDate(card.to->date()) : QStringLiteral("حتى الآن")));
    headerRow(sheet, 3,
              {QStringLiteral("التاريخ"), QStringLiteral("البيان"), QStringLiteral("المرجع"),
               QStringLiteral("وارد"), QStringLiteral("منصرف"), QStringLiteral("تكلفة الوحدة"),
               QStringLiteral("الرصيد"), QStringLiteral("متوسط التكلفة"), QStringLiteral("القيمة")});

    // The opening balance takes the first body row, before any movement. Columns 2 to 5 describe a
    // movement, so they stay blank here, and only the balance, average cost and value are filled.
    sheet.text(4, 0, QString());
    sheet.text(4, 1, QStringLiteral("الرصيد الافتتاحي"));
    for (int c = 2; c < 6; ++c)
        sheet.text(4, c, QString());
    sheet.number(4, 6, card.openingQuantity);
    sheet.amount(4, 7, card.openingAverageCost, decimals);
    sheet.amount(4, 8, card.openingValue(), decimals);

    int row = 5;
    for (const StockCardLine& line : card.lines) {
        sheet.text(row, 0, workbookDate(line.date.date()));
        sheet.text(row, 1, describe(line));
        sheet.text(row, 2, line.reference.value_or(QString()));
        sheet.number(row, 3, line.quantityIn);
        sheet.number(row, 4, line.quantityOut);
        sheet.amount(row, 5, line.unitCost, decimals);
        sheet.number(row, 6, line.balanceAfter);
        sheet.amount(row, 7, line.averageCostAfter, decimals);
        // The line carries no value of its own, so it is worked out from the balance and the
        // average cost after the movement: 7 left at an average of 2.5 gives 17.5. Rounding
        // happens before the cell is written and does not depend on decimals.
        sheet.amount(row, 8, round3(line.balanceAfter * line.averageCostAfter), decimals);
        ++row;
    }
    const XlsxCellStyle total = boldFill(grayLight);
    sheet.text(row, 0, QString(), &total);
    sheet.text(row, 1, QStringLiteral("الإجمالي / الرصيد الختامي"), &total);
    sheet.text(row, 2, QString(), &total);
    // The sums of quantities are rounded because adding many doubles can gather small binary
    // errors.
    sheet.number(row, 3, roundQuantity(card.totalIn()), &total);
    sheet.number(row, 4, roundQuantity(card.totalOut()), &total);
    // Unit costs of separate movements have no meaningful sum, so the cell is empty and only
    // carries the fill.
    sheet.text(row, 5, QString(), &total);
    sheet.number(row, 6, roundQuantity(card.closingQuantity()), &total);
    // The last columns show the closing state from the card and not column sums, since balances
    // and averages are states after each movement.
    sheet.amount(row, 7, card.closingAverageCost(), decimals, &total);
    sheet.amount(row, 8, card.closingValue(), decimals, &total);
    return book.finish();
}

} // namespace tamvoria
