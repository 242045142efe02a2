#include "core/utils/in_order_turns.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tamvoria::test {
namespace {

TEST(InOrderTurnsTest, AnswersAreHandedOnInTheOrderAskedAndAGivenUpTurnHoldsNothingUp) {
    InOrderTurns turns;
    QStringList applied;
    const quint64 sugar = turns.take();
    const quint64 lost = turns.take();
    const quint64 tea = turns.take();
    // The last lookup answers first (it finished before its continuation was attached).
    turns.answer(tea, [&] { applied << QStringLiteral("tea"); });
    EXPECT_TRUE(applied.isEmpty());
    turns.answer(sugar, [&] { applied << QStringLiteral("sugar"); });
    EXPECT_EQ(applied, QStringList{QStringLiteral("sugar")});
    turns.giveUp(lost);
    EXPECT_EQ(applied, (QStringList{QStringLiteral("sugar"), QStringLiteral("tea")}));

    // An answer that asks again: the new turn comes after it, and runs at once when answered.
    const quint64 first = turns.take();
    turns.answer(first, [&] {
        applied << QStringLiteral("milk");
        const quint64 again = turns.take();
        turns.answer(again, [&] { applied << QStringLiteral("milk again"); });
    });
    EXPECT_EQ(applied.mid(2), (QStringList{QStringLiteral("milk"), QStringLiteral("milk again")}));
}

} // namespace
} // namespace tamvoria::test
