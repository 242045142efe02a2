// The two reason pickers: radio entries with a line under each for stock in,
// a wrapping row of chips for stock out, each with its heading and hint.
#include "presentation/widgets/inventory/stock_reason_pickers.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace stock_reason_pickers_detail {

// Offers the reasons for a stock movement and keeps the chosen one as a code, apart from the
// translated text on screen. In both pickers a choice travels from the widget's signal to a
// handler that stores the code in _reason and then emits reasonChanged, with repeats of the
// current code dropped. The stock-in picker marks its current reason while it is built, whereas
// the stock-out picker can be without one, so validate() has to be asked before its reason is
// used.
QLabel* heading(const QString& text, QWidget* parent) {
    QLabel* label = styledLabel(text, TextStyle::titleSmall, parent);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace stock_reason_pickers_detail

StockInReasonPicker::StockInReasonPicker(const QLocale& locale, QWidget* parent) : QWidget(parent) {
    using namespace stock_reason_pickers_detail;
    setObjectName(QStringLiteral("stockInReasonPicker"));
    // Hides QObject::tr within this constructor. It holds the locale by reference, so it must not
    // be carried into a slot that runs later.
    const auto tr = [&locale](const char* text) { return AppText::of(locale, QString::fromUtf8(text)); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(heading(tr("مصدر هذه الكمية"), this));
    // The group is exclusive by default: checking one radio unchecks the other, and both then emit
    // toggled.
    _choices = new QButtonGroup(this);
    // The code member is a reference to the shared constant, while the texts are UTF-8 literals
    // that tr() converts.
    const struct {
        const QString& code;
        const char* title;
        const char* line;
    } entries[] = {{stock_reason::opening, "بضاعة موجودة عندي", "رصيد افتتاحي، لا يؤثر على الربح"},
                   {stock_reason::adjustment, "زيادة جرد أو هدية", "تُسجَّل ربحاً في فروقات المخزون"}};
    for (const auto& e : entries) {
        auto* radio = new QRadioButton(tr(e.title), this);
        radio->setObjectName(QStringLiteral("stockInReason_") + e.code);
        // Done before the connect below, so marking the initial reason does not emit
        // reasonChanged.
        radio->setChecked(e.code == _reason);
        _choices->addButton(radio);
        layout->addWidget(radio);
        QLabel* line = styledLabel(tr(e.line), TextStyle::bodySmall, this, mutedTextColor(this));
        // Under the radio's text, past its indicator.
        line->setContentsMargins(radio->sizeHint().height() + 4, 0, 0, 4);
        layout->addWidget(line);
        // The code is captured as a copy because the slot outlives the entries array. Going from
        // opening to adjustment, the opening radio reports off and is ignored; the adjustment
        // radio reports on, stores its code and emits once.
        connect(radio, &QRadioButton::toggled, this, [this, code = e.code](bool on) {
            if (on && _reason != code) {
                _reason = code;
                emit reasonChanged(code);
            }
        });
    }
    layout->addWidget(styledLabel(tr("اشتريتها من مورد؟ سجّلها بفاتورة شراء ليُحسب الدين والتكلفة."),
                                  TextStyle::bodySmall, this, mutedTextColor(this),
                                  QStringLiteral("stockInReasonHint")));
}

// Finds the radio by the object name given in the constructor, so the two prefixes must stay the
// same. The toggled slot then does the storing and emitting; a code with no radio changes nothing.
void StockInReasonPicker::setReason(const QString& reason) {
    if (auto* radio = findChild<QRadioButton*>(QStringLiteral("stockInReason_") + reason))
        radio->setChecked(true);
}

StockOutReasonPicker::StockOutReasonPicker(const QLocale& locale, QWidget* parent) : QWidget(parent) {
    using namespace stock_reason_pickers_detail;
    setObjectName(QStringLiteral("stockOutReasonPicker"));
    const auto tr = [&locale](const char* text) { return AppText::of(locale, QString::fromUtf8(text)); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(heading(tr("سبب السحب (مطلوب)"), this));
    // Tapping the chosen chip keeps it: a reason can be changed, never cleared.
    _chips = new ChipGroup(ChipGroup::Mode::single, this);
    _chips->setObjectName(QStringLiteral("stockOutReasonChips"));
    _chips->setChips({{stock_reason::damaged, tr("تالف")},
                      {stock_reason::expired, tr("منتهي الصلاحية")},
                      {stock_reason::personalUse, tr("استهلاك شخصي")},
                      {stock_reason::countDifference, tr("فرق جرد")},
                      {stock_reason::other, tr("سبب آخر")}});
    connect(_chips, &ChipGroup::selectionChanged, this, [this](const QStringList& keys) {
        // _reason is an optional, and an empty one never equals a key, so the first choice always
        // gets past this test. An empty selection leaves the earlier reason in place.
        if (keys.isEmpty() || keys.first() == _reason)
            return;
        _reason = keys.first();
        emit reasonChanged(*_reason);
    });
    layout->addWidget(_chips);
    layout->addWidget(styledLabel(tr("يُسجَّل السحب باسمك في سجل النشاط ويظهر في الكشف اليومي."),
                                  TextStyle::bodySmall, this, mutedTextColor(this),
                                  QStringLiteral("stockOutReasonHint")));
}

// Passes the key to the chips without writing _reason, which is set in the selectionChanged slot.
void StockOutReasonPicker::setReason(const QString& reason) {
    _chips->setSelectedKey(reason);
}

// Returns the message to show, or nullopt when the pair may be recorded. The missing reason is
// tested first, since the next test dereferences it. Only "other" needs notes, and blanks do not
// count: "other" with "  " is refused, "damaged" with no notes passes.
std::optional<QString> StockOutReasonPicker::validate(const std::optional<QString>& reason,
                                                      const QString& notes) {
    if (!reason)
        return QStringLiteral("اختر سبب السحب");
    if (*reason == stock_reason::other && notes.trimmed().isEmpty())
        return QStringLiteral("اكتب السبب في الملاحظات");
    return std::nullopt;
}

} // namespace tamvoria
