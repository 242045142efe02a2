// The strip of keyboard hints under the desktop counter: nine entries, each a
// key cap (its label always left to right, on a small rounded box) and what
// the key does, wrapping onto more lines when the width runs out.
#pragma once

#include <QLabel>
#include <QLocale>

namespace tamvoria::pos {

class KeyCap final : public QLabel {
    Q_OBJECT
  public:
    explicit KeyCap(const QString& label, QWidget* parent = nullptr);
    QString keyLabel() const { return _label; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    QString _label;
    bool _restyling = false;
};

// The entries in order: key label and description (Arabic, looked up when shown).
struct KeyHint {
    const char* key;
    const char* description;
};
const std::vector<KeyHint>& keyboardHintEntries();

QWidget* keyboardHints(const QLocale& locale, QWidget* parent);

} // namespace tamvoria::pos
