// The shift history: its provider, the painted shift cards and the states.
#include "presentation/screens/shifts_screen.h"
#include "date_format/date_pattern.h"

#include "core/config/currencies.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/money_units.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/startup_providers.h"
#include "providers/tenant_scope.h"
#include "services/shift_service.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace shifts_screen_detail {

using ShiftRows = KeyedListModel<CashShift, QString>;

// The delegate's fixed tones: kOpen is also the starting tone in paint, and a shortage takes the
// theme's error text colour instead of a constant here.
const QColor kOpen(0x19, 0x76, 0xD2);
const QColor kSurplus(0xEF, 0x6C, 0x00);
const QColor kBalanced(0x2E, 0x7D, 0x32);

// Paints one shift as a rounded card: icon at the start, title and wrapped subtitle in the middle,
// the difference at the end. sizeHint and paint share trailingWidth, subtitleOf and the fonts, so
// the height is measured on the text that is later drawn. A change to a margin in one must be made
// in the other, or wrapped notes are cut off.
class ShiftCardDelegate final : public QStyledItemDelegate {
  public:
    // `rows` is borrowed and must be the model set on the view. `parent` should be the list view
    // itself, since sizeHint casts it to QListView to learn the viewport width; with another
    // parent the cards keep their least height.
    ShiftCardDelegate(const ShiftRows* rows, std::function<QString()> currency, QLocale locale,
                      QObject* parent)
        : QStyledItemDelegate(parent), _rows(rows), _currency(std::move(currency)),
          _locale(std::move(locale)) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const CashShift& shift = _rows->rowAt(index.row());
        // Matches subtitleOf, which leaves out the notes of an open shift, so an open card gets no
        // extra room for them.
        const bool notes = shift.closedAt && shift.notes && !shift.notes->isEmpty();
        const int least = notes ? 100 : 80;
        // Taller when the figures wrap in a narrow list, so none is cut off.
        const auto* view = qobject_cast<const QListView*>(parent());
        // The viewport's width is used, not the view's, because a vertical scroll bar takes its
        // room from the viewport.
        const int width = view ? view->viewport()->width() : 0;
        if (width <= 0)
            return QSize(0, least); // as wide as the list, whatever it was before
        const ShiftOutcome outcome = classifyShift(shift, currencyDecimals(_currency()));
        // The same room paint leaves for text: 16 px outside and 16 inside the card on both sides,
        // 44 for the icon and its gap, then the difference. A balanced card in a 400 px viewport
        // has 400 - 32 - 32 - 44 - 0 = 292 px.
        const int textWidth = width - 32 - 32 - 44 - trailingWidth(shift, outcome);
        const int title = QFontMetrics(titleFont()).height();
        // Measures the wrapped text in a box tall enough not to limit it. The width is held at 1
        // or more because a very narrow list would make textWidth zero or negative.
        const int subtitle = QFontMetrics(AppFonts::font(TextStyle::bodySmall))
                                 .boundingRect(QRect(0, 0, std::max(textWidth, 1), 10000), Qt::TextWordWrap,
                                               subtitleOf(shift, outcome))
                                 .height();
        // 8 is the card's outer margin and 20 its inner one, top and bottom together, and the
        // first 2 is the gap under the title. With a 20 px title, a 16 px subtitle gives 68 and
        // the least height of 80 wins; a 60 px subtitle gives 112.
        return QSize(0, std::max(least, 8 + 20 + title + 2 + subtitle + 2));
    }

    // Lays everything out left to right and mirrors each rectangle through QStyle::visualRect, so
    // one set of figures serves both directions. The shift is read from the rows by index, not
    // through the model's roles.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const CashShift& shift = _rows->rowAt(index.row());
        const ThemeColors& c = AppTheme::current().colors;
        const Qt::LayoutDirection dir = option.direction;
        const ShiftOutcome outcome = classifyShift(shift, currencyDecimals(_currency()));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(16, 4, -16, -4);
        // The half pixel inset centres the 1 px outline on whole pixels, which keeps it sharp
        // under antialiasing.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p->fillPath(shape, c.card);
        p->setPen(DesktopSurfaces::current().outline);
        p->drawPath(shape);

        const QRect inner = card.adjusted(16, 10, -16, -10);
        // The open look is the default; the three closed outcomes replace it below.
        AppIcon icon = AppIcon::lockOpen;
        QColor tone = kOpen;
        if (outcome == ShiftOutcome::surplus || outcome == ShiftOutcome::shortage) {
            icon = AppIcon::warning;
            tone = outcome == ShiftOutcome::surplus ? kSurplus : c.errorText;
        } else if (outcome == ShiftOutcome::balanced) {
            icon = AppIcon::checkCircle;
            tone = kBalanced;
        }
        // Mirrored within the card: 16 px from its left edge becomes 16 px from its right edge in
        // a right-to-left list.
        const QRect iconRect =
            QStyle::visualRect(dir, card, QRect(inner.left(), inner.center().y() - 14, 28, 28));
        p->drawPixmap(iconRect.topLeft(), AppIcons::pixmap(icon, 28, tone));

        const int trailing = trailingWidth(shift, outcome);
        if (outcome == ShiftOutcome::surplus || outcome == ShiftOutcome::shortage) {
            const QFont bold = boldFont();
            const QString word = pos::looked(_locale, outcome == ShiftOutcome::surplus ? "زيادة" : "عجز");
            // The sign is dropped because the word above the amount already tells surplus from
            // shortage.
            const QString amount = money(std::abs(shift.difference.value_or(0.0)));
            // QRect::right() is left + width - 1, hence the + 1. With inner from 0 to 99 and a
            // trailing width of 30, the box starts at 70 and ends exactly at 99.
            const QRect box = QStyle::visualRect(
                dir, card, QRect(inner.right() + 1 - trailing, inner.top(), trailing, inner.height()));
            p->setFont(bold);
            p->setPen(tone);
            // The word sits at the bottom of the upper half and the amount at the top of the lower
            // half, so the pair stays centred whatever the card's height.
            p->drawText(box.adjusted(0, 0, 0, -box.height() / 2), Qt::AlignHCenter | Qt::AlignBottom, word);
            p->drawText(box.adjusted(0, box.height() / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, amount);
        }

        const QRect text = QStyle::visualRect(
            dir, card, QRect(inner.left() + 44, inner.top(), inner.width() - 44 - trailing, inner.height()));
        // AlignAbsolute stops Qt from swapping left and right by itself in a right-to-left layout,
        // which would undo the side chosen here.
        const int align =
            int(Qt::AlignAbsolute) | int(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        // The date is isolated as left-to-right text so its digits and separators keep their order
        // beside an Arabic name.
        const QString title = shift.profileName.value_or(QString()) + QStringLiteral(" — ") +
                              ltrIsolated(formatDisplayDateTime(shift.openedAt));
        p->setFont(titleFont());
        p->setPen(c.onSurface);
        const int titleHeight = QFontMetrics(titleFont()).height();
        // The title is held to one line and elided, since sizeHint counts a single title line; the
        // subtitle below is the part that may wrap.
        p->drawText(QRect(text.left(), text.top(), text.width(), titleHeight), align | Qt::AlignVCenter,
                    QFontMetrics(titleFont()).elidedText(title, Qt::ElideRight, text.width()));
        const QString subtitle = subtitleOf(shift, outcome);
        const QFont small = AppFonts::font(TextStyle::bodySmall);
        p->setFont(small);
        p->setPen(c.mutedText);
        p->drawText(
            QRect(text.left(), text.top() + titleHeight + 2, text.width(), text.height() - titleHeight - 2),
            align | Qt::AlignTop | Qt::TextWordWrap, subtitle);
        p->restore();
    }

  private:
    static QFont titleFont() {
        QFont f = AppFonts::font(TextStyle::bodyLarge);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    static QFont boldFont() {
        QFont f = AppFonts::font(TextStyle::bodyMedium);
        f.setBold(true);
        return f;
    }
    // The currency is asked for at each call, so a repaint after a currency change shows the new
    // one without rebuilding the delegate.
    QString money(double amount) const {
        return companyMoneyOnScreen(_locale, _currency(), amount);
    }
    // The room the difference takes at the end of the card; none without one.
    int trailingWidth(const CashShift& shift, ShiftOutcome outcome) const {
        if (outcome != ShiftOutcome::surplus && outcome != ShiftOutcome::shortage)
            return 0;
        // The wider of the two lines decides, plus 8 px that keep the text column off the figures.
        // Zero for the other outcomes gives the text the full width.
        const QFontMetrics fm(boldFont());
        const QString word = pos::looked(_locale, outcome == ShiftOutcome::surplus ? "زيادة" : "عجز");
        return std::max(fm.horizontalAdvance(word),
                        fm.horizontalAdvance(money(std::abs(shift.difference.value_or(0.0))))) +
               8;
    }
    // One line with the expected and counted balances, a missing figure read as 0, then the notes
    // on lines of their own. sizeHint measures this same string.
    QString subtitleOf(const CashShift& shift, ShiftOutcome outcome) const {
        if (outcome == ShiftOutcome::open)
            return pos::looked(_locale, "مفتوحة");
        QString subtitle = pos::looked(_locale, "المتوقع") + u' ' +
                           money(shift.expectedBalance.value_or(0.0)) + QStringLiteral(" · ") +
                           pos::looked(_locale, "المعدود") + u' ' + money(shift.countedBalance.value_or(0.0));
        if (shift.notes && !shift.notes->isEmpty())
            subtitle += u'\n' + *shift.notes;
        return subtitle;
    }

    const ShiftRows* _rows;
    std::function<QString()> _currency;
    QLocale _locale;
};

} // namespace shifts_screen_detail

// The closing time is tested first, so a difference stored on an open shift is ignored; a closed
// shift without one counts as 0 and is balanced. With two decimals half a unit is 0.005: -0.004 is
// balanced, -0.01 a shortage and 0.01 a surplus.
ShiftOutcome classifyShift(const CashShift& shift, int currencyDecimals) {
    if (!shift.closedAt)
        return ShiftOutcome::open;
    const double d = shift.difference.value_or(0.0);
    if (std::abs(d) < halfCurrencyUnit(currencyDecimals))
        return ShiftOutcome::balanced;
    return d >= 0 ? ShiftOutcome::surplus : ShiftOutcome::shortage;
}

// The empty vector is the result when there is no current company, so the screen then shows its
// empty page and not a failure.
const FutureProvider<std::vector<CashShift>> shiftHistoryProvider{
    "shiftHistoryProvider",
    [](ProviderRef& ref) {
        return queryForTenant(
            ref, shiftServiceProvider, std::vector<CashShift>(),
            [](ShiftService& shifts, const QString& tenantId) { return shifts.history(tenantId); });
    },
    Lifetime::autoDispose};

// Builds the four pages, then the model and delegate, and subscribes last, because refresh writes
// to the pages, the failure label and the rows.
ShiftsScreen::ShiftsScreen(ProviderContainer& container, const QLocale& locale, QWidget* parent)
    : QWidget(parent), _container(container), _locale(locale) {
    using namespace shifts_screen_detail;
    setObjectName(QStringLiteral("shiftsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar(pos::looked(locale, "سجل الورديات"), this));

    // The order in which the pages are added is fixed: loading 0, failure 1, empty 2, list 3.
    // refresh sets these indexes and shownState names them, so a page added in between breaks
    // both.
    _body = new QStackedWidget(this);
    auto* loading = new QWidget(_body);
    loading->setObjectName(QStringLiteral("shiftsLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(36, QColor(), loading), 0, Qt::AlignCenter);
    _body->addWidget(loading);
    _failure =
        styledLabel(QString(), TextStyle::bodyMedium, _body, errorColor(), QStringLiteral("shiftsFailure"));
    _failure->setAlignment(Qt::AlignCenter);
    _body->addWidget(_failure);
    QLabel* empty = styledLabel(
        pos::looked(locale,
                    "لا توجد ورديات بعد. يبدأ الكاشير الوردية من شاشة نقطة البيع (زر «بدء الوردية»)."),
        TextStyle::bodyLarge, _body, mutedTextColor(this), QStringLiteral("shiftsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 24, 24, 24);
    _body->addWidget(empty);
    _list = new QListView(_body);
    _list->setObjectName(QStringLiteral("shiftsList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setSpacing(0);
    _list->setResizeMode(QListView::Adjust); // the cards' heights follow the width
    _list->viewport()->setAutoFillBackground(false);
    // Rows are matched by shift id when a new read arrives. The display role gives the profile
    // name to users of the model; the delegate paints from the whole shift.
    _rows = new ShiftRows([](const CashShift& s) { return s.id; },
                          {{QString(),
                            [](const CashShift& s, int role) {
                                return role == Qt::DisplayRole ? QVariant(s.profileName.value_or(QString()))
                                                               : QVariant();
                            }}},
                          _list);
    _list->setModel(_rows);
    _list->setItemDelegate(new ShiftCardDelegate(
        _rows,
        [this] { return knownCompanyCurrency(_container).value_or(QString()); },
        locale, _list));
    _body->addWidget(_list);
    layout->addWidget(_body, 1);

    _subscriptions.push_back(container.listen(shiftHistoryProvider, [this](const auto&) { refresh(); }));
    // A currency change alters how the amounts are drawn but not the rows, so a repaint is
    // requested instead of a new read.
    _subscriptions.push_back(
        container.listen(companyCurrencyProvider, [this](const auto&) { _list->viewport()->update(); }));
    refresh();
}

ShiftsScreen::~ShiftsScreen() = default;

// The names stand in the order of the pages added in the constructor.
QString ShiftsScreen::shownState() const {
    static const char* names[] = {"loading", "failed", "empty", "list"};
    return QString::fromLatin1(names[_body->currentIndex()]);
}

// Maps the provider's state to a page. The error is tested before the value, so a state carrying
// both shows the failure; with neither, the loading page shows.
void ShiftsScreen::refresh() {
    const AsyncValue<std::vector<CashShift>>& value = _container.read(shiftHistoryProvider);
    if (value.hasError()) {
        _failure->setText(friendlyError(value.error()));
        _body->setCurrentIndex(1);
        return;
    }
    if (!value.hasValue()) {
        _body->setCurrentIndex(0);
        return;
    }
    // The rows are replaced before the page is switched, so the list does not appear with the
    // previous content.
    _rows->replaceRows(value.value());
    _body->setCurrentIndex(value.value().empty() ? 2 : 3);
}

} // namespace tamvoria
