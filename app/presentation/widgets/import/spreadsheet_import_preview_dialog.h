// The preview shown before an import: what the file is, how many rows it has,
// which columns were recognised, which of its columns will not be read and
// which are required, a sample of the data
// and, for opening balances, what the import will post. "استيراد" accepts it,
// "إلغاء" (or Escape) rejects it. Its texts are in the interface's language.
#pragma once

#include "core/services/spreadsheet_import_service.h"

#include <QDialog>

namespace tamvoria {

class SpreadsheetImportPreviewDialog final : public QDialog {
    Q_OBJECT

  public:
    SpreadsheetImportPreviewDialog(QWidget* parent, const SpreadsheetImportTarget& target,
                                   const SpreadsheetImportPreview& preview);

    // "Label (column)" for a recognised column, or the column alone without a label.
    static QString chipText(const SpreadsheetImportPreview& preview, const QString& column);
    // "Columns that will not be read: price, cost" in the interface's
    // language, each header in its own direction; empty when every column is read.
    static QString unreadText(const SpreadsheetImportPreview& preview);
};

} // namespace tamvoria
