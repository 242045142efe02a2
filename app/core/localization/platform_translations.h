// The platform's own texts (file dialogs, a text field's context menu, the
// standard dialog buttons) come from Qt's translations, not from AppText: one
// translator is kept for the process and swapped when the language changes.
#pragma once

class QLocale;

namespace tamvoria {

// Installs Qt's translations for the locale's language (removing the previous
// ones); English needs none. Returns false when the language's catalogue is
// not installed, so the platform's texts stay English.
bool applyPlatformTranslations(const QLocale& locale);

} // namespace tamvoria
