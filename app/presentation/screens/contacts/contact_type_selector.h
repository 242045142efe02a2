// The "نوع جهة الاتصال" card of the contact form: one tile per type (customer,
// insurer when offered, vendor, both) with its icon, title and line; the
// chosen tile in its colour. Tiles stand in one row when each gets at least
// 100 pixels, else two per row.
#pragma once

#include <QFrame>
#include <QLocale>

#include <vector>

class QGridLayout;

namespace tamvoria {

class TappableFrame;

class ContactTypeSelector final : public QFrame {
    Q_OBJECT
  public:
    ContactTypeSelector(const QLocale& locale, QWidget* parent = nullptr);

    void setSelected(const QString& type);
    const QString& selected() const { return _selected; }
    void setInsurerOffered(bool offered);
    bool insurerOffered() const { return _insurerOffered; }
    // Tiles per row as laid out now.
    int columns() const { return _columns; }

  signals:
    void typeChosen(const QString& type);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void relayout();
    void restyle();

    struct Tile {
        QString type;
        TappableFrame* frame = nullptr;
    };
    std::vector<Tile> _tiles;
    QGridLayout* _grid = nullptr;
    QString _selected = QStringLiteral("customer");
    bool _insurerOffered = false;
    int _columns = 0;
};

} // namespace tamvoria
