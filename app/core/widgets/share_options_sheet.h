// The sheet that offers two ways to send a message: WhatsApp, or another
// application through the system's share route. Choosing a row closes the
// sheet and then reports the choice; closing it otherwise reports nothing.
#pragma once

#include <QDialog>
#include <QLocale>

#include <optional>

namespace tamvoria {

class ShareOptionsSheet : public QDialog {
    Q_OBJECT
  public:
    // contactName: the subtitle of the WhatsApp row names it ("إرسال إلى " +
    // name); without one it reads "اختيار جهة اتصال". The texts are in the
    // locale's language, laid out in its direction.
    explicit ShareOptionsSheet(const std::optional<QString>& contactName, QWidget* parent = nullptr,
                               const QLocale& locale = QLocale(QLocale::Arabic));

  signals:
    void whatsAppChosen();
    void otherAppChosen();
};

} // namespace tamvoria
