// Unit codes stored with products and their Arabic labels: the label of a
// code for the screens, and the code of a free unit text for the spreadsheet
// import ("علبة" gives "box", "PCS" gives "piece").
#pragma once

#include <QString>

namespace tamvoria {

// The Arabic label of a unit code; an unknown code comes back unchanged.
QString unitLabelAr(const QString& code);
// The product detail's label of a unit code: the word every screen gives it
// ("حبة" for a piece), and also one for a few codes the others show as stored
// ("مليلتر" for ml); any other text as stored.
QString detailUnitLabel(const QString& code);
// The unit code of a free text: a known code in any letter case, else an
// Arabic or English alias after folding alef and yeh forms, a final teh
// marbuta or heh and blanks; else the trimmed text. Blank text gives "piece".
QString normalizeUnitCode(const QString& text);

} // namespace tamvoria
