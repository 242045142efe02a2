// Pagination: a document body (a vertical list of blocks) laid onto as many
// pages as it needs. Blocks move whole to the next page when they do not fit;
// tables split between rows, flowing text (pdf_flowing_text.h) between lines.
// A header and a footer may repeat on every page; they are built after a
// first pass, once the page count is known, so they can read "page n of N".
// A tail (the closing footer of one-column documents) sits at the bottom of
// the last page.
#pragma once

#include "core/services/pdf_service/pdf_layout.h"
#include "core/services/pdf_service/pdf_theme.h"

#include <functional>

namespace tamvoria::pdf {

struct FlowSpec {
    PdfPageSetup setup;
    std::vector<BlockPtr> body;
    double spacing = 0.0; // between body blocks; dropped at the top of a page
    // Repeated on every page, built with the page's number (from 1) and the count.
    std::function<BlockPtr(int pageNumber, int pageCount)> header;
    std::function<BlockPtr(int pageNumber, int pageCount)> footer;
    double footerGap = 0.0; // kept free between the body and the footer
    // After a flexible gap, at the bottom of the last page.
    BlockPtr tail;
};

std::vector<PdfPage> layoutFlow(const FlowSpec& spec);

// The height of `blocks` stacked with `spacing` between them at `width`.
double stackedHeight(const std::vector<BlockPtr>& blocks, double spacing, double width);

} // namespace tamvoria::pdf
