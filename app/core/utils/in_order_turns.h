// Answers that come back in another order than they were asked for, handed on
// in the order asked: each question takes a turn, and an answer waits until
// every earlier turn has been answered or given up. A scanner's burst of codes
// looked up on the database must reach the cart in the order scanned, while a
// lookup that finished before its continuation was attached runs at once.
#pragma once

#include <QtGlobal>

#include <functional>
#include <map>

namespace tamvoria {

class InOrderTurns {
  public:
    quint64 take() { return ++_issued; }
    // `apply` runs once every earlier turn is done; it may take new turns.
    void answer(quint64 turn, std::function<void()> apply) {
        if (turn <= _done)
            return; // answered already (its answer failed on the way)
        _waiting.emplace(turn, std::move(apply));
        flush();
    }
    // A turn that brings nothing must not hold up the ones after it.
    void giveUp(quint64 turn) { answer(turn, {}); }

  private:
    void flush() {
        for (auto next = _waiting.find(_done + 1); next != _waiting.end(); next = _waiting.find(_done + 1)) {
            std::function<void()> apply = std::move(next->second);
            _waiting.erase(next);
            ++_done;
            if (apply)
                apply();
        }
    }

    quint64 _issued = 0;
    quint64 _done = 0;
    std::map<quint64, std::function<void()>> _waiting;
};

} // namespace tamvoria
