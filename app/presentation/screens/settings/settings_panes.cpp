// Which builder makes each section's pane, and the phone layout's list in
// its order: profile, business, preferences, the data and administration
// sections, cloud, about, account.
#include "presentation/screens/settings/settings_panes.h"

#include "core/theme/app_theme.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/settings/settings_section.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_panes_detail {

// The divider between the phone list's groups: a line in 32 pixels of height.
QWidget* phoneGroupDivider(QWidget* parent) {
    auto* gap = new QWidget(parent);
    gap->setFixedHeight(32);
    auto* layout = new QVBoxLayout(gap);
    layout->setContentsMargins(16, 0, 16, 0);
    // The line is a single pixel high, so centring it leaves the group gap split evenly above and
    // below. The 16 pixel side margins match those of phoneSectionHeader.
    layout->addWidget(dividerLine(gap), 0, Qt::AlignVCenter);
    return gap;
}

} // namespace settings_panes_detail

// Builds a new pane on each call and keeps no copy, so the caller owns what comes back. Every
// section needs its own case: pane starts null and is used right after the switch, which has no
// default.
QWidget* buildSettingsPane(SettingsSection section, SettingsScreen& screen) {
    QWidget* pane = nullptr;
    switch (section) {
    case SettingsSection::profile:
        pane = buildProfilePane(screen);
        break;
    case SettingsSection::business:
        pane = buildBusinessPane(screen);
        break;
    case SettingsSection::preferences:
        pane = buildPreferencesPane(screen);
        break;
    case SettingsSection::data:
        pane = buildDataSection(screen);
        break;
    case SettingsSection::auditLog:
        pane = buildAuditLogPane(screen);
        break;
    case SettingsSection::fiscalPeriods:
        pane = buildFiscalPeriodsPane(screen);
        break;
    case SettingsSection::profiles:
        pane = buildProfileManagementPane(screen);
        break;
    case SettingsSection::cloud:
        pane = buildCloudSection(screen);
        break;
    case SettingsSection::about:
        pane = buildAboutPane(screen);
        break;
    case SettingsSection::account:
        pane = buildAccountPane(screen);
        break;
    }
    // The tag is the same key that ends the names of the phone rows, as in "phoneSectionRow_" +
    // key, so both layouts identify a section alike.
    pane->setProperty("section", settingsSectionKey(section));
    return pane;
}

// Everything goes into one column, and the addPhone helpers append to that same layout, so the
// order of the calls is the order on screen. Each group is a header, then its rows, then a
// divider, except the last, which ends in a plain gap.
QWidget* buildSettingsPhoneList(SettingsScreen& screen) {
    using namespace settings_panes_detail;
    // Made without a parent, because the scroll area takes it over at the end.
    auto* content = new QWidget();
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 8, 0, 0);
    list->setSpacing(0);

    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("الملف الشخصي")), content));
    addPhoneUserRow(screen, list);
    list->addWidget(phoneGroupDivider(content));
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("معلومات النشاط")), content));
    addPhoneBusinessRows(screen, list);
    list->addWidget(phoneGroupDivider(content));
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("التفضيلات")), content));
    addPhonePreferenceRows(screen, list);
    list->addWidget(phoneGroupDivider(content));
    // The row handlers copy this pointer and use it on a later tap, so the screen must outlive the
    // list.
    SettingsScreen* s = &screen;
    // The sections with panes too wide to sit in the list open as pages of their own.
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("البيانات والإدارة")), content));
    // Icons, labels and order come from the sidebar's own entries, so a change there reaches both
    // layouts.
    for (const SettingsSidebarEntry& entry : settingsSidebarEntries()) {
        const SettingsSection section = entry.section;
        // The other sections have groups of their own in this list. A new sidebar section gets no
        // row here until it is named in this condition.
        if (section != SettingsSection::data && section != SettingsSection::auditLog &&
            section != SettingsSection::fiscalPeriods && section != SettingsSection::profiles)
            continue;
        list->addWidget(new SettingsListRow({.icon = entry.icon, .title = screen.lookedUp(entry.label)},
                                            QStringLiteral("phoneSectionRow_") + settingsSectionKey(section),
                                            content, [s, section] { s->openSectionPage(section); }));
    }
    list->addWidget(phoneGroupDivider(content));
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("تامفوريا كلاود")), content));
    // The look's colour tints the icon and the title together, which is why the title is
    // recoloured once the row exists.
    auto* cloud =
        new SettingsListRow({.icon = AppIcon::cloudDone,
                             .title = screen.lookedUp(QStringLiteral("تامفوريا كلاود")),
                             .subtitle = screen.lookedUp(QStringLiteral("نسخة احتياطية يومية تلقائية ومتابعة محلك من الجوال")),
                             .color = QColor(0x2E, 0x7D, 0x32)},
                            QStringLiteral("phoneCloudRow"), content, [s] { s->openCloudPage(); });
    // Only the icon is green; the title keeps the text colour.
    setTextColor(cloud->titleLabel(), onSurfaceColor(content));
    // Unwrapped, the label would ask for the width of the whole sentence, so this goes together
    // with the Ignored policy below.
    cloud->subtitleLabel()->setWordWrap(false);
    // One line that never holds the page wider than a phone.
    cloud->subtitleLabel()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    list->addWidget(cloud);
    list->addWidget(phoneGroupDivider(content));
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("حول التطبيق")), content));
    addPhoneAboutRows(screen, list);
    list->addWidget(phoneGroupDivider(content));
    list->addWidget(phoneSectionHeader(screen.lookedUp(QStringLiteral("الحساب")), content));
    addPhoneAccountRows(screen, list);
    // A widget rather than layout spacing, so the closing gap is numbered too and carries the
    // highest phoneRow.
    auto* end = new QWidget(content);
    end->setFixedHeight(32);
    list->addWidget(end);
    // Each row numbered in its order, for who checks the list's make-up.
    for (int i = 0; i < list->count(); ++i)
        if (QWidget* row = list->itemAt(i)->widget())
            row->setProperty("phoneRow", i + 1);
    // Takes up spare height so that a short list stays at the top. Numbers are layout positions
    // plus one: the first header is 1, and dividers count as well.
    list->addStretch(1);

    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("settingsPhoneList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the content as wide as the viewport. With the horizontal bar off, anything wider would
    // be cut with no way to scroll to it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace tamvoria
