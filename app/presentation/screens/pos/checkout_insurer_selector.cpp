// The insurer tiles.
#include "presentation/screens/pos/checkout_insurer_selector.h"

#include "core/localization/app_text.h"
#include "decimal_utils/display_number.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace checkout_insurer_detail {

const QColor kCoverageBlue(0x1E, 0x63, 0xC4);

QString looked(const QLocale& locale, const char* text) {
    return AppText::of(locale, QString::fromUtf8(text));
}

// A button as tall as the name and coverage lines it holds: a plain button
// sizes itself by its own text and would squeeze them.
class InsurerTile final : public QPushButton {
  public:
    explicit InsurerTile(QWidget* parent) : QPushButton(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Agrees with hasHeightForWidth() below: a name that wraps onto a second line needs a
        // taller tile when the tile is narrow.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The size comes from the layout once there is one. A tile is created before its layout, so
    // until then the plain button's own hint answers.
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return layout() != nullptr; }
    // There is no null check because hasHeightForWidth() answers false until a layout is set. Code
    // that calls this directly has to ask that first.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

// Labels inside a button let the clicks through to it.
QLabel* passThrough(QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace checkout_insurer_detail

CheckoutInsurerSelector::CheckoutInsurerSelector(const QLocale& locale, QWidget* parent)
    : QWidget(parent), _locale(locale) {
    setObjectName(QStringLiteral("insurerSelector"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(6);
    rebuild();
}

// Keeps a copy of the whole async value, not just the list, because rebuild() draws loading,
// failed and loaded contacts differently.
void CheckoutInsurerSelector::setContacts(const AsyncValue<std::vector<Contact>>& contacts) {
    _contacts = contacts;
    rebuild();
}

void CheckoutInsurerSelector::setSelected(const std::optional<QString>& insurerId) {
    // The same choice again leaves the tiles alone, which spares a rebuild and keeps the keyboard
    // focus on them.
    if (_selected == insurerId)
        return;
    _selected = insurerId;
    rebuild();
}

// The contacts are copied, so the result does not depend on the list it came from. The type must
// match exactly, upper and lower case included.
std::vector<Contact> CheckoutInsurerSelector::insurersOf(const std::vector<Contact>& contacts) {
    std::vector<Contact> insurers;
    for (const Contact& c : contacts)
        if (c.contactType == QStringLiteral("insurer"))
            insurers.push_back(c);
    return insurers;
}

QString CheckoutInsurerSelector::displayName(const Contact& contact) {
    // Trimming serves the test alone: an Arabic name of nothing but spaces falls back to the plain
    // name, while a real one is returned as it was entered.
    return contact.nameAr && !contact.nameAr->trimmed().isEmpty() ? *contact.nameAr : contact.name;
}

// Builds the tile for the choice as it is now. The bold name and the check mark are fixed at this
// point, so a new choice needs new tiles from rebuild().
QWidget* CheckoutInsurerSelector::tile(const Contact& insurer) {
    using namespace checkout_insurer_detail;
    const bool selected = _selected == insurer.id;
    auto* button = new InsurerTile(this);
    button->setObjectName(QStringLiteral("insurerTile"));
    button->setProperty("insurerId", insurer.id);
    button->setCheckable(true);
    button->setChecked(selected);
    // Inside a dialog a push button is an auto-default one and could take the Enter key. Turning
    // that off leaves Enter to the sheet.
    button->setAutoDefault(false);
    // The name is in a child label and the button's own text is empty, so a screen reader needs it
    // given here.
    button->setAccessibleName(displayName(insurer));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(passThrough(iconLabel(AppIcon::healthAndSafety, 22, primaryColor(this), button)));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    QLabel* name = styledLabel(displayName(insurer), selected ? TextStyle::titleSmall : TextStyle::bodyMedium,
                               button, QColor(), QStringLiteral("insurerName"));
    QFont font = name->font();
    font.setBold(selected);
    name->setFont(font);
    texts->addWidget(passThrough(name));
    // A missing or zero default gets no line, so a tile does not announce a coverage of 0%.
    if (insurer.defaultCoveragePercent && *insurer.defaultCoveragePercent > 0.0) {
        texts->addWidget(passThrough(
            styledLabel(looked(_locale, "تغطية") + QStringLiteral(": ") +
                            formatDisplayNumber(*insurer.defaultCoveragePercent) + u'%',
                        TextStyle::bodySmall, button, kCoverageBlue, QStringLiteral("insurerCoverage"))));
    }
    row->addLayout(texts, 1);
    if (selected) {
        QLabel* mark = passThrough(iconLabel(AppIcon::check, 20, primaryColor(this), button));
        mark->setObjectName(QStringLiteral("insurerCheck"));
        row->addWidget(mark);
    }
    // The id is copied for the click handler, because the contact belongs to a list local to
    // rebuild() that is gone by the time the tile is clicked.
    const QString id = insurer.id;
    connect(button, &QPushButton::clicked, this, [this, id] { emit insurerTapped(id); });
    return button;
}

// Empties the layout and draws it again from _contacts and _selected. It is the one place that
// adds widgets to the layout, so state set before the call is enough to get the right picture.
void CheckoutInsurerSelector::rebuild() {
    using namespace checkout_insurer_detail;
    while (QLayoutItem* item = _layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden now, deleted later: a tile may be running its own click.
            w->hide();
            w->deleteLater();
        }
        // The layout item is just a wrapper taken out of the layout and now owned here. Deleting
        // it does not delete the widget, which goes separately.
        delete item;
    }
    // The bar appears only when there is nothing to show yet. During a reload that still has its
    // earlier value the tiles stay, so the choice does not flicker away.
    if (_contacts.isLoading() && !_contacts.hasValue()) {
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("insurersLoading"));
        // A range from 0 to 0 makes Qt draw a busy bar with no percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(3);
        _layout->addWidget(bar);
        return;
    }
    if (_contacts.hasError() || !_contacts.hasValue())
        return;
    const std::vector<Contact> insurers = insurersOf(_contacts.value());
    // Made after the early returns, so that no stray button is left without a layout. It ends up
    // in the card when there are no insurers and below the tiles otherwise.
    auto* add = new QPushButton(looked(_locale, "إضافة شركة تأمين"), this);
    add->setObjectName(QStringLiteral("addInsurerButton"));
    add->setProperty("variant", QStringLiteral("text"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &CheckoutInsurerSelector::addRequested);
    if (insurers.empty()) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("noInsurersCard"));
        card->setProperty("card", true);
        auto* column = new QVBoxLayout(card);
        column->setAlignment(Qt::AlignHCenter);
        QLabel* icon = iconLabel(AppIcon::healthAndSafety, 32, mutedTextColor(this), card);
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        QLabel* none = styledLabel(looked(_locale, "لا توجد شركات تأمين"), TextStyle::bodyMedium, card,
                                   mutedTextColor(this), QStringLiteral("noInsurersLabel"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        add->setParent(card);
        column->addWidget(add, 0, Qt::AlignHCenter);
        _layout->addWidget(card);
        return;
    }
    for (const Contact& insurer : insurers)
        _layout->addWidget(tile(insurer));
    // At the end side of the row: the left in Arabic, the right in English.
    _layout->addWidget(add, 0, Qt::AlignTrailing);
}

} // namespace tamvoria
