// ElidedLabel: one line of plain text cut with an ellipsis to whatever width
// its layout gives it, in its own reading direction; the whole text stays
// readable in its tooltip.
#pragma once

#include <QLabel>

namespace tamvoria {

// `text` cut with an ellipsis to `width` as `metrics` measures it, each
// left-to-right stretch in it isolated: a stretch the cut falls in goes whole
// ("مرتجع من فاتورة …", never "RET-2025-(…"), unless nothing would be left
// before it.
QString elidedWithWholeCodes(const QString& text, const QFontMetrics& metrics, int width);

class ElidedLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& fullText() const { return _full; }
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();
    QString _full;
};

} // namespace tamvoria
