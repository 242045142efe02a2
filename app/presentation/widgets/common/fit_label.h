// FitLabel: one line of plain text that shrinks its font, down to a floor,
// until the whole text fits the width it is given, as a large figure on a
// card must stay whole when the card narrows.
#pragma once

#include <QLabel>

namespace tamvoria {

// `full` made smaller, a pixel at a time down to the floor, until `text` fits
// `width`; `full` itself when it fits already.
QFont fontFittingWidth(const QFont& full, const QString& text, int width);

class FitLabel final : public QLabel {
    Q_OBJECT
  public:
    FitLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    void setFullFont(const QFont& font);
    // New text, fitted again.
    void setFitText(const QString& text);
    // The size the text is drawn at now.
    qreal currentPixelSize() const { return font().pixelSize(); }
    // The width the text takes whole at full size, margins included.
    int fullWidth() const;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fit();

    QFont _full;
    bool _fitting = false;
};

} // namespace tamvoria
