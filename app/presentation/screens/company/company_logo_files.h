// The company logo's files: each picked picture is written, at most 512 by
// 512 pixels, as "logo_" + a new UUID + the picked file's extension into the
// folder "logos" of the Documents folder. Only files of that folder with that
// name are ever deleted here, whatever path a company row holds (an imported
// row may name any file on the computer).
//
// Plain synchronous code for a pool thread.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tamvoria {

// Documents + "/logos".
QString companyLogoFolder();
// The picture at `source`, decoded, made to fit 512 x 512 and written as a
// new logo file; its path. Raises when the file is not a picture or the new
// file cannot be written.
QString storePickedLogo(const QString& source);
// Whether `path` is a logo file this screen wrote (in the logo folder, named
// "logo_..."): only those are deleted.
bool isStoredLogoFile(const QString& path);
// Deletes a stored logo file; anything else, or a missing file, is left.
// A failure is logged as "Error deleting old logo: " + the reason.
void deleteStoredLogo(const std::optional<QString>& path);
// The picture the logo box shows, or none (no path, no file, not a picture,
// too large).
std::optional<QImage> readLogoPicture(const std::optional<QString>& path);

} // namespace tamvoria
