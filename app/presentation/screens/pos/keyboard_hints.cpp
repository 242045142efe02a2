// The key caps and the hints strip.
#include "presentation/screens/pos/keyboard_hints.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/message_room.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/chip_flow_layout.h"

#include <QEvent>
#include <QHBoxLayout>

namespace tamvoria::pos {

// Builds the counter's strip of keyboard hints from one fixed table, pairing a KeyCap with a
// looked-up description for each entry. A KeyCap styles itself once in its constructor and again
// from changeEvent on a palette change, reading the current theme colours each time. The strip
// only displays the keys; pressing them is not handled here.
KeyCap::KeyCap(const QString& label, QWidget* parent) : QLabel(parent), _label(label) {
    setObjectName(QStringLiteral("keyCap"));
    // Set on the cap itself so that it does not inherit a right-to-left direction from its parent,
    // which could turn a label such as "+ / −" around.
    setLayoutDirection(Qt::LeftToRight);
    setTextFormat(Qt::PlainText);
    setText(ltrForced(label));
    QFont f = AppFonts::font(TextStyle::labelSmall);
    f.setBold(true);
    setFont(f);
    restyle();
}

// The cap is drawn in the theme's colours, again when the theme changes (its
// own style sheet changes its palette too: that change is not followed).
void KeyCap::restyle() {
    // Raised before setStyleSheet because the palette change can arrive inside that call; without
    // the flag, changeEvent would call restyle again and recurse.
    _restyling = true;
    const DesktopSurfaces s = DesktopSurfaces::current();
    setStyleSheet(
        QStringLiteral("#keyCap { background: %1; border: 1px solid %2; border-radius: 6px;"
                       " padding: 1px 6px; color: %3; }")
            .arg(cssColor(s.highest), cssColor(s.outline), cssColor(AppTheme::current().colors.onSurface)));
    _restyling = false;
}

void KeyCap::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !_restyling)
        restyle();
}

const std::vector<KeyHint>& keyboardHintEntries() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid; the order here is the order on the strip.
    static const std::vector<KeyHint> entries = {
        {"F2", "بحث"},          {"↑ ↓ ← →", "تنقل بين الأصناف"},
        {"Enter", "إضافة"},     {"+ / −", "الكمية"},
        {"Del", "حذف آخر صنف"}, {"F7", "تعديل الكمية"},
        {"F8", "إضافة خصم"},    {"F12", "دفع نقدي"},
        {"F11", "دفع بنكي"},    {"F10", "آجل"},
        {"Esc", "إلغاء البحث"},
    };
    return entries;
}

QWidget* keyboardHints(const QLocale& locale, QWidget* parent) {
    auto* strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("keyboardHints"));
    strip->setAttribute(Qt::WA_StyledBackground);
    keepClearOfMessages(strip);
    const ThemeColors& c = AppTheme::current().colors;
    strip->setStyleSheet(QStringLiteral("#keyboardHints { background: %1; border-top: 1px solid %2; }")
                             .arg(cssColor(c.surface), cssColor(DesktopSurfaces::current().outline)));
    auto* outer = new QHBoxLayout(strip);
    outer->setContentsMargins(16, 6, 16, 6);
    auto* holder = new QWidget(strip);
    auto* flow = new ChipFlowLayout(holder, 16, 4);
    for (const KeyHint& hint : keyboardHintEntries()) {
        auto* entry = new QWidget(holder);
        entry->setObjectName(QStringLiteral("keyHint"));
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new KeyCap(QString::fromUtf8(hint.key), entry));
        QLabel* text = styledLabel(looked(locale, hint.description), TextStyle::bodySmall, entry, c.mutedText,
                                   QStringLiteral("keyHintText"));
        // A description stays on one line; when the width runs out, the flow moves whole entries
        // down instead.
        text->setWordWrap(false);
        row->addWidget(text);
        flow->addWidget(entry);
    }
    // The holder's height depends on its width: a narrower strip wraps into more lines and must
    // grow taller.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    holder->setSizePolicy(policy);
    outer->addWidget(holder, 1);
    return strip;
}

} // namespace tamvoria::pos
