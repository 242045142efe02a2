// The books screens' shared look.
#include "presentation/screens/accounts/books_style.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "dao/transaction_dao.h"
#include "database/database_errors.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tinted_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tamvoria {

// Makes the colours, small widgets and texts that the books screens are put together from. The
// functions keep no state: a colour is worked out from the theme current at the call, so a caller
// has to ask again after the theme changes. Widgets made without a parent belong to the caller
// until a layout or a parent takes them. The list toolbar looks up its Arabic texts through
// lookedUp, and the table card is built on booksCard. Error texts and the sign of an amount are
// decided here too, so that the screens agree on them.
QColor readableColor(const QColor& color) {
    const ThemeColors& c = AppTheme::current().colors;
    return withContrast(color, {c.card, c.background, c.surface}, 4.5);
}

QColor tintOf(const QColor& color, double opacity) {
    return blendOver(AppTheme::current().colors.card, color, opacity);
}

void setTint(QWidget* frame, const QColor& fill, int radius) {
    setTintedFrame(frame, fill, radius);
}

QFrame* booksCard(const QString& objectName, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    // Set before the card is first shown: a style sheet rule that selects on a dynamic property is
    // not applied again by itself when the property changes later.
    card->setProperty("card", true);
    return card;
}

// The two buttons, the separator and the centre are made without a parent, so the caller has to
// place them all. The title and the search field already belong to the centre.
BooksListToolbar booksListToolbar(const BooksListToolbarOptions& options) {
    const QLocale& l = options.locale;
    auto* add =
        new ToolbarButton(AppIcon::add, lookedUp(l, options.newText), options.onNew, QStringLiteral("Ctrl+N"));
    add->setObjectName(options.newButtonName);
    auto* refresh = new ToolbarButton(AppIcon::refresh, lookedUp(l, QStringLiteral(u"تحديث")), options.onRefresh,
                                      QStringLiteral("F5"));
    refresh->setObjectName(QStringLiteral("toolbarRefresh"));
    BooksListToolbar toolbar;
    toolbar.actions = {add, new ToolbarSeparator(), refresh};
    toolbar.centre = new QWidget();
    toolbar.centreRow = new QHBoxLayout(toolbar.centre);
    toolbar.centreRow->setContentsMargins(0, 0, 0, 0);
    toolbar.centreRow->setSpacing(16);
    QLabel* title = styledLabel(lookedUp(l, options.title), TextStyle::titleMedium, toolbar.centre, QColor(),
                                options.titleName);
    title->setWordWrap(false);
    toolbar.centreRow->addWidget(title);
    toolbar.search =
        iconField(lookedUp(l, options.searchHint), AppIcon::search, options.searchName, toolbar.centre);
    toolbar.search->setFixedWidth(options.searchWidth);
    toolbar.centreRow->addWidget(toolbar.search);
    return toolbar;
}

// Without margins the table reaches the card's edges. The layout makes the card the table's
// parent, so deleting the card deletes the table.
QFrame* booksTableCard(const QString& cardName, QWidget* table) {
    QFrame* card = booksCard(cardName, nullptr);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table);
    return card;
}

QLabel* withWeightBold(QLabel* label) {
    return withWeight(label, QFont::Bold);
}

// Equal stretches above and below share the spare height. The content becomes a child of the page
// and goes with it.
QWidget* centredPage(QWidget* content) {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* centredTextPage(const QString& text, const QString& labelName) {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    QLabel* label = styledLabel(text, TextStyle::bodyLarge, page, QColor(), labelName);
    // The label takes the full width of the page, unlike the content of centredPage, so its text
    // has to be centred inside it.
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

QWidget* spinnerPage(int size, const QString& spinnerName) {
    auto* spinner = new BusySpinner(size, QColor());
    spinner->setObjectName(spinnerName);
    return centredPage(spinner);
}

QWidget* captionedField(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(caption, TextStyle::labelLarge, box));
    column->addWidget(field);
    return box;
}

// Deletion waits for the event loop, so a slot that was called by the widget itself can still
// return into it.
void retireWidget(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The written form decides, so the colour cannot disagree with the text. This relies on
// formatMoney putting an ASCII hyphen first.
bool showsAsNegative(const QString& currency, double amount) {
    return amount < 0 && formatMoney(currency, amount).startsWith(u'-');
}

QString lookedUp(const QLocale& locale, const QString& text) {
    return AppText::of(locale, text);
}

bool isEnglishLocale(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("en");
}

QString errorMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing a null pointer is undefined, so a null error skips the handlers and gets the
        // generic sentence, as does a thrown value that is no std::exception.
        if (error)
            std::rethrow_exception(error);
    } catch (const TransactionException& e) {
        // The ledger's refusals are fixed English: said in the interface's words.
        return friendlyError(e);
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return friendlyError(error);
}

} // namespace tamvoria
