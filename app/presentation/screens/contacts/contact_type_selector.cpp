// The type tiles of the contact form.
#include "presentation/screens/contacts/contact_type_selector.h"

#include "core/localization/app_text.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/contacts/contact_visuals.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Builds one tile per contact type from a fixed table, marks the chosen one and arranges the
// visible ones in a grid. A tap and a call from outside both go through setSelected, which updates
// the selection and then calls restyle for the colours and relayout for visibility and columns;
// only a tap emits typeChosen. restyle also runs when the palette changes, relayout also at each
// resize. The tiles live as long as the card: hiding the insurer or changing the columns moves or
// hides them but never recreates them.
struct TypeOption {
    const char* type;
    const char16_t* title;
    const char16_t* line;
    AppIcon icon;
    QColor (*color)();
};

// restyle pairs _tiles[i] with kTypeOptions[i], so the tiles must stay in this order. The colours
// are functions, not values, so that each restyle gets those of the theme in use then.
const TypeOption kTypeOptions[] = {
    {"customer", u"عميل", u"يشتري منك", AppIcon::person, &contact_colors::green},
    {"insurer", u"شركة تأمين", u"تغطي جزءاً من الفواتير", AppIcon::healthAndSafety, &contact_colors::teal},
    {"vendor", u"مورد", u"تشتري منه", AppIcon::store, &contact_colors::orange},
    {"both", u"كلاهما", u"عميل ومورد", AppIcon::people, &contact_colors::blue},
};

constexpr int kTileSpacing = 12;

} // namespace

ContactTypeSelector::ContactTypeSelector(const QLocale& l, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("contactTypeCard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    auto* title = styledLabel(AppText::of(l, QStringLiteral("نوع جهة الاتصال")), TextStyle::titleSmall, this);
    QFont f = title->font();
    f.setWeight(QFont::Bold);
    title->setFont(f);
    col->addWidget(title);
    _grid = new QGridLayout();
    _grid->setSpacing(kTileSpacing);
    col->addLayout(_grid);
    for (const TypeOption& o : kTypeOptions) {
        auto* tile = new TappableFrame(this);
        const QString type = QString::fromLatin1(o.type);
        // restyle uses this name as the id selector of the tile's style sheet, so the border stays
        // on the tile and does not reach its labels.
        tile->setObjectName(QStringLiteral("typeOption_") + type);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFocusPolicy(Qt::StrongFocus);
        auto* tileCol = new QVBoxLayout(tile);
        tileCol->setContentsMargins(8, 12, 8, 12);
        tileCol->setSpacing(4);
        auto* icon = new QLabel(tile);
        icon->setObjectName(QStringLiteral("typeIcon"));
        icon->setAlignment(Qt::AlignCenter);
        tileCol->addWidget(icon);
        auto* name = styledLabel(AppText::of(l, QString::fromUtf16(o.title)), TextStyle::titleSmall, tile,
                                 QColor(), QStringLiteral("typeTitle"));
        name->setAlignment(Qt::AlignCenter);
        QFont bold = name->font();
        bold.setWeight(QFont::Bold);
        name->setFont(bold);
        tileCol->addWidget(name);
        auto* line = styledLabel(AppText::of(l, QString::fromUtf16(o.line)), TextStyle::bodySmall, tile,
                                 mutedTextColor(tile), QStringLiteral("typeLine"));
        line->setAlignment(Qt::AlignCenter);
        tileCol->addWidget(line);
        tile->passClicksThroughChildren();
        // The selection changes before the signal goes out, so a slot that reads selected() gets
        // the new type.
        connect(tile, &TappableFrame::tapped, this, [this, type] {
            setSelected(type);
            emit typeChosen(type);
        });
        _tiles.push_back({type, tile});
    }
    // _columns is still 0 here, so this first relayout can't take its early return and does fill
    // the grid.
    restyle();
    relayout();
}

void ContactTypeSelector::setSelected(const QString& type) {
    _selected = type;
    // Selecting the insurer also makes its tile visible. It stays offered when another type is
    // chosen next, until setInsurerOffered(false) is called.
    if (type == u"insurer")
        _insurerOffered = true;
    restyle();
    relayout();
}

void ContactTypeSelector::setInsurerOffered(bool offered) {
    // An insurer being edited keeps its own tile.
    _insurerOffered = offered || _selected == u"insurer";
    relayout();
}

void ContactTypeSelector::restyle() {
    const ThemeColors& colors = AppTheme::current().colors;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        const TypeOption& o = kTypeOptions[i];
        const bool chosen = _tiles[i].type == _selected;
        const QColor color = o.color();
        TappableFrame* tile = _tiles[i].frame;
        // The chosen tile gets a 10% tint and a 2-pixel border in its type's colour; the others
        // are transparent with a 1-pixel divider line.
        tile->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: %3px solid %4; border-radius: 12px; }")
                .arg(tile->objectName(), cssColor(chosen ? tinted(color, 0.1) : QColor(0, 0, 0, 0)))
                .arg(chosen ? 2 : 1)
                .arg(cssColor(chosen ? color : colors.divider)));
        tile->findChild<QLabel*>(QStringLiteral("typeIcon"))
            ->setPixmap(AppIcons::pixmap(o.icon, 32, chosen ? color : colors.mutedText));
        setTextColor(tile->findChild<QLabel*>(QStringLiteral("typeTitle")),
                     chosen ? color : colors.onSurface);
        tile->setProperty("chosen", chosen);
    }
}

// A new theme draws the tiles in its own colours.
void ContactTypeSelector::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ContactTypeSelector::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    relayout();
}

void ContactTypeSelector::relayout() {
    std::vector<TappableFrame*> shown;
    for (const Tile& t : _tiles) {
        const bool visible = t.type != u"insurer" || _insurerOffered;
        // Visibility is set before the early return below, so it is right even when the grid stays
        // as it is.
        t.frame->setVisible(visible);
        if (visible)
            shown.push_back(t.frame);
    }
    // 32 is the card's left and right margins of 16 each.
    const int available = width() - 32;
    const int n = int(shown.size());
    // Four tiles at width 480: (448 - 36) / 4 = 103, so one row of four. At 460 it is (428 - 36) /
    // 4 = 98, so two per row; three tiles at 460 get 134 each and stay in one row. max(1, n) keeps
    // the division off zero.
    const int columns = (available - kTileSpacing * (n - 1)) / std::max(1, n) >= 100 ? n : 2;
    // Spares most resizes a rebuild. The count is compared too because the insurer tile can come
    // or go while the columns stay at 2; as it is the only tile that does, an equal count means
    // the same tiles.
    if (columns == _columns && _grid->count() == n)
        return;
    _columns = columns;
    // Deletes only the layout items; the tile widgets remain children of the card and are added
    // again below.
    while (_grid->count() > 0)
        delete _grid->takeAt(0);
    // All four columns are set, since going from four to two would otherwise leave empty columns
    // that still claim width.
    for (int c = 0; c < 4; ++c)
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Fills row by row: with two columns, tile 3 lands in row 1, column 1.
    for (int i = 0; i < n; ++i)
        _grid->addWidget(shown[size_t(i)], i / columns, i % columns);
}

} // namespace tamvoria
