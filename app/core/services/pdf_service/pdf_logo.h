// The company logo of the invoice, read from the path stored on the company
// row. Only a regular file of a known picture type under a size cap is read;
// anything else leaves the invoice without a logo.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tamvoria {

struct PdfLogoLimits {
    qint64 maxFileBytes = 5 * 1024 * 1024;
    int maxSide = 4096;     // pixels, checked before decoding
    int embeddedSide = 280; // pixels kept: 70 points at 288 dpi
};

// None without a path or without a file there (silently); none with a warning
// logged for a file that is too large, of another type or does not decode.
std::optional<QImage> loadPdfLogo(const std::optional<QString>& path, const PdfLogoLimits& limits = {});

} // namespace tamvoria
