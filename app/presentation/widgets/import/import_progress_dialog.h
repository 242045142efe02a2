// The progress dialog an import shows while it works: a card in the middle of
// the window with a turning circle and a message. The user cannot close it;
// it closes when its work ends (finish()).
#pragma once

#include <QDialog>

namespace tamvoria {

class ImportProgressDialog final : public QDialog {
    Q_OBJECT

  public:
    ImportProgressDialog(QWidget* window, const QString& message);

    QString message() const { return _message; }
    // Closes the dialog and deletes it later.
    void finish();

  public slots:
    void reject() override; // Escape does nothing

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QString _message;
    bool _finishing = false;
};

} // namespace tamvoria
