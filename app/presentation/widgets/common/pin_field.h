// The masked field a PIN is typed into, wherever one is asked for (the setup
// wizard, the application lock, the profile picker): it takes the digits 0
// to 9 only, up to its length, from the keyboard, a paste or an input method
// alike; letters and Arabic-Indic digits are refused as they are typed.
#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace tamvoria {

QLineEdit* pinField(int maxLength, const QString& objectName, QWidget* parent);

} // namespace tamvoria
