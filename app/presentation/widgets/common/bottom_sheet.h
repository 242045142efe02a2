// BottomSheet: a panel that rises from the bottom edge of the window it is
// opened over, with rounded top corners and a drag handle, as high as its
// content needs (never above the window). A click outside it or Escape closes
// it; closing deletes it. Screens put their content into body().
#pragma once

#include <QDialog>

class QVBoxLayout;

namespace tamvoria {

class BottomSheet final : public QDialog {
    Q_OBJECT
  public:
    // Opened over the window of `anyWidget`; the title, when given, stands bold under the handle.
    explicit BottomSheet(QWidget* anyWidget, const QString& title = QString());

    QVBoxLayout* body() const { return _body; }
    static constexpr int kMaxWidth = 640;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QVBoxLayout* _body = nullptr;
};

} // namespace tamvoria
