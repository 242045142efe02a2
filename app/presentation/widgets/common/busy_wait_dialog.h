// BusyWaitDialog: the frameless modal card with a spinner (and a line of text
// when given) that stands over a screen's window while a job runs. Escape and
// a tap outside leave it; only finish() closes it, and deletes it.
#pragma once

#include <QDialog>

namespace tamvoria {

class BusyWaitDialog final : public QDialog {
  public:
    BusyWaitDialog(QWidget* screen, const QString& objectName, const QString& text = {});
    void reject() override {}
    void finish();
};

} // namespace tamvoria
