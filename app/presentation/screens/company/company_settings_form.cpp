// The company settings screen's layout: the title bar with its save button,
// the logo card, the four groups of fields, and the switch between side by
// side (wider than 800 pixels) and stacked.
#include "core/config/currencies.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/key_hint.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/company/company_settings_screen.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace company_form_detail {

// Builds the company form's widgets and arranges them in one grid. buildForm sets the title bar
// over a stack of two pages, a waiting spinner at index 0 and the scrolled form at index 1. The
// logo card and the field section are made as children of _form, and applyLayout then places them
// side by side or stacked. Line edits are registered in _fields under their key, while currency
// and address have members of their own. Both sections and the grid must exist before applyLayout
// runs.
constexpr int kLogoCardWidth = 300;
constexpr int kLogoSide = 180;

// The caller still has to add the returned row to a layout; `parent` also supplies the colour.
QWidget* sectionHeader(const QString& title, AppIcon icon, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 4);
    layout->setSpacing(8);
    const QColor color = primaryColor(parent);
    layout->addWidget(iconLabel(icon, 22, color, row));
    QLabel* label = styledLabel(title, TextStyle::titleMedium, row, color);
    // A copy of the label's font is changed and set back, so the text style's size and family stay
    // and only the weight differs.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label, 1);
    return row;
}

// A label over its input.
QWidget* labelled(const QString& label, QWidget* input, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(label, TextStyle::bodyMedium, box));
    // Inputs arrive without a parent; the box takes ownership here.
    input->setParent(box);
    column->addWidget(input);
    return box;
}

} // namespace company_form_detail

// `parent` must already have a layout, as the labelled box is added to it at once. The key serves
// twice: "email" gives the object name "emailField" and the _fields entry "email". Keys must be
// unique, or the later input replaces the earlier one in the map. The input is returned so that
// callers can adjust it.
QLineEdit* CompanySettingsScreen::addField(QWidget* parent, const char* key, const QString& label,
                                           const QString& hint) {
    auto* input = new QLineEdit();
    input->setObjectName(QString::fromLatin1(key) + QStringLiteral("Field"));
    input->setPlaceholderText(hint);
    _fields[QString::fromLatin1(key)] = input;
    parent->layout()->addWidget(company_form_detail::labelled(label, input, parent));
    return input;
}

void CompanySettingsScreen::buildForm() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* bar = appBar(AppText::of(_context.locale, QStringLiteral("إعدادات الشركة")), this);
    // Relies on appBar giving the bar a horizontal layout; insertWidget below needs one.
    auto* barRow = static_cast<QHBoxLayout*>(bar->layout());
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("companyBackButton"));
    back->setAutoRaise(true);
    // The arrow is chosen by layout direction, so it points the right way in Arabic too.
    back->setIcon(AppIcons::icon(AppIcons::backArrow(layoutDirection()), 24, onSurfaceColor(this)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(AppText::of(_context.locale, QStringLiteral("رجوع")));
    connect(back, &QToolButton::clicked, this, [this] { _context.router.pop(); });
    // Index 0 puts the arrow ahead of the title that the bar already holds.
    barRow->insertWidget(0, back);
    _barSave = filledButton(AppText::of(_context.locale, QStringLiteral("حفظ")),
                            QStringLiteral("saveCompanyButton"), bar, settings_icons::save);
    showKeyHint(_barSave, AppText::of(_context.locale, QStringLiteral("حفظ")), QString::fromLatin1(kSaveKey));
    connect(_barSave, &QPushButton::clicked, this, [this] { save(); });
    // The title takes the room between the back arrow and a button of its own size.
    _barSave->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The title is found by its object name, as appBar hands back only the bar. Under another name
    // the stretch would simply not be set.
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle")))
        barRow->setStretchFactor(title, 1);
    barRow->addWidget(_barSave);
    _barSpinner = new BusySpinner(20, QColor(), bar);
    _barSpinner->setObjectName(QStringLiteral("companySavingSpinner"));
    _barSpinner->setFixedSize(20, 20);
    // A hidden widget takes no room in the row, so the save button stands at the end until the
    // spinner is shown.
    _barSpinner->setVisible(false);
    barRow->addWidget(_barSpinner);
    column->addWidget(bar);

    _body = new QStackedWidget(this);
    auto* waiting = new QWidget(_body);
    auto* waitingColumn = new QVBoxLayout(waiting);
    auto* spinner = new BusySpinner(36, QColor(), waiting);
    spinner->setObjectName(QStringLiteral("companyLoadingSpinner"));
    waitingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    // Added first, so this is the page a new stack shows.
    _body->addWidget(waiting);

    auto* scroll = new QScrollArea(_body);
    scroll->setObjectName(QStringLiteral("companyFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The form follows the width of the view; with the horizontal bar off, only vertical scrolling
    // remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent until setWidget gives it to the scroll area. It must exist before the two
    // sections, which are created as its children.
    _form = new QWidget();
    _form->setObjectName(QStringLiteral("companyForm"));
    auto* grid = new QGridLayout(_form);
    grid->setContentsMargins(24, 24, 24, 24);
    _logoSection = buildLogoSection();
    _formSection = buildFormSection();
    // Called after the grid is set on the form, the order QScrollArea expects.
    scroll->setWidget(_form);
    _body->addWidget(scroll);
    column->addWidget(_body, 1);
    _wide = false; // placed by the first applyLayout
    applyLayout();
}

// Builds the card with the logo box, its two buttons and the size note. Tapping the box and
// pressing the add button both lead to showLogoOptions.
QWidget* CompanySettingsScreen::buildLogoSection() {
    using namespace company_form_detail;
    QFrame* card = settingsCard(_form, QStringLiteral("logoCard"), 16);
    QVBoxLayout* column = cardLayout(card);
    column->setSpacing(12);
    QLabel* title = styledLabel(AppText::of(_context.locale, QStringLiteral("شعار الشركة")),
                                TextStyle::titleMedium, card);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto* box = new TappableFrame(card);
    box->setObjectName(QStringLiteral("logoBox"));
    box->setFixedSize(kLogoSide, kLogoSide);
    // The selector names the box because a QLabel is a QFrame as well: a plain QFrame rule would
    // also draw the border around the labels inside. The background is picked from the theme in
    // force while building.
    box->setStyleSheet(
        QStringLiteral("QFrame#logoBox { background: %1; border: 2px solid %2; border-radius: 12px; }")
            .arg(cssColor(AppTheme::current().dark ? QColor(0x30, 0x33, 0x38) : QColor(0xEE, 0xEE, 0xEE)),
                 cssColor(QColor(0x9E, 0x9E, 0x9E))));
    auto* stack = new QGridLayout(box);
    // The margins equal the 2 pixel border, leaving 176 x 176 of the 180 x 180 box for the
    // picture.
    stack->setContentsMargins(2, 2, 2, 2);
    // _logoBox is the label that holds the picture; the frame that takes the taps is the local
    // `box`.
    _logoBox = new QLabel(box);
    _logoBox->setObjectName(QStringLiteral("logoPicture"));
    _logoBox->setAlignment(Qt::AlignCenter);
    stack->addWidget(_logoBox, 0, 0);
    auto* placeholder = new QWidget(box);
    placeholder->setObjectName(QStringLiteral("logoPlaceholder"));
    auto* placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->addStretch(1);
    const QColor grey(0x9E, 0x9E, 0x9E);
    placeholderColumn->addWidget(iconLabel(AppIcon::business, 64, grey, placeholder), 0, Qt::AlignHCenter);
    placeholderColumn->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("اضغط لإضافة شعار")),
                                             TextStyle::bodySmall, placeholder, grey,
                                             QStringLiteral("logoPlaceholderText")),
                                 0, Qt::AlignHCenter);
    placeholderColumn->addStretch(1);
    // Same cell as the picture, so the two lie over each other and either can be shown without
    // moving anything.
    stack->addWidget(placeholder, 0, 0);
    // The picture and the placeholder cover the frame, so clicks on them have to reach it for
    // tapped to fire.
    box->passClicksThroughChildren();
    connect(box, &TappableFrame::tapped, this, [this] { showLogoOptions(); });
    column->addWidget(box, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    _logoButton = new QPushButton(AppIcons::icon(settings_icons::addPhoto, 18, primaryColor(card)),
                                  AppText::of(_context.locale, QStringLiteral("إضافة")), card);
    _logoButton->setObjectName(QStringLiteral("logoButton"));
    _logoButton->setProperty("variant", QStringLiteral("text"));
    connect(_logoButton, &QPushButton::clicked, this, [this] { showLogoOptions(); });
    buttons->addWidget(_logoButton);
    _removeLogoButton = new QPushButton(AppIcons::icon(settings_icons::deleteIcon, 18, errorColor()),
                                        AppText::of(_context.locale, QStringLiteral("حذف")), card);
    _removeLogoButton->setObjectName(QStringLiteral("removeLogoButton"));
    // One arg call fills both %1 places, so text and border share the error colour.
    _removeLogoButton->setStyleSheet(
        QStringLiteral("QPushButton#removeLogoButton { color: %1; border: 1px solid %1; border-radius: 8px;"
                       " padding: 6px 16px; background: transparent; }")
            .arg(cssColor(errorColor())));
    connect(_removeLogoButton, &QPushButton::clicked, this, [this] { removeLogo(); });
    buttons->addWidget(_removeLogoButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("الحد الأقصى: 512x512 بكسل")),
                                  TextStyle::bodySmall, card, grey, QStringLiteral("logoLimit")),
                      0, Qt::AlignHCenter);
    // The fixed width holds in both layouts; applyLayout only aligns the card in its cell.
    card->setFixedWidth(kLogoCardWidth);
    return card;
}

// The order of the calls is the order on the screen, as each part is appended to the same column.
QWidget* CompanySettingsScreen::buildFormSection() {
    using namespace company_form_detail;
    auto* section = new QWidget(_form);
    section->setObjectName(QStringLiteral("companyFields"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(sectionHeader(AppText::of(_context.locale, QStringLiteral("المعلومات الأساسية")),
                                    AppIcon::business, section));
    addField(section, "companyName",
             AppText::of(_context.locale, QStringLiteral("اسم الشركة (بالإنجليزية) *")),
             QStringLiteral("Company Name"));
    // Added straight after the company name so that it appears under that field; while hidden it
    // takes no room.
    _nameError = styledLabel(AppText::of(_context.locale, QStringLiteral("الرجاء إدخال اسم الشركة")),
                             TextStyle::bodySmall, section, errorColor(), QStringLiteral("companyNameError"));
    _nameError->setVisible(false);
    column->addWidget(_nameError);
    // The Arabic name is written right to left whatever the language of the screen; the returned
    // input makes the chained call possible.
    addField(section, "companyNameAr", AppText::of(_context.locale, QStringLiteral("اسم الشركة (بالعربية)")),
             AppText::of(_context.locale, QStringLiteral("اسم الشركة")))
        ->setLayoutDirection(Qt::RightToLeft);
    _currency = new QComboBox();
    _currency->setObjectName(QStringLiteral("currencyField"));
    for (const AppCurrency& currency : appCurrencies())
        _currency->addItem(currency.code);
    // The list isn't editable, so this selects the entry with that text; if the code were not
    // among the currencies, the selection would stay as it was.
    _currency->setCurrentText(QStringLiteral("SDG"));
    column->addWidget(
        labelled(AppText::of(_context.locale, QStringLiteral("العملة الافتراضية")), _currency, section));
    addField(section, "industry", AppText::of(_context.locale, QStringLiteral("قطاع العمل")),
             AppText::of(_context.locale, QStringLiteral("مثال: تجارة، صناعة، خدمات")));

    column->addWidget(sectionHeader(AppText::of(_context.locale, QStringLiteral("معلومات الاتصال")),
                                    settings_icons::contactPhone, section));
    // A braced list is evaluated left to right, so the fields are added as email, phone, website.
    // All three hold Latin text or digits and stay left to right on a right-to-left screen.
    for (QLineEdit* ltr :
         {addField(section, "email", AppText::of(_context.locale, QStringLiteral("البريد الإلكتروني")),
                   QStringLiteral("info@company.com")),
          addField(section, "phone", AppText::of(_context.locale, QStringLiteral("رقم الهاتف")),
                   QStringLiteral("+249 XXX XXX XXX")),
          addField(section, "website", AppText::of(_context.locale, QStringLiteral("الموقع الإلكتروني")),
                   QStringLiteral("www.company.com"))})
        ltr->setLayoutDirection(Qt::LeftToRight);
    // at() throws for an unknown key, so these keys must match the addField calls above. The hints
    // guide input methods such as on-screen keyboards; they don't validate what is typed.
    _fields.at(QStringLiteral("email"))->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _fields.at(QStringLiteral("phone"))->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _fields.at(QStringLiteral("website"))->setInputMethodHints(Qt::ImhUrlCharactersOnly);

    column->addWidget(sectionHeader(AppText::of(_context.locale, QStringLiteral("العنوان")),
                                    settings_icons::locationOn, section));
    // Not made by addField, so the address is not in _fields and is reached through _address.
    _address = new QPlainTextEdit();
    _address->setObjectName(QStringLiteral("addressField"));
    _address->setPlaceholderText(AppText::of(_context.locale, QStringLiteral("الشارع، الحي")));
    // Tab moves on to the next field instead of being typed into the address.
    _address->setTabChangesFocus(true);
    // Room for two lines plus 24 pixels: a line spacing of 17 gives 58. Longer addresses scroll
    // inside the field.
    _address->setFixedHeight(_address->fontMetrics().lineSpacing() * 2 + 24);
    column->addWidget(labelled(AppText::of(_context.locale, QStringLiteral("العنوان")), _address, section));
    auto* place = new QWidget(section);
    // The row layout has to be in place before addField, which adds to the parent's layout; here
    // it sets city and country side by side.
    auto* placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(16);
    addField(place, "city", AppText::of(_context.locale, QStringLiteral("المدينة")),
             AppText::of(_context.locale, QStringLiteral("الخرطوم")));
    addField(place, "country", AppText::of(_context.locale, QStringLiteral("الدولة")),
             QStringLiteral("Sudan"));
    column->addWidget(place);

    column->addWidget(sectionHeader(AppText::of(_context.locale, QStringLiteral("المعلومات القانونية")),
                                    settings_icons::gavel, section));
    addField(section, "taxNumber", AppText::of(_context.locale, QStringLiteral("الرقم الضريبي")),
             QStringLiteral("Tax Number"));
    addField(section, "commercialRegister", AppText::of(_context.locale, QStringLiteral("السجل التجاري")),
             QStringLiteral("Commercial Register Number"));

    // A second way to the same save(), at the end of the fields; applyLayout shows it only in the
    // stacked layout.
    _formSave = filledButton(AppText::of(_context.locale, QStringLiteral("حفظ معلومات الشركة")),
                             QStringLiteral("saveCompanyFormButton"), section, settings_icons::save);
    _formSave->setMinimumHeight(50);
    connect(_formSave, &QPushButton::clicked, this, [this] { save(); });
    column->addSpacing(8);
    column->addWidget(_formSave);
    // Takes up spare height, so the fields stay together at the top.
    column->addStretch(1);
    return section;
}

// Moves the two existing sections within the grid, so typed text and the chosen currency survive a
// change of width.
void CompanySettingsScreen::applyLayout() {
    // Strictly greater: a width equal to the limit is still stacked.
    const bool wide = width() > kWideLayoutAbove;
    // Skips the work when nothing changes. On the first call _wide may already match, but the grid
    // is empty, so the count of 2 fails and the sections are placed.
    if (wide == _wide && _logoSection->parentWidget() == _form && _form->layout()->count() == 2)
        return;
    _wide = wide;
    auto* grid = static_cast<QGridLayout*>(_form->layout());
    // Only takes the sections out of the grid; they remain children of _form.
    grid->removeWidget(_logoSection);
    grid->removeWidget(_formSection);
    // Stretches belong to the grid, not to the widgets, and outlast their removal. Left at 1 from
    // the wide layout, the empty second column would still claim width when stacked.
    grid->setColumnStretch(1, 0);
    grid->setRowStretch(1, 0);
    if (wide) {
        grid->setHorizontalSpacing(32);
        // Keeps the card at the top beside the much taller fields.
        grid->addWidget(_logoSection, 0, 0, Qt::AlignTop);
        grid->addWidget(_formSection, 0, 1);
        grid->setColumnStretch(1, 1);
    } else {
        grid->setVerticalSpacing(24);
        grid->addWidget(_logoSection, 0, 0, Qt::AlignHCenter);
        grid->addWidget(_formSection, 1, 0);
        grid->setColumnStretch(0, 1);
    }
    // Side by side, the card's column keeps its own width and the fields take the rest; stacked,
    // column 0 must stretch so that the fields fill the form.
    grid->setColumnStretch(0, wide ? 0 : 1);
    // The title bar's button stays in both layouts, so saving remains possible when this one is
    // hidden.
    _formSave->setVisible(!wide);
}

} // namespace tamvoria
