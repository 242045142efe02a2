// How far a document being made has got, and calling it off. The screen holds
// a PdfJob and polls it; the worker thread that makes the document reports
// through the free functions below, which find the job of their own thread
// (set by PdfService::inBackground), so the layouts and the painter need no
// extra parameter and run unchanged when nobody follows them.
#pragma once

#include "database/database_errors.h"

#include <atomic>
#include <cstddef>

namespace tamvoria {

class PdfJob {
  public:
    static constexpr int kScale = 1000;

    // Thousandths done, never going back.
    int done() const { return _done.load(std::memory_order_relaxed); }
    void cancel() { _cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return _cancelled.load(std::memory_order_relaxed); }

    void report(int thousandths);

  private:
    std::atomic<int> _done{0};
    std::atomic<bool> _cancelled{false};
};

// Raised on the worker thread at the first step after the job was called off.
class PdfCancelledError : public AppException {
  public:
    PdfCancelledError() : AppException(QStringLiteral("The document was cancelled")) {}
};

namespace pdf_progress {

// Makes `job` the one this thread reports to while the scope lasts.
class JobScope {
  public:
    explicit JobScope(PdfJob* job);
    ~JobScope();
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

  private:
    PdfJob* _previous;
};

// Narrows what the steps inside report to the share [from, to] of the range
// around it: the layout and the painting of a document, one payslip of many.
class Part {
  public:
    Part(double from, double to);
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

  private:
    double _base;
    double _span;
};

// `done` of `total` units of the current part; throws PdfCancelledError once
// the job was called off. Costs an atomic read without a job.
void step(size_t done, size_t total);

} // namespace pdf_progress

} // namespace tamvoria
