// BusyButton: a push button that shows a small turning circle while the work
// it started runs: in place of its icon, or, for a button without an icon, in
// place of its label. It is disabled while busy. The circle is "busyIndicator".
#pragma once

#include <QPushButton>

namespace tamvoria {

class BusySpinner;

class BusyButton final : public QPushButton {
    Q_OBJECT
  public:
    explicit BusyButton(const QString& text, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    // Enabled unless busy or held off by the caller.
    void setAllowed(bool allowed);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placeSpinner();
    void refreshEnabled();

    BusySpinner* _spinner = nullptr;
    QIcon _icon;
    QString _text;
    bool _busy = false;
    bool _allowed = true;
};

} // namespace tamvoria
