// The texts a widget paints, as its painter is given them: the widget is
// rendered onto a device whose engine keeps every text item and draws nothing.
// Reads what a delegate paints (an avatar's letter, a figure) where no label
// holds it.
#pragma once

#include <climits>
#include <vector>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QWidget>

namespace tamvoria::test {

class PaintedTexts final : public QPaintDevice {
  public:
    // One text item as painted: a run of one script and direction, and where
    // its baseline starts (device pixels; items of one line share a y).
    struct Item {
        QString text;
        QPointF at;
    };

    // Renders `widget` (children too), or only its `part` of it, and keeps the texts it painted.
    explicit PaintedTexts(QWidget* widget, const QRect& part = QRect()) : _size(widget->size()) {
        widget->render(this, QPoint(), part.isNull() ? QRegion() : QRegion(part));
    }

    const QStringList& texts() const { return _engine.texts; }
    const std::vector<Item>& items() const { return _engine.items; }
    bool contains(const QString& text) const { return _engine.texts.contains(text); }

    QPaintEngine* paintEngine() const override { return &_engine; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return _size.width();
        case PdmHeight:
            return _size.height();
        case PdmWidthMM:
            return _size.width() * 254 / 960;
        case PdmHeightMM:
            return _size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    class Engine final : public QPaintEngine {
      public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            texts << item.text();
            items.push_back({item.text(), state ? state->transform().map(at) : at});
        }
        Type type() const override { return QPaintEngine::User; }
        QStringList texts;
        std::vector<Item> items;
    };

    QSize _size;
    mutable Engine _engine;
};

} // namespace tamvoria::test
