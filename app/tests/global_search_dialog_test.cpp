// The global search dialog over a signed-in company: one search per pause in
// typing, the newest answer winning whatever order answers arrive in, the
// role's filter, the keys, where a result opens (after the dialog has closed),
// a failed search, one real search through the service off the UI thread, and
// the worker running only the newest of quick questions.
#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "presentation/widgets/common/screen_parts.h"
#include "provider_test_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <mutex>

namespace tamvoria::test {
namespace global_search_dialog_tests {

// An empty title falls back to the id, so a test that compares only ids need not invent titles.
// The details stay unset here; the subtitle test fills them in itself.
SearchResult hit(SearchResultType type, const QString& id, const QString& title = QString()) {
    return {type, id, title.isEmpty() ? id : title, QString()};
}

// Every kind once, in the service's order.
std::vector<SearchResult> oneOfEach() {
    // Tests count on these positions: the contact is at index 0, the product at 1, the invoice at
    // 2, the account at 3 and the transaction at 4.
    return {hit(SearchResultType::contact, QStringLiteral("c1")),
            hit(SearchResultType::product, QStringLiteral("p1")),
            hit(SearchResultType::invoice, QStringLiteral("i1")),
            hit(SearchResultType::account, QStringLiteral("a1")),
            hit(SearchResultType::transaction, QStringLiteral("t1"))};
}

// Fixture for a dialog whose search function is a stub. Each question the dialog asks is noted and
// left open until the test answers it, so a test decides both when and in what order answers
// arrive.
class GlobalSearchDialogTest : public ContainerTest {
  protected:
    // The dialog goes first because it was built on the host widget and on the container.
    // Resetting the host earlier would leave it standing on a widget that is gone.
    void TearDown() override {
        dialog.reset();
        host.reset();
        ContainerTest::TearDown();
    }

    // A dialog whose searches wait for the test to answer them.
    GlobalSearchDialog& open(std::vector<ProviderOverride> overrides = {}, bool desktop = true) {
        // The container has to exist before c() is handed to the dialog below. When a test opens a
        // second dialog it must reset the first one beforehand, since the next line replaces the
        // host the old one stands on.
        make(std::move(overrides));
        host = std::make_unique<QWidget>();
        host->resize(1200, 800);
        host->show();
        // Both callbacks write to the same list and differ only in the newTab flag. They read the
        // dialog's visibility at the moment of the call, which is how a test can tell that
        // navigation came after closing.
        GlobalSearchNavigation navigation{.useDesktopLayout = [desktop] { return desktop; },
                                          .openTab =
                                              [this](const QString& l) {
                                                  opened.push_back({l, true, dialog->isVisible()});
                                              },
                                          .push =
                                              [this](const QString& l) {
                                                  opened.push_back({l, false, dialog->isVisible()});
                                              }};
        dialog = std::make_unique<GlobalSearchDialog>(
            c(), navigation, host.get(), [this](const QString& tenant, const QString& query) {
                EXPECT_EQ(tenant, QStringLiteral("t1"));
                queries << query;
                // The promise is kept in the list and left unfinished, so the dialog goes on
                // waiting. One query and one promise are added per call, so pending[i] belongs to
                // queries[i]; a test that clears one list must clear the other.
                auto& p = pending.emplace_back(std::make_unique<QPromise<std::vector<SearchResult>>>());
                p->start();
                return p->future();
            });
        dialog->open();
        // Waits for the window to be on screen, since the tests go on at once to check the focus
        // and send keys.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    // The request is a position in pending and is not checked, so wait for that run first:
    // answer(1, ...) needs waitForRuns(2) before it. It delivers a result only; a failure is set
    // on the promise directly.
    void answer(size_t request, std::vector<SearchResult> results) {
        pending[request]->addResult(std::move(results));
        pending[request]->finish();
        pump();
    }
    QLineEdit* field() const { return dialog->findChild<QLineEdit*>(QStringLiteral("globalSearchField")); }
    // Sends one key event per character, so the text changes step by step as it does under a
    // user's hands, and is added to what the field already holds.
    void type(const QString& text) { QTest::keyClicks(field(), text); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(field(), k, m); }
    // Here n is the total since queries was last cleared, not the number of further runs. It
    // returns as soon as the count is reached and gives up after two seconds.
    void waitForRuns(int n) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return queries.size() >= n; }, 2000));
    }
    // The page of the area below the field: the result list, or the line a holder shows.
    QString areaShown() const {
        // The list page carries an object name of its own, while a holder page has none and is
        // known by the label directly inside it. Only direct children are looked at, so a label
        // deeper in a page is not taken for that line.
        QWidget* page = dialog->findChild<QStackedWidget*>()->currentWidget();
        auto* line = page->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        return line && page->objectName().isEmpty() ? line->objectName() : page->objectName();
    }
    QStringList ids() const {
        QStringList out;
        for (const auto& r : dialog->results())
            out << r.id;
        return out;
    }
    QStringList headings() const {
        QStringList out;
        for (auto* l : dialog->findChildren<QLabel*>(QStringLiteral("searchGroupHeading")))
            out << l->text();
        return out;
    }

    // One navigation as the dialog asked for it, with the dialog's visibility copied at that
    // instant, because by the time a test looks it may have changed.
    struct Opened {
        QString location;
        bool newTab;
        bool dialogVisible;
    };
    // Declared before the dialog so that, even without TearDown, the dialog would be destroyed
    // first: members go in reverse order.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<GlobalSearchDialog> dialog;
    QStringList queries;
    // Answers still owed or already given, by order of asking. Destroying an unfinished promise
    // cancels its future, so clear this only once the round's questions are answered.
    std::vector<std::unique_ptr<QPromise<std::vector<SearchResult>>>> pending;
    std::vector<Opened> opened;
};

// An invoice is the odd one out: its id travels in the query of the list's route, while the other
// four have it as the last part of the path.
TEST(GlobalSearchRoutesTest, EachKindOpensItsOwnRoute) {
    EXPECT_EQ(routeForSearchResult(hit(SearchResultType::contact, QStringLiteral("x"))),
              QStringLiteral("/contacts/x"));
    EXPECT_EQ(routeForSearchResult(hit(SearchResultType::product, QStringLiteral("x"))),
              QStringLiteral("/products/x"));
    EXPECT_EQ(routeForSearchResult(hit(SearchResultType::invoice, QStringLiteral("x"))),
              QStringLiteral("/invoices?open=x"));
    EXPECT_EQ(routeForSearchResult(hit(SearchResultType::account, QStringLiteral("x"))),
              QStringLiteral("/accounts/x"));
    EXPECT_EQ(routeForSearchResult(hit(SearchResultType::transaction, QStringLiteral("x"))),
              QStringLiteral("/transactions/x"));
}

// A hit's second line in each language: the code whole and in its own order,
// money in the screens' form with the language's currency label, the words and
// the stock's caption in the language.
TEST(GlobalSearchSubtitleTest, EachDetailReadsAsItIsInTheLanguage) {
    // One detail of each of three kinds, so that joining and isolating show together. The amount
    // 1330.25 must come out grouped as 1,330.25 with its currency label inside the same isolate,
    // while the caption before 83 stays outside it.
    SearchResult product = hit(SearchResultType::product, QStringLiteral("p1"));
    product.details = {{SearchDetail::Kind::text, QStringLiteral("117-B2026")},
                       {SearchDetail::Kind::money, QStringLiteral("SDG"), 1330.25},
                       {SearchDetail::Kind::available, QString(), 83}};
    SearchResult contact = hit(SearchResultType::contact, QStringLiteral("c1"));
    // The word is stored in Arabic whatever the reader's language, so the English case checks that
    // it is translated. It is not isolated, unlike the phone number after it.
    contact.details = {{SearchDetail::Kind::word, QStringLiteral(u"عميل ومورد")},
                       {SearchDetail::Kind::text, QStringLiteral("+249 912")}};
    const QLocale ar(QLocale::Arabic, QLocale::Sudan);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The result is held by reference, which works because product and contact are locals that
    // outlive the array.
    struct Case {
        const SearchResult& result;
        QLocale locale;
        QString expected;
    } cases[] = {
        {product, ar,
         ltrIsolated(QStringLiteral("117-B2026")) + QStringLiteral(" · ") +
             ltrIsolated(QStringLiteral(u"1,330.25 ج.س")) + QStringLiteral(u" · المتاح: ") +
             ltrIsolated(QStringLiteral("83"))},
        {product, en,
         ltrIsolated(QStringLiteral("117-B2026")) + QStringLiteral(" · ") +
             ltrIsolated(QStringLiteral("1,330.25 SDG")) + QStringLiteral(" · Available: ") +
             ltrIsolated(QStringLiteral("83"))},
        {contact, en, QStringLiteral("Customer and Supplier · ") + ltrIsolated(QStringLiteral("+249 912"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchResultSubtitle(c.locale, c.result), c.expected) << c.locale.name().toStdString();
    // Without details (an older answer) the service's line shows as it came.
    SearchResult plain = hit(SearchResultType::account, QStringLiteral("a1"));
    plain.subtitle = QStringLiteral("1100");
    EXPECT_EQ(searchResultSubtitle(en, plain), QStringLiteral("1100"));
}

TEST_F(GlobalSearchDialogTest, TwoQuickLettersRunOneSearchAfterThePause) {
    open();
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchHelpLabel"));
    type(QStringLiteral("ab"));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    // Checked before the event loop runs again: typing alone must not start a search.
    EXPECT_TRUE(queries.isEmpty());
    waitForRuns(1);
    // Not before the pause (a timer may fire up to a twentieth of it early), however late after it.
    EXPECT_GE(sinceLastKey.elapsed(), GlobalSearchDialog::kDebounceMs * 19 / 20);
    QTest::qWait(GlobalSearchDialog::kDebounceMs + 50); // another pause, when a second search would run
    EXPECT_EQ(queries, QStringList{QStringLiteral("ab")});
    // The question has been asked but not answered. The area has already moved from the help line
    // to the list page, though the list is still empty.
    EXPECT_TRUE(dialog->isLoading());
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchResults"));

    answer(0, oneOfEach());
    EXPECT_FALSE(dialog->isLoading());
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("i1"),
                                  QStringLiteral("a1"), QStringLiteral("t1")}));
    // No language is overridden here, so the headings are the Arabic ones, one per kind and in the
    // order of the answer.
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("العملاء والموردون"), QStringLiteral("الأصناف"),
                                       QStringLiteral("الفواتير"), QStringLiteral("الحسابات"),
                                       QStringLiteral("القيود")}));
}

TEST_F(GlobalSearchDialogTest, ALateAnswerToAnOlderQuestionIsDropped) {
    open();
    type(QStringLiteral("a"));
    waitForRuns(1);
    type(QStringLiteral("b"));
    waitForRuns(2);
    // The second letter is added to the first, so the second question is "ab". Waiting for a run
    // between the letters is what makes these two searches instead of one.
    EXPECT_EQ(queries, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));

    // The older answer first: dropped, and loading stays on for the newest.
    answer(0, {hit(SearchResultType::contact, QStringLiteral("old"))});
    EXPECT_TRUE(dialog->results().empty());
    EXPECT_TRUE(dialog->isLoading());
    answer(1, {hit(SearchResultType::product, QStringLiteral("new1")),
               hit(SearchResultType::product, QStringLiteral("new2"))});
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("new1"), QStringLiteral("new2")}));
    EXPECT_FALSE(dialog->isLoading());

    // And the newer answer first: the older one arriving later changes nothing.
    key(Qt::Key_Backspace);
    // The field is back to "a", which is asked again as the third question. The letter typed next
    // makes "ac" the fourth, so pending[2] is now the older and pending[3] the newer.
    waitForRuns(3);
    type(QStringLiteral("c"));
    waitForRuns(4);
    answer(3, {hit(SearchResultType::invoice, QStringLiteral("newest"))});
    answer(2, {hit(SearchResultType::invoice, QStringLiteral("stale"))});
    EXPECT_EQ(ids(), QStringList{QStringLiteral("newest")});
    EXPECT_FALSE(dialog->isLoading());
}

TEST_F(GlobalSearchDialogTest, ACashierAndAViewerNeverSeeAccountsOrEntries) {
    // The accountant is the control: the same answer shows all five kinds, so the two missing for
    // the others are due to the role.
    for (AppRole role : {AppRole::cashier, AppRole::viewer, AppRole::accountant}) {
        // Cleared so that waitForRuns(1) and answer(0) mean this round's first question and not
        // one left from the round before.
        queries.clear();
        pending.clear();
        open({activeRoleProvider.overrideWithValue(role)});
        type(QStringLiteral("x"));
        waitForRuns(1);
        // The stub returns all five kinds whatever the role, so it is the dialog that must leave
        // out the account and the transaction.
        answer(0, oneOfEach());
        const QStringList expected =
            role == AppRole::accountant
                ? QStringList{QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("i1"),
                              QStringLiteral("a1"), QStringLiteral("t1")}
                : QStringList{QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("i1")};
        EXPECT_EQ(ids(), expected) << int(role);
        // The dialog was built from the container, so it must be gone before the container is. The
        // next open() then builds both anew with another role.
        dialog.reset();
        container.reset();
    }
}

TEST_F(GlobalSearchDialogTest, ArrowsWrapAndEnterOpensAfterTheDialogHasClosed) {
    open();
    type(QStringLiteral("x"));
    waitForRuns(1);
    answer(0, oneOfEach());
    // The first result is selected as soon as an answer arrives, without a key. Up from 0 wraps to
    // 4, the last of five; Down from 4 wraps back to 0, and two more reach 2, the invoice.
    EXPECT_EQ(dialog->selectedIndex(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(dialog->selectedIndex(), 4);
    key(Qt::Key_Down);
    EXPECT_EQ(dialog->selectedIndex(), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(dialog->selectedIndex(), 2);
    key(Qt::Key_Enter);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].location, QStringLiteral("/invoices?open=i1"));
    EXPECT_FALSE(opened[0].newTab);
    // This is the order under test: the dialog was already hidden when the callback ran, so the
    // opened screen does not appear beneath it.
    EXPECT_FALSE(opened[0].dialogVisible);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(GlobalSearchDialogTest, CtrlEnterOpensANewTabOnTheDesktopOnlyAndAClickOpensInPlace) {
    for (bool desktop : {true, false}) {
        opened.clear();
        queries.clear();
        pending.clear();
        open({}, desktop);
        type(QStringLiteral("x"));
        waitForRuns(1);
        answer(0, oneOfEach());
        // One step down from the first result selects index 1, the product, so the route also
        // shows that the selected row was opened and not the first.
        key(Qt::Key_Down);
        key(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].location, QStringLiteral("/products/p1"));
        // With desktop true the openTab callback is expected, with false the push one: the same
        // keys then open in place.
        EXPECT_EQ(opened[0].newTab, desktop);
        dialog.reset();
        container.reset();
    }
    opened.clear();
    queries.clear();
    pending.clear();
    open();
    type(QStringLiteral("x"));
    waitForRuns(1);
    answer(0, oneOfEach());
    auto rows = dialog->findChildren<QWidget*>(QStringLiteral("searchResultRow"));
    // Stops the test here if the count is wrong, since rows[3] below would otherwise read past the
    // end.
    ASSERT_EQ(rows.size(), 5);
    QTest::mouseClick(rows[3], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].location, QStringLiteral("/accounts/a1"));
    // This dialog is on the desktop layout, the default of open(), so a plain click stays in place
    // even where tabs exist.
    EXPECT_FALSE(opened[0].newTab);
}

TEST_F(GlobalSearchDialogTest, WithoutResultsKeysDoNothingAndSpacesShowTheHelpLine) {
    open();
    type(QStringLiteral("zz"));
    waitForRuns(1);
    answer(0, {});
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchEmptyLabel"));
    // Nothing is selected in an empty list, so the keys must neither navigate nor close the
    // dialog.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialog->isVisible());

    // Spaces only: the help line, even with an older list still in the state.
    field()->clear();
    type(QStringLiteral("a")); // within the pause after the clear: one search
    waitForRuns(2);
    answer(1, oneOfEach());
    field()->setText(QStringLiteral("   "));
    // Read straight after the text is set, without waiting for the pause: the help line follows
    // from the text being blank, not from a search. The five old results stay in the dialog's
    // state, merely out of sight.
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchHelpLabel"));
    EXPECT_EQ(dialog->results().size(), 5u);
}

TEST_F(GlobalSearchDialogTest, WithoutACompanyNothingIsSearchedAndNoResultsShows) {
    // The company id is present as a provider but holds no value, as when no company is chosen.
    open({userTenantIdProvider.overrideWithValue(std::optional<QString>())});
    type(QStringLiteral("abc"));
    QTest::qWait(GlobalSearchDialog::kDebounceMs + 100); // past the pause; the area shows as the text changes
    EXPECT_TRUE(queries.isEmpty());
    EXPECT_FALSE(dialog->isLoading());
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchEmptyLabel"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("globalSearchEmptyLabel"))->text(),
              QStringLiteral("لا توجد نتائج"));
}

TEST_F(GlobalSearchDialogTest, AFailedSearchStopsLoadingAndSaysSo) {
    open();
    type(QStringLiteral("x"));
    waitForRuns(1);
    // A plain standard exception, not one of the application's own types, so the dialog has to
    // cope with whatever a search raises. The promise must still be finished afterwards for the
    // future to end.
    pending[0]->setException(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    pending[0]->finish();
    pump();
    EXPECT_FALSE(dialog->isLoading());
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchErrorLabel"));
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("globalSearchErrorLabel"))->text().isEmpty());
    // The next search clears it.
    type(QStringLiteral("y"));
    // The field now holds "xy", the second question since the dialog opened, so its answer is
    // number 1.
    waitForRuns(2);
    answer(1, oneOfEach());
    EXPECT_EQ(areaShown(), QStringLiteral("globalSearchResults"));
}

// The real service over the company file, run on the handle's worker.
class GlobalSearchServiceDialogTest : public ContainerTest {};

TEST_F(GlobalSearchServiceDialogTest, FindsAContactThroughTheService) {
    auto& db = c().read(databaseProvider);
    const QDateTime now = clock.now();
    // The row is written through the database's own queue and waited for, so the contact is there
    // before the first search asks.
    db.run([&db, now] {
          db.execute(
              QStringLiteral("INSERT INTO contacts (id, tenant_id, name, name_ar, contact_type, created_at, "
                             "updated_at) VALUES ('c-9', 't1', 'Ibrahim', 'إبراهيم', 'customer', ?, ?)"),
              {now, now});
      }).waitForFinished();
    QWidget host;
    host.show();
    int pushed = 0;
    // No search function is passed here, unlike in the other fixture. openTab is left empty, so
    // the plain Return below has to go through push.
    auto* dialog = showGlobalSearch(&host, c(),
                                    {.useDesktopLayout = [] { return true; },
                                     .openTab = {},
                                     .push =
                                         [&](const QString& l) {
                                             EXPECT_EQ(l, QStringLiteral("/contacts/c-9"));
                                             ++pushed;
                                         }});
    // The dialog deletes itself after closing, so the raw pointer must not be used past the Return
    // key. This one turns null by itself.
    QPointer<GlobalSearchDialog> alive(dialog);
    // Typed as a keyboard layout would insert it, one change per letter.
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("globalSearchField"));
    // The letters are typed without the hamza that the stored name has, so the contact is found
    // only if the search treats both spellings alike.
    for (QChar ch : QStringLiteral("ابراهيم"))
        field->insert(ch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->results().empty(); }, 3000));
    EXPECT_EQ(dialog->results()[0].title, QStringLiteral("إبراهيم"));
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("globalSearchField")), Qt::Key_Return);
    EXPECT_EQ(pushed, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000)); // deleted once closed
}

// Ten quick questions while the first still runs: the running one is told to
// stop, the eight overtaken before they started never run, the newest runs.
TEST_F(GlobalSearchServiceDialogTest, OfTenQuickQuestionsOnlyTheNewestRunsAndTheRunningOneStops) {
    auto db = holdValue(c(), databaseProvider);
    // The stub search runs on the worker while the test runs here, so additions to the list are
    // made under this lock. The flags are atomic for the same reason.
    std::mutex guard;
    QStringList ran;
    std::atomic<bool> firstRunning{false};
    std::atomic<bool> firstStopped{false};
    const GlobalSearchRunner runner =
        newestSearchRunner(db, [&](const QString&, const QString& query, const std::function<bool()>& stale) {
            {
                std::lock_guard lock(guard);
                ran << query;
            }
            // Only the one-letter question lingers. It checks for staleness every millisecond, at
            // most 5000 times, so that a missing signal fails the test instead of hanging it.
            if (query.size() == 1) {
                firstRunning = true;
                for (int i = 0; i < 5000 && !stale(); ++i)
                    QThread::msleep(1);
                // Asked once more after the loop: it is false if the loop ran out without being
                // told, and the expectation below then reports it.
                firstStopped = stale();
            }
            return std::vector<SearchResult>{hit(SearchResultType::contact, query)};
        });
    const QString word = QStringLiteral("abcdefghij");
    std::vector<QFuture<std::vector<SearchResult>>> answers{runner(QStringLiteral("t1"), word.left(1))};
    // The first search must really be running before others are asked. Otherwise it could be
    // overtaken in the queue like the rest and never run at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstRunning.load(); }, 5000));
    // Asks the prefixes of two to ten letters, nine more questions. Those of two to nine letters
    // are the ones overtaken.
    for (int n = 2; n <= 10; ++n)
        answers.push_back(runner(QStringLiteral("t1"), word.left(n)));
    // Overtaken questions must finish too, or this wait would never end.
    for (auto& answer : answers)
        answer.waitForFinished();
    EXPECT_TRUE(firstStopped) << "the running search was not told of the newer one";
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), word}));
    // Covers indexes 1 to 8. The first answer is left out because the stopped search still
    // returned a hit, and the last because it is the one that counts.
    for (size_t i = 1; i + 1 < answers.size(); ++i)
        EXPECT_TRUE(answers[i].result().empty()) << i;
    ASSERT_EQ(answers.back().result().size(), 1u);
    EXPECT_EQ(answers.back().result()[0].id, word);
}

} // namespace global_search_dialog_tests
} // namespace tamvoria::test
