// The two fonts every PDF document embeds (Cairo regular and bold), read from
// the application's resources once per process and never looked up from the
// system, so no document can fall back to a face without Arabic letters.
#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace tamvoria {

class PdfFonts {
  public:
    static const QString kRegularAsset; // ":/assets/fonts/Cairo/Cairo-Regular.ttf"
    static const QString kBoldAsset;

    // Fills both font slots on the first call; later calls return at once.
    // Thread-safe. When the fonts cannot be loaded every call throws an
    // AppException with the Arabic text shown to the user; the failure is
    // logged once and not retried.
    static void ensureLoaded();

    // The regular or bold face at `size` points, for a 72-dpi device; no font
    // merging, so a missing glyph is never taken from another face.
    static QFont font(double size, bool bold);

    // How many times the font assets have been read in this process.
    static int assetReads();

    struct Families {
        QString regular;
        QString bold;
    };
    // Reads both files and registers them with the application's font
    // database; none with `error` set when a file is missing or not a font.
    static std::optional<Families> registerFiles(const QString& regularPath, const QString& boldPath,
                                                 QString* error);
};

} // namespace tamvoria
