// Global search over rows written with the table layer: Arabic names found
// without their diacritics and with other alef forms, words across fields,
// six hits per kind in display order followed by the other kinds, the
// subtitles of each kind, and what is never found (deleted rows, other companies).
#include "ledger_fixture.h"
#include "services/global_search.h"
#include "tables/contacts.h"
#include "tables/invoices.h"
#include "tables/product_barcodes.h"
#include "tables/products.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Every test writes rows through the table layer and asks one service on the same database handle,
// so a search sees what was just inserted. The helpers contact and product only build a row, so
// that a test can change fields before it inserts it; invoice inserts at once. Rows belong to
// company t1, which is also the company searched, unless a test names another.
class GlobalSearchTest : public DbTest {
  protected:
    void SetUp() override {
        // The base has to run first: the service is bound to the database it sets up.
        DbTest::SetUp();
        search = std::make_unique<GlobalSearchService>(*db);
    }
    // An empty nameAr means the contact has no Arabic name, so the title falls back to name.
    Contact contact(const QString& id, const QString& name, std::optional<QString> nameAr = {},
                    const QString& type = QStringLiteral("customer"),
                    const QString& tenant = QStringLiteral("t1")) {
        Contact c;
        c.id = id;
        c.tenantId = tenant;
        c.name = name;
        c.nameAr = std::move(nameAr);
        c.contactType = type;
        c.createdAt = c.updatedAt = at(2025, 1, 1);
        return c;
    }
    void add(const Contact& c) { db->contacts().insert(c); }
    // Price, stock, code and barcodes stay at the row's defaults until a test sets them; a price
    // left alone shows as 0.00.
    Product product(const QString& id, const QString& name) {
        Product p;
        p.id = id;
        p.tenantId = QStringLiteral("t1");
        p.productType = QStringLiteral("product");
        p.name = name;
        p.createdAt = p.updatedAt = at(2025, 1, 1);
        return p;
    }
    // The one date fills the invoice date and both timestamps, so these tests do not tell which of
    // the three the order follows. A nullopt contactId leaves the invoice without a contact.
    void invoice(const QString& id, const QString& number, std::optional<QString> contactId, double total,
                 const QDateTime& date, std::optional<QString> notes = {}) {
        Invoice i;
        i.id = id;
        i.tenantId = QStringLiteral("t1");
        i.contactId = std::move(contactId);
        i.invoiceNumber = number;
        i.invoiceType = QStringLiteral("sales");
        i.invoiceDate = date;
        i.totalAmount = total;
        i.notes = std::move(notes);
        i.createdAt = i.updatedAt = date;
        db->invoices().insert(i);
    }
    // Keeps the order of the hits, so comparing with a list checks the display order too, not just
    // which rows were found.
    QStringList titles(const QString& query) {
        QStringList out;
        for (const auto& r : search->search(QStringLiteral("t1"), query))
            out << r.title;
        return out;
    }

    std::unique_ptr<GlobalSearchService> search;
};

TEST_F(GlobalSearchTest, ArabicNamesAreFoundWithoutDiacriticsAndWithOtherAlefForms) {
    // Stored with vowel marks and a hamza on the alef, while the query below has neither; the
    // title must still come back exactly as stored.
    add(contact(QStringLiteral("c1"), QStringLiteral("Ahmed Ali"), QStringLiteral("أَحْمَد عَلِيّ")));
    add(contact(QStringLiteral("c2"), QStringLiteral("Ibrahim"), QStringLiteral("إبراهيم")));
    // Two foldings in one word: the alef with madda is typed as a plain alef, and the final teh
    // marbuta as a heh.
    add(contact(QStringLiteral("c3"), QStringLiteral("Amna"), QStringLiteral("آمنة")));
    EXPECT_EQ(titles(QStringLiteral("احمد")), (QStringList{QStringLiteral("أَحْمَد عَلِيّ")}));
    EXPECT_EQ(titles(QStringLiteral("ابراهيم")), (QStringList{QStringLiteral("إبراهيم")}));
    EXPECT_EQ(titles(QStringLiteral("امنه")), (QStringList{QStringLiteral("آمنة")}))
        << "alef madda and teh marbuta";
    // The Latin name matches, whatever its case, yet the hit is titled with the Arabic name.
    EXPECT_EQ(titles(QStringLiteral("AHMED")), (QStringList{QStringLiteral("أَحْمَد عَلِيّ")}));
    // A query of blanks finds nothing, rather than matching all three contacts.
    EXPECT_TRUE(search->search(QStringLiteral("t1"), QStringLiteral("   ")).empty());
    EXPECT_TRUE(search->search(QStringLiteral("t1"), QStringLiteral("محمود")).empty());
}

TEST_F(GlobalSearchTest, ContactsMatchEveryWordAndShowTheirKindAndNumber) {
    Contact ahmed = contact(QStringLiteral("c1"), QStringLiteral("Ahmed"), std::nullopt);
    // With both numbers filled in, the subtitle shows the mobile; the vendor below has only a
    // phone, so that one is shown.
    ahmed.mobile = QStringLiteral("0912345678");
    ahmed.phone = QStringLiteral("0183000000");
    add(ahmed);
    Contact vendor = contact(QStringLiteral("c2"), QStringLiteral("Ahmed Trading"), std::nullopt,
                             QStringLiteral("vendor"));
    vendor.phone = QStringLiteral("0155");
    add(vendor);
    add(contact(QStringLiteral("c3"), QStringLiteral("Ahmed Both"), std::nullopt, QStringLiteral("both")));
    // An insurer is labelled as a customer in the subtitle.
    add(contact(QStringLiteral("c4"), QStringLiteral("Ahmed Insurance"), std::nullopt,
                QStringLiteral("insurer")));
    // This contact and the one of company t2 match the query by name, so the count of four shows
    // that both are held back.
    Contact deleted = contact(QStringLiteral("c5"), QStringLiteral("Ahmed Gone"));
    deleted.deletedAt = at(2025, 2, 1);
    add(deleted);
    add(contact(QStringLiteral("c6"), QStringLiteral("Ahmed Elsewhere"), std::nullopt,
                QStringLiteral("customer"), QStringLiteral("t2")));

    const auto hits = search->search(QStringLiteral("t1"), QStringLiteral("ahmed"));
    // Has to stop the test on a wrong count: the loop indexes expected by the number of hits and
    // would read past its four rows.
    ASSERT_EQ(hits.size(), 4u);
    // Ordered by name, which is not the order written: Ahmed Trading was inserted second and comes
    // last.
    const struct {
        const char* title;
        const char16_t* subtitle;
    } expected[] = {{"Ahmed", u"عميل · 0912345678"},
                    {"Ahmed Both", u"عميل ومورد"},
                    {"Ahmed Insurance", u"عميل"},
                    {"Ahmed Trading", u"مورد · 0155"}};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].type, SearchResultType::contact);
        EXPECT_EQ(hits[i].title, QString::fromLatin1(expected[i].title));
        EXPECT_EQ(hits[i].subtitle, QString::fromUtf16(expected[i].subtitle));
    }
    EXPECT_EQ(titles(QStringLiteral("ahmed 0912")), (QStringList{QStringLiteral("Ahmed")}))
        << "words in two fields";
    // The name still matches, but 0999 is in neither number: one word without a match drops the
    // row.
    EXPECT_TRUE(titles(QStringLiteral("ahmed 0999")).isEmpty());
    EXPECT_EQ(toString(SearchResultType::contact), QStringLiteral("SearchResultType.contact"));
}

TEST_F(GlobalSearchTest, SixHitsPerKindInOrderThenTheOtherKinds) {
    // Written from 10 down to 1, so the order written cannot pass for the display order. The
    // numbers are padded to two digits because names sort as text: unpadded, "Customer 10" would
    // come before "Customer 2".
    for (int i = 10; i >= 1; --i)
        add(contact(QStringLiteral("c%1").arg(i), QStringLiteral("Customer %1").arg(i, 2, 10, QChar(u'0'))));
    Product p = product(QStringLiteral("p1"), QStringLiteral("Customer gift"));
    db->products().insert(p);
    LedgerFixture chart(*db);
    chart.account(QStringLiteral("1200"), QStringLiteral("asset"), QStringLiteral("Customer receivables"));
    const auto hits = search->search(QStringLiteral("t1"), QStringLiteral("customer"));
    // Twelve rows match: ten contacts cut to six, then one product and one account. The limit
    // holds per kind, so many contacts do not crowd out the others.
    ASSERT_EQ(hits.size(), 8u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hits[size_t(i)].title, QStringLiteral("Customer %1").arg(i + 1, 2, 10, QChar(u'0')));
    EXPECT_EQ(hits[6].type, SearchResultType::product);
    EXPECT_EQ(hits[7].type, SearchResultType::account);
    EXPECT_EQ(hits[7].subtitle, QStringLiteral("1200"));
}

TEST_F(GlobalSearchTest, ProductsByExtraBarcodeWithPriceAndStock) {
    Product tracked = product(QStringLiteral("p1"), QStringLiteral("Panadol"));
    tracked.nameAr = QStringLiteral("بنادول");
    tracked.code = QStringLiteral("P-001");
    tracked.unitPrice = 12.5;
    tracked.stockQuantity = 12;
    db->products().insert(tracked);
    Product loose = product(QStringLiteral("p2"), QStringLiteral("Rice"));
    // A fractional stock shows two decimals (2.50), a whole one none (12).
    loose.stockQuantity = 2.5;
    loose.unitPrice = 3;
    loose.currency = QStringLiteral("USD");
    db->products().insert(loose);
    Product service = product(QStringLiteral("p3"), QStringLiteral("Delivery"));
    service.productType = QStringLiteral("service");
    // This barcode is in the product's own column, the ones below in the table of extra barcodes;
    // a search covers both.
    service.barcode = QStringLiteral("777");
    db->products().insert(service);
    // The first row spells out std::tuple to fix the element type for the bare braces after it.
    // Row b3 is the trap: it hangs on p2, a product of t1, but belongs to t2, and its code begins
    // with 6281000 like that of b1. Were its company ignored, the first search would find Rice as
    // well.
    for (const auto& [id, productId, code, tenant] : {std::tuple{"b1", "p1", "6281000111", "t1"},
                                                      {"b2", "p2", "6282000222", "t1"},
                                                      {"b3", "p2", "6281000999", "t2"}}) {
        ProductBarcode b;
        b.id = QString::fromLatin1(id);
        b.tenantId = QString::fromLatin1(tenant);
        b.productId = QString::fromLatin1(productId);
        b.barcode = QString::fromLatin1(code);
        b.createdAt = at(2025, 1, 1);
        db->productBarcodes().insert(b);
    }

    auto hits = search->search(QStringLiteral("t1"), QStringLiteral("6281000"));
    ASSERT_EQ(hits.size(), 1u) << "another company's barcode does not count";
    EXPECT_EQ(hits[0].type, SearchResultType::product);
    EXPECT_EQ(hits[0].title, QStringLiteral("بنادول"));
    // Code, price and stock in that order; a part that is missing is left out, so Rice, which has
    // no code, starts with its price.
    EXPECT_EQ(hits[0].subtitle, QStringLiteral("P-001 · 12.50 SDG · المتاح: 12"));
    hits = search->search(QStringLiteral("t1"), QStringLiteral("6282000222"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].subtitle, QStringLiteral("3.00 USD · المتاح: 2.50"));
    hits = search->search(QStringLiteral("t1"), QStringLiteral("777"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].subtitle, QStringLiteral("0.00 SDG")) << "a service shows no stock";
}

TEST_F(GlobalSearchTest, InvoicesNewestFirstByNumberContactOrTotal) {
    add(contact(QStringLiteral("c1"), QStringLiteral("Omar"), QStringLiteral("عمر")));
    // The days are 7, 9 and 8 March, so newest first gives i2, i3, i1, which is neither the order
    // written nor that of the numbers.
    invoice(QStringLiteral("i1"), QStringLiteral("INV-2024-0001"), std::nullopt, 150, at(2024, 3, 7, 9));
    invoice(QStringLiteral("i2"), QStringLiteral("INV-2024-0002"), QStringLiteral("c1"), 75.5,
            at(2024, 3, 9, 9), QStringLiteral("توصيل"));
    invoice(QStringLiteral("i3"), QStringLiteral("INV-2024-0003"), QStringLiteral("c1"), 1150,
            at(2024, 3, 8, 9));

    auto hits = search->search(QStringLiteral("t1"), QStringLiteral("inv-2024"));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].title, QStringLiteral("INV-2024-0002"));
    EXPECT_EQ(hits[0].subtitle, QStringLiteral("عمر · 75.50 SDG · 2024/03/09"));
    EXPECT_EQ(hits[1].title, QStringLiteral("INV-2024-0003"));
    EXPECT_EQ(hits[2].subtitle, QStringLiteral("150.00 SDG · 2024/03/07")) << "no contact";

    // A total is matched as text, anywhere in it: "150" is in 150.00 and in 1150.00, and i3 comes
    // first as the later of the two.
    QStringList byTotal;
    for (const auto& h : search->search(QStringLiteral("t1"), QStringLiteral("150")))
        byTotal << h.title;
    EXPECT_EQ(byTotal, (QStringList{QStringLiteral("INV-2024-0003"), QStringLiteral("INV-2024-0001")}));
    EXPECT_EQ(search->search(QStringLiteral("t1"), QStringLiteral("150.00")).size(), 2u)
        << "1150.00 contains it";
    // Stored as 75.5 but found as typed with two decimals, the form the subtitle shows.
    EXPECT_EQ(search->search(QStringLiteral("t1"), QStringLiteral("75.50")).size(), 1u);
    // Invoice i3 has the same contact but no notes, so the second word leaves only i2.
    hits = search->search(QStringLiteral("t1"), QStringLiteral("عمر توصيل"));
    ASSERT_EQ(hits.size(), 1u) << "the contact's name and the notes";
    EXPECT_EQ(hits[0].id, QStringLiteral("i2"));
}

TEST_F(GlobalSearchTest, AccountsAndJournalEntries) {
    LedgerFixture chart(*db);
    const QString cash =
        chart.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
    db->accounts().update(AccountsCompanion().set(&Account::nameAr, QStringLiteral("الصندوق")),
                          QStringLiteral("id = ?"), {cash});
    const QString sales =
        chart.account(QStringLiteral("4000"), QStringLiteral("revenue"), QStringLiteral("Sales"));
    // Entries are numbered in the order they are made: the draft is JV-000001, the deleted one
    // JV-000002 and the described one JV-000003.
    const QString draft =
        chart.entry(at(2025, 3, 1, 9), QStringLiteral("draft"), {{cash, 5, 0}, {sales, 0, 5}});
    const QString deleted =
        chart.entry(at(2025, 3, 2, 9), QStringLiteral("posted"), {{cash, 5, 0}, {sales, 0, 5}});
    // Marks the entry deleted and keeps its row, so the search itself has to pass over it.
    db->transactions().update(TransactionsCompanion().set(&Transaction::deletedAt, at(2025, 3, 3)),
                              QStringLiteral("id = ?"), {deleted});
    const QString described =
        chart.entry(at(2025, 3, 4, 9), QStringLiteral("posted"), {{cash, 5, 0}, {sales, 0, 5}});
    db->transactions().update(TransactionsCompanion()
                                  .set(&Transaction::description, QStringLiteral("إيداع الصندوق"))
                                  .set(&Transaction::reference, QStringLiteral("REF-9")),
                              QStringLiteral("id = ?"), {described});

    // Typed without the article that both stored texts carry, so the match is inside a word. The
    // account comes before the entry because kinds follow one another in a fixed order.
    auto hits = search->search(QStringLiteral("t1"), QStringLiteral("صندوق"));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].type, SearchResultType::account);
    EXPECT_EQ(hits[0].title, QStringLiteral("الصندوق"));
    EXPECT_EQ(hits[1].type, SearchResultType::transaction);
    EXPECT_EQ(hits[1].title, QStringLiteral("إيداع الصندوق"));
    EXPECT_EQ(hits[1].subtitle, QStringLiteral("JV-000003 · REF-9 · 2025/03/04"));

    // The typed text begins all three entry numbers, so the two hits show that just the deleted
    // one is left out.
    hits = search->search(QStringLiteral("t1"), QStringLiteral("jv-00000"));
    ASSERT_EQ(hits.size(), 2u) << "the deleted entry is not found";
    EXPECT_EQ(hits[0].id, described) << "newest first";
    EXPECT_EQ(hits[1].id, draft) << "drafts are found";
    EXPECT_EQ(hits[1].title, QStringLiteral("JV-000001")) << "the number when there is no description";
    // Both remaining entries have a line on the Sales account, but an entry is not found by the
    // names of its accounts.
    EXPECT_EQ(titles(QStringLiteral("sales")), (QStringList{QStringLiteral("Sales")}));
}

} // namespace
