// ScanBurst: tells a scanner's code from a person's typing by the times
// of a whole run of keys. A scanner types a code's characters a few
// milliseconds apart and ends it with Enter (or, set so, with Tab, a line
// feed or nothing at all); on a busy machine one or two of its keys reach the
// program late (the scheduler holds them, not the scanner), so no single gap
// decides. A run is judged when the key that ends it comes, or after
// kLateMs of silence:
//   1. it has at least kShortest characters when Enter ends it, and
//      kShortestUnended otherwise: a person ends a few quick keys with Tab
//      or a pause far more often than a scanner reads a code of fewer than 8;
//   2. no gap (between its keys, and from the last one to the Enter) is
//      longer than kLateMs: a longer pause ends the run, and the key after it
//      starts a new one;
//   3. every gap but a few late ones is at most kPaceMs: one late gap for a
//      run of 4 to 7 characters, two from 8 on, none below 4. A person's keys
//      are never that close, a few by chance at most.
// The times are the keys' own (the window system's) where they carry one, so
// a program that was stopped while the keys waited still sees them at the
// scanner's pace; else the time each key reached the program.
// A key a person typed just before the scanner's first one joins the run, its
// gap one of the late ones; the run's first characters each followed by a gap
// slower than kPaceMs are its lead: a person's keys, not the code's.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace tamvoria {

class ScanBurst {
  public:
    static constexpr qint64 kPaceMs = 60;
    static constexpr qint64 kLateMs = 500;
    static constexpr int kShortest = 3;
    static constexpr int kShortestUnended = 8;

    // A printable character typed at `atMs`. Answers whether it starts a new
    // run (the caller keeps what its field held before it).
    bool type(const QString& text, qint64 atMs);
    // The key that ends the run at `atMs` (Enter, or one of `shortest`
    // characters at least: see endingKey): the run's code when the run is a
    // scanner's. The run ends either way.
    std::optional<QString> enter(qint64 atMs, int shortest = kShortest);
    // What enter() would answer, the run kept.
    std::optional<QString> judge(qint64 atMs, int shortest) const;
    // The run stopped with no key to end it: its code when it is a scanner's.
    // The run ends either way.
    std::optional<QString> pause();
    // Any other key: the run ends without a code.
    void clear();

    const QString& text() const { return _text; }
    bool isEmpty() const { return _text.isEmpty(); }
    // How many of the run's first characters are its lead (see the head of the file).
    int lead() const { return _lead; }
    // The run so far may still be a scanner's: no more gaps slower than
    // kPaceMs than the longest code may have.
    bool keepsPace() const;
    // The time of `key` on this burst's clock (see the head of the file).
    qint64 timeOf(const QKeyEvent& key);

    // A modifier pressed alone (a scanner's Shift before a capital) is no key of a run.
    static bool isModifierAlone(int key);
    // The shortest run that `key` ends as a scanner's code: kShortest for
    // Enter, kShortestUnended for Tab, Shift+Tab and a line feed (Ctrl+J);
    // 0 when the key ends no code.
    static int endingKey(const QKeyEvent& key);
    // A character a run is made of: printable, no space, no chord.
    static bool isRunCharacter(const QKeyEvent& key);
    // How many gaps slower than kPaceMs a scanner's run of `characters` may have.
    static int lateGapsAllowed(int characters);

  private:
    bool fits(qint64 atMs) const;

    QString _text;
    qint64 _lastMs = -1;
    int _lateGaps = 0;
    int _lead = 0;
    QElapsedTimer _clock;
};

// The runs typed where one part of a window has the keys: what its field (if
// it types text) held before each run, to give back when ScanBurst calls the
// run a scanner's. A run that no key ends is judged after kLateMs of silence.
class ScanRun {
  public:
    using Ended = std::function<void(const QString& code)>;

    // `paused`: a scanner's run that stopped with no key to end it.
    explicit ScanRun(Ended paused = {});

    // A run's lead (see ScanBurst) is a person's: it stays in the field, and
    // the code is what follows it.
    void keepPersonsLead() { _keepsLead = true; }

    // `key` typed where `field` (null where a part that types no text has the
    // keys) is watched: the code when it is the key that ends a scanner's
    // run (the caller takes that key); else nothing. An auto-repeated key is
    // a held key, never a scanner's: the run ends.
    std::optional<QString> take(QLineEdit* field, const QKeyEvent& key);
    // A key let go where the keys are watched. The X server repeats a held
    // key as a release and a press stamped with one time, and a busy program
    // gets them without the auto-repeat flag: such a press of the one
    // character a run is made of is a held key too.
    void release(const QKeyEvent& key);
    // Whether `key` would end a scanner's run, the run kept: a shortcut's
    // override asks, so that the key stays a key for take().
    bool wouldEnd(const QKeyEvent& key);
    // The run ended by anything but its own keys (another key, a click, the
    // focus gone): judged as a pause is, its code when it is a scanner's.
    std::optional<QString> end();
    // The run's field holds again what it held before the run (before the
    // code, past a lead kept).
    void giveBack();
    // Whether the code last judged came after a person's keys kept in the field.
    bool keptPersonsKeys() const { return _kept > 0; }
    void clear();
    // The run so far may still be a scanner's (see ScanBurst::keepsPace).
    bool keepsPace() const { return _burst.keepsPace(); }

  private:
    struct Held {
        QString text;
        bool selected = false;
    };
    std::optional<QString> judged(std::optional<QString> code, int lead);
    bool repeatsHeldKey(const QKeyEvent& key) const;

    ScanBurst _burst;
    int _releasedKey = 0;
    quint64 _releasedAt = 0;
    QPointer<QLineEdit> _field;
    // What the field held before each of the run's characters.
    QList<Held> _held;
    bool _keepsLead = false;
    int _kept = 0;
    QTimer _silence;
    Ended _paused;
};

// Keeps a scanner's runs out of a window's number field (the cash received, a
// quantity, a price, a discount). It watches the keys typed where the focus
// is in `window`, in `field` or in a part that types no text of its own (a
// chip, a button); a run that ScanBurst calls a scanner's gives `field` back
// what it held before the run, its Enter goes no further, and the code goes
// to `scanned`. The window's other text fields are left to the
// application's guard (NumberFieldGuard).
class ScanGuard final : public QObject {
  public:
    using Scanned = std::function<void(const QString& code)>;

    // `watchesItself`: the guard sees the application's keys on its own;
    // else its owner hands them to takes().
    ScanGuard(QWidget* window, QLineEdit* field, Scanned scanned, bool watchesItself = true);

    // Whether a guard watches the keys of `widget` (its window's field, or a
    // part of its window that types no text).
    static bool watches(const QWidget* widget);

    // Answers whether the key ended a scanner's run (and is taken).
    bool takes(const QObject* watched, const QKeyEvent& key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void found(const QString& code);

    QPointer<QWidget> _window;
    QPointer<QLineEdit> _field;
    Scanned _scanned;
    ScanRun _run;
};

} // namespace tamvoria
