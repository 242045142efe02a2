// The scanner dialog: takes one code from a USB barcode scanner (which types
// like a keyboard) or from the keyboard, and hands it back without a click.
//
// Invariants:
//   1. 180 ms after the last change of a non-blank field, its text at that
//      change is submitted; Enter submits at once; Confirm submits the field;
//   2. a blank text (after trimming) submits nothing and the dialog stays;
//   3. the dialog closes once: a timer or key arriving while it closes does nothing.
#pragma once

#include <QDialog>
#include <QFuture>
#include <QTimer>

#include <optional>

class QLineEdit;

namespace tamvoria {

class DesktopUsbScannerDialog final : public QDialog {
    Q_OBJECT
  public:
    DesktopUsbScannerDialog(const QString& hint, const QString& title, QWidget* parent = nullptr);

    // The trimmed code once submitted; none after a cancel or dismissal.
    const std::optional<QString>& code() const { return _code; }

    static constexpr int kAutoSubmitMs = 180;

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void onChanged(const QString& text);
    // Without text: the field's current text.
    void submit(std::optional<QString> text = std::nullopt);

    QLineEdit* _field = nullptr;
    QTimer _timer;
    QString _pending;
    std::optional<QString> _code;
    bool _closing = false;
};

// Shows the dialog over `parent`; the future gives the scanned code, or none
// when the user cancels. The dialog deletes itself once closed.
QFuture<std::optional<QString>> showDesktopUsbScannerDialog(QWidget* parent, const QString& hint,
                                                            const QString& title);

} // namespace tamvoria
