// The data and cloud sections until they are built: a pane that says so,
// in the screen's language.
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_pending_detail {

// Builds the placeholder pane that both sections share: a titled column holding one card with a
// muted notice, handed to settingsPaneScroll under the caller's object name. The two builders
// below it pass only their title and object name, so a change here shows in both panes. Title and
// notice are resolved once, while the pane is built.
QWidget* comingLater(SettingsScreen& screen, const QString& title, const QString& objectName) {
    const auto [content, column] = paneColumn(title);
    QFrame* card = settingsCard(content);
    cardLayout(card)->addWidget(styledLabel(
        screen.localised(QStringLiteral("يُبنى هذا القسم في مرحلة قادمة من التطبيق."),
                         QStringLiteral("This section comes in a later stage of the application.")),
        TextStyle::bodyLarge, card, mutedTextColor(card), QStringLiteral("sectionPendingNotice")));
    column->addWidget(card);
    return settingsPaneScroll(content, objectName);
}

} // namespace settings_pending_detail

QWidget* buildDataSection(SettingsScreen& screen) {
    return settings_pending_detail::comingLater(
        screen, screen.lookedUp(QStringLiteral("البيانات والنسخ الاحتياطي")), QStringLiteral("dataSection"));
}

QWidget* buildCloudSection(SettingsScreen& screen) {
    // This title skips lookedUp, unlike the data section's, so it reads the same in either
    // language.
    return settings_pending_detail::comingLater(screen, QStringLiteral("تامفوريا كلاود"),
                                                QStringLiteral("cloudSection"));
}

} // namespace tamvoria
