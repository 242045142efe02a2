// The books screens' shared look.
#include "presentation/screens/accounts/books_style.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tinted_frame.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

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
    card->setProperty("card", true);
    return card;
}

QLabel* withWeightBold(QLabel* label) {
    return withWeight(label, QFont::Bold);
}

QWidget* spinnerPage(int size, const QString& spinnerName) {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* spinner = new BusySpinner(size, QColor(), page);
    spinner->setObjectName(spinnerName);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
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

void retireWidget(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QString fixed2(double value) {
    return formatFixedNumber(value, 2);
}

QString grouped2(double value) {
    const QString plain = formatFixedNumber(value, 2);
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = digits.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(point);
}

QString lookedUp(const QLocale& locale, const QString& text) {
    return AppText::of(locale, text);
}

bool isEnglishLocale(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("en");
}

QString errorMessage(const std::exception_ptr& error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return friendlyError(error);
}

} // namespace tamvoria
