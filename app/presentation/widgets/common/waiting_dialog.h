// WaitingDialog: the spinner a flow puts over its window while a document is
// made or read. A tap outside, Escape or the close button do not end it; only
// the flow does, with finish(), once its work is done or has failed.
#pragma once

#include <QDialog>

namespace tamvoria {

class WaitingDialog final : public QDialog {
    Q_OBJECT
  public:
    // Over the window of `screen`, named `objectName`; shown with open().
    WaitingDialog(QWidget* screen, const QString& objectName);

    void reject() override {}
    // Closes it; it deletes itself.
    void finish();
};

} // namespace tamvoria
