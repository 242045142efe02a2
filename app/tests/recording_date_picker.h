// A date picker for tests: records what each call asked and answers from a
// queue (none, as a cancel, when the queue is empty). With `hold` set the
// answers wait until the test gives them (answerDate / answerRange), to see a
// screen while its picker is open or after it has gone. An answer outside the
// days the request offers fails the test: the real calendar cannot give it.
#pragma once

#include "core/platform/date_picker.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace tamvoria::test {

class RecordingDatePicker final : public DatePicker {
  public:
    std::deque<std::optional<QDate>> dateAnswers;
    std::deque<std::optional<DateRange>> rangeAnswers;
    std::vector<DatePickRequest> dateRequests;
    std::vector<DateRangePickRequest> rangeRequests;
    bool hold = false;

    QFuture<std::optional<QDate>> pickDate(const DatePickRequest& request) override {
        dateRequests.push_back(request);
        auto promise = std::make_shared<QPromise<std::optional<QDate>>>();
        promise->start();
        _heldDates.push_back(promise);
        if (!hold)
            answerDate(next(dateAnswers));
        return promise->future();
    }
    QFuture<std::optional<DateRange>> pickDateRange(const DateRangePickRequest& request) override {
        rangeRequests.push_back(request);
        auto promise = std::make_shared<QPromise<std::optional<DateRange>>>();
        promise->start();
        _heldRanges.push_back(promise);
        if (!hold)
            answerRange(next(rangeAnswers));
        return promise->future();
    }

    // Answers the oldest open call.
    void answerDate(const std::optional<QDate>& date) {
        ASSERT_FALSE(_heldDates.empty()) << "no date picker is open";
        const DatePickRequest& r = dateRequests[dateRequests.size() - _heldDates.size()];
        if (date)
            expectOffered(*date, r.first, r.last);
        finish(_heldDates, date);
    }
    void answerRange(const std::optional<DateRange>& range) {
        ASSERT_FALSE(_heldRanges.empty()) << "no range picker is open";
        const DateRangePickRequest& r = rangeRequests[rangeRequests.size() - _heldRanges.size()];
        if (range) {
            expectOffered(range->start, r.first, r.last);
            expectOffered(range->end, r.first, r.last);
            EXPECT_LE(range->start, range->end) << "a period that ends before it starts";
        }
        finish(_heldRanges, range);
    }
    bool isOpen() const { return !_heldDates.empty() || !_heldRanges.empty(); }

  private:
    template <class T> static std::optional<T> next(std::deque<std::optional<T>>& queue) {
        if (queue.empty())
            return std::nullopt;
        auto a = queue.front();
        queue.pop_front();
        return a;
    }
    template <class T>
    static void finish(std::deque<std::shared_ptr<QPromise<std::optional<T>>>>& held,
                       const std::optional<T>& v) {
        auto promise = held.front();
        held.pop_front();
        promise->addResult(v);
        promise->finish();
    }
    static void expectOffered(const QDate& day, const std::optional<QDate>& first,
                              const std::optional<QDate>& last) {
        if (first)
            EXPECT_GE(day, *first) << "the calendar offers no day before "
                                   << first->toString(Qt::ISODate).toStdString();
        if (last && (!first || *last >= *first))
            EXPECT_LE(day, *last) << "the calendar offers no day after "
                                  << last->toString(Qt::ISODate).toStdString();
    }

    std::deque<std::shared_ptr<QPromise<std::optional<QDate>>>> _heldDates;
    std::deque<std::shared_ptr<QPromise<std::optional<DateRange>>>> _heldRanges;
};

} // namespace tamvoria::test
