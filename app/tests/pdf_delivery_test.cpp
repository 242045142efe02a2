// Delivery of a finished PDF: the file-name rule, saving into the Downloads
// folder, sharing from the temporary folder, printing with the job name, the
// messages on the screen while it is shown, the actions sheet and the preview.
#include "core/services/pdf_service/pdf_actions_sheet.h"
#include "core/services/pdf_service/pdf_notice_bar.h"
#include "core/services/pdf_service/pdf_preview_page.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pdf_service/qt_pdf_delivery_platform.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_errors.h"
#include "core/utils/bidi_text.h"
#include "pdf_sample_documents.h"
#include "pdf_test_support.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tamvoria::test {
namespace pdf_delivery_tests {

TEST(PdfFileNameTest, RuleOnTheNamesScreensPass) {
    // The clock stands still so that the fallback name, which contains the time in milliseconds,
    // can be predicted.
    FixedClock clock(atSecs(1740825000));
    const QString stamp = QString::number(clock.now().toMSecsSinceEpoch());
    // Known Arabic words are translated and other Arabic letters dropped, but the separators
    // around them stay: the name with two unknown words keeps one underscore before them and one
    // for the space between, giving two. A name with nothing left becomes document_ and the time.
    // Two spaces in a row give a single underscore, and .PDF counts as an extension in either
    // case. Slashes become underscores too, so the result is one file name and never a path.
    const std::pair<const char*, QString> cases[] = {
        {"invoice_INV-2025-00012.pdf", QStringLiteral("invoice_INV-2025-00012.pdf")},
        {"إيصال_INV-2025-00012.pdf", QStringLiteral("receipt_INV-2025-00012.pdf")},
        {"تقرير_الديون_المستحقة_لك.pdf", QStringLiteral("report_debts_due_receivable.pdf")},
        {"تقرير_الديون_المستحقة_عليك.pdf", QStringLiteral("report_debts_due_payable.pdf")},
        {"كشف_حساب_أحمد.pdf", QStringLiteral("statement_account_.pdf")},
        {"كشف_حساب_أحمد محمد.pdf", QStringLiteral("statement_account__.pdf")},
        {"كشف_يومي_2025-03-01.pdf", QStringLiteral("statement__2025-03-01.pdf")},
        {"ملخص", QStringLiteral("document_") + stamp + QStringLiteral(".pdf")},
        {"Report.PDF", QStringLiteral("Report.PDF")},
        {"summary", QStringLiteral("summary.pdf")},
        {"a:b?.pdf", QStringLiteral("a_b_.pdf")},
        {"payslips_PR 2025  03.pdf", QStringLiteral("payslips_PR_2025_03.pdf")},
        {"../../etc/passwd", QStringLiteral(".._.._etc_passwd.pdf")},
    };
    for (const auto& [given, delivered] : cases)
        EXPECT_EQ(PdfService::normalizeFileName(QString::fromUtf8(given), clock), delivered) << given;
}

// Delivery is tested against a recording platform: opening, sharing and printing are noted instead
// of carried out, while files are really written into its folders. Messages are collected in
// notices through the context, unless a test takes that callback away.
class PdfDeliveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_unique<QWidget>();
        screen->resize(800, 600);
        context = {.screen = screen.get(), .platform = &platform, .notify = [this](const PdfNotice& n) {
                       notices.push_back(n);
                   }};
    }
    // A file that cannot be opened gives empty bytes, so comparing with any real content fails
    // instead of crashing.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Needs a Downloads folder to be set. The fallback test clears it and therefore builds its
    // path from the documents folder.
    QString savedFolder() const {
        return QDir(*platform.downloads).filePath(QStringLiteral("TAMVORIA PDFs"));
    }

    // Declared before the screen and so destroyed after it, which keeps the platform alive while
    // the screen and its children go down.
    RecordingPdfPlatform platform;
    // Owned through a pointer so that a test can destroy it early, as when the user leaves the
    // screen during a delivery.
    std::unique_ptr<QWidget> screen;
    PdfActionsContext context;
    std::vector<PdfNotice> notices;
};

TEST_F(PdfDeliveryTest, SaveWritesIntoTheDownloadsFolderAndOffersToOpen) {
    // The folder must not exist yet, so that the first save proves it is created on demand.
    EXPECT_FALSE(QDir(savedFolder()).exists());
    PdfService::savePdf(context, "first", QStringLiteral("إيصال_INV-1.pdf"));
    // The same name on purpose: the second file has to take the suffix _2 and leave the first
    // one's content alone.
    PdfService::savePdf(context, "second", QStringLiteral("إيصال_INV-1.pdf"));
    const QString first = QDir(savedFolder()).filePath(QStringLiteral("receipt_INV-1.pdf"));
    const QString path = QDir(savedFolder()).filePath(QStringLiteral("receipt_INV-1_2.pdf"));
    EXPECT_EQ(QDir(savedFolder()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("receipt_INV-1.pdf"), QStringLiteral("receipt_INV-1_2.pdf")}));
    EXPECT_EQ(fileBytes(first), QByteArray("first")) << "a save never replaces another document";
    EXPECT_EQ(fileBytes(path), QByteArray("second"));

    ASSERT_EQ(notices.size(), 2u);
    // The path reads left to right inside an Arabic sentence. Without the isolation its parts
    // could be shown in the wrong order.
    EXPECT_EQ(notices[1].text, QStringLiteral("تم حفظ الملف في ") + ltrIsolated(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(notices[1].isError);
    EXPECT_FALSE(notices[1].staysOpen) << "the saved-file message closes by itself";
    EXPECT_EQ(notices[1].actionLabel, QStringLiteral("فتح"));
    // Runs the action as pressing the message's button would. It has to open the second file, the
    // one this message is about.
    notices[1].action();
    EXPECT_EQ(platform.openCalls, QStringList{path});

    // Without the system's launcher nothing could open it: only where it went is said.
    platform.foldersOpen = false;
    PdfService::savePdf(context, "third", QStringLiteral("إيصال_INV-1.pdf"));
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2].text,
              QStringLiteral("تم حفظ الملف في ") +
                  ltrIsolated(QDir::toNativeSeparators(QDir(savedFolder()).filePath(QStringLiteral("receipt_INV-1_3.pdf")))));
    EXPECT_TRUE(notices[2].actionLabel.isEmpty());
    // Label and action go together: a label without an action would be a dead button.
    EXPECT_FALSE(notices[2].action);
}

TEST_F(PdfDeliveryTest, SaveFallsBackToDocumentsAndReportsFailures) {
    // Stands for a system that reports no Downloads folder.
    platform.downloads.reset();
    PdfService::savePdf(context, "bytes", QStringLiteral("summary"));
    EXPECT_TRUE(QFile::exists(platform.documents + QStringLiteral("/TAMVORIA PDFs/summary.pdf")));

    // A file where the folder should be: the folder cannot be made.
    QFile blocker(platform.documents + QStringLiteral("/blocked"));
    // Opening for writing creates the file, and the documents path is then pointed at it. No
    // folder can be made beneath a plain file, so the save fails the same way on each run.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform.documents = blocker.fileName();
    PdfService::savePdf(context, "bytes", QStringLiteral("summary"));
    // The first notice belongs to the successful save above, so the failure is the second one.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(notices[1].isError);
    EXPECT_FALSE(notices[1].staysOpen);
    EXPECT_TRUE(notices[1].text.startsWith(QStringLiteral("فشل في حفظ الملف: ")))
        << notices[1].text.toStdString();
}

TEST_F(PdfDeliveryTest, ShareWritesTheTemporaryFileWithItsSubject) {
    PdfService::sharePdf(context, "pdf", QStringLiteral("كشف_يومي_2025-03-01.pdf"));
    ASSERT_EQ(platform.shareCalls.size(), 1u);
    // The shared file carries the normalized name, and the subject repeats it. The unknown word
    // between the two underscores is dropped, which leaves both of them.
    EXPECT_EQ(platform.shareCalls[0].path, platform.temporary + QStringLiteral("/statement__2025-03-01.pdf"));
    EXPECT_EQ(platform.shareCalls[0].subject, QStringLiteral("statement__2025-03-01.pdf"));
    EXPECT_EQ(fileBytes(platform.shareCalls[0].path), QByteArray("pdf"));
    // A share that worked says nothing on the screen.
    EXPECT_TRUE(notices.empty());

    // The folder does not exist, so writing the temporary file fails before the platform is asked
    // to share anything.
    platform.temporary = platform.rootPath() + QStringLiteral("/missing/folder");
    EXPECT_THROW(PdfService::sharePdf(context, "pdf", QStringLiteral("x.pdf")), FileAccessError)
        << "share failures reach the caller";
}

TEST_F(PdfDeliveryTest, PrintHandsTheJobNameAndReportsAFailedStart) {
    // The name comes without an extension, and the job gets it with .pdf added, by the same rule
    // that saved files follow.
    PdfService::printPdf(context, "pdf", QStringLiteral("invoice_INV-7"));
    ASSERT_EQ(platform.printCalls.size(), 1u);
    EXPECT_EQ(platform.printCalls[0].jobName, QStringLiteral("invoice_INV-7.pdf"));
    // Printing hands over the bytes themselves, not the path of a file.
    EXPECT_EQ(platform.printCalls[0].pdf, QByteArray("pdf"));
    EXPECT_TRUE(notices.empty());

    platform.printFailure = QStringLiteral("no printer");
    PdfService::printPdf(context, "pdf", QStringLiteral("invoice_INV-7"));
    // The first print was silent, so the only notice is from the failed start. Unlike a failed
    // share, it is reported and not thrown.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, QStringLiteral("تعذر بدء الطباعة: no printer"));
    EXPECT_TRUE(notices[0].isError);
}

TEST_F(PdfDeliveryTest, MessagesAreDroppedOnceTheScreenIsGone) {
    // The context stays in use after its screen is destroyed, so the delivery has to notice that
    // the screen is gone.
    screen.reset();
    PdfService::savePdf(context, "kept", QStringLiteral("summary"));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(fileBytes(QDir(savedFolder()).filePath(QStringLiteral("summary.pdf"))), QByteArray("kept"))
        << "the file is written all the same";
}

TEST_F(PdfDeliveryTest, WithoutAMessageAreaANoticeBarShowsOnTheScreen) {
    context.notify = nullptr;
    // A child counts as visible only when its parents are shown, so the screen has to be up for
    // the check on the bar.
    screen->show();
    PdfService::savePdf(context, "bytes", QStringLiteral("summary"));
    // Searched for beneath the screen, which proves that the bar belongs to it and is no separate
    // window.
    auto* bar = screen->findChild<PdfNoticeBar*>(QStringLiteral("pdfNoticeBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->findChild<QLabel*>(QStringLiteral("pdfNoticeText"))
                    ->text()
                    .startsWith(QStringLiteral("تم حفظ الملف في ")));
    auto* open = bar->findChild<QPushButton*>(QStringLiteral("pdfNoticeAction"));
    EXPECT_EQ(open->text(), QStringLiteral("فتح"));
    QTest::mouseClick(open, Qt::LeftButton);
    // One press does both things: it opens the file and takes the bar away.
    EXPECT_EQ(platform.openCalls.size(), 1u);
    EXPECT_FALSE(bar->isVisible());
}

// The widget of `Type` named `name` among the top-level windows, once shown.
template <typename Type> Type* shownWindow(const QString& name) {
    // Stays null when the wait runs out, so callers assert on the result before using it.
    Type* found = nullptr;
    (void)QTest::qWaitFor([&] {
        // The list is read afresh on every try, as the window may be created only after some turns
        // of the event loop. Checking visibility skips an earlier window of the same name that is
        // closed but not yet deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<Type*>(w); t && t->objectName() == name && t->isVisible())
                found = t;
        return found != nullptr;
    });
    return found;
}

TEST_F(PdfDeliveryTest, SheetOffersTheFourActionsAndClosesOnAChoice) {
    screen->show();
    // The future finishes when the sheet closes, not when the chosen action is done.
    QFuture<void> closed = PdfService::showPdfActions(context, QStringLiteral("إيصال_INV-9.pdf"), "pdf");
    auto* sheet = shownWindow<PdfActionsSheet>(QStringLiteral("pdfActionsSheet"));
    ASSERT_TRUE(sheet);
    QStringList titles;
    QList<QPushButton*> buttons = sheet->findChildren<QPushButton*>();
    // findChildren() follows the order of the object tree, so the buttons are sorted by height to
    // compare what the user sees from top to bottom.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    for (QPushButton* b : buttons)
        titles << b->findChild<QLabel*>(QStringLiteral("actionTitle"))->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("معاينة PDF"), QStringLiteral("طباعة"),
                                   QStringLiteral("مشاركة PDF"), QStringLiteral("حفظ في الجهاز")}));
    EXPECT_FALSE(closed.isFinished());

    // The sheet closes within the click itself, so the next line checks the future without
    // waiting.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("savePdfButton")), Qt::LeftButton);
    EXPECT_TRUE(closed.isFinished()) << "closes as soon as an entry is chosen";
    // The save runs on a later turn of the event loop than the click, so its message has to be
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }));
    EXPECT_TRUE(QFile::exists(QDir(savedFolder()).filePath(QStringLiteral("receipt_INV-9.pdf"))));

    // The sheet closed with its first choice, so each further action needs a new sheet and a new
    // future.
    closed = PdfService::showPdfActions(context, QStringLiteral("invoice_INV-9.pdf"), "pdf");
    sheet = shownWindow<PdfActionsSheet>(QStringLiteral("pdfActionsSheet"));
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("printPdfButton")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !platform.printCalls.empty(); }));
    EXPECT_EQ(platform.printCalls[0].jobName, QStringLiteral("invoice_INV-9.pdf"));

    closed = PdfService::showPdfActions(context, QStringLiteral("x.pdf"), "pdf");
    sheet = shownWindow<PdfActionsSheet>(QStringLiteral("pdfActionsSheet"));
    ASSERT_TRUE(sheet);
    // Escape ends the sheet without an action, and the future must finish all the same or a caller
    // waiting on it would hang.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isFinished(); })) << "dismissed without a choice";
}

// An action chosen on the sheet starts on the next turn of the event loop;
// a screen gone before that turn takes the action with it, instead of leaving
// it to run through what went with the screen.
TEST_F(PdfDeliveryTest, AnActionChosenAsTheScreenGoesIsDropped) {
    screen->show();
    // The future is not needed here, and dropping a QFuture neither cancels the work nor waits for
    // it.
    PdfService::showPdfActions(context, QStringLiteral("x.pdf"), "pdf");
    auto* sheet = shownWindow<PdfActionsSheet>(QStringLiteral("pdfActionsSheet"));
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("printPdfButton")), Qt::LeftButton);
    // No event is processed between the click and this line, so the action is chosen but has not
    // started when the screen goes.
    screen.reset();
    // The turn the action would have run on has come: a zero timer started after it has fired.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }));
    EXPECT_TRUE(platform.printCalls.empty());
}

// Qt closes popups when the application is deactivated; a waiting spinner
// closing just before the sheet opens can do that for a moment, and the sheet
// must survive it. A press outside it still dismisses it, and is not passed on.
TEST_F(PdfDeliveryTest, SheetOutlivesADeactivationAndAPressOutsideDismissesIt) {
    screen->show();
    QFuture<void> closed = PdfService::showPdfActions(context, QStringLiteral("x.pdf"), "pdf");
    // The sheet could be deleted while the events below are handled. The QPointer turns that into
    // a failed assertion instead of a read through a dangling pointer.
    QPointer<PdfActionsSheet> sheet = shownWindow<PdfActionsSheet>(QStringLiteral("pdfActionsSheet"));
    ASSERT_TRUE(sheet);
    // Sent to the application object directly, which plays the deactivation without another window
    // having to take the focus.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    // Gives a close that was only queued by the event the chance to happen before the sheet is
    // checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_FALSE(closed.isFinished());

    int pressesBehind = 0;
    // The button is a child of the screen, so it lies behind the sheet and counts any press that
    // gets through.
    auto* behind = new QPushButton(QStringLiteral("behind"), screen.get());
    behind->show();
    QObject::connect(behind, &QPushButton::pressed, [&] { ++pressesBehind; });
    QTest::mousePress(behind, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isFinished(); })) << "a press outside dismisses it";
    EXPECT_EQ(pressesBehind, 0) << "the dismissing press is not passed on";
    // Completes the press, so that no mouse button stays down for the tests that follow.
    QTest::mouseRelease(behind, Qt::LeftButton);
}

TEST_F(PdfDeliveryTest, PreviewShowsThePagesAndItsOwnActions) {
    screen->show();
    // Two payslips give two pages, the number the preview's document has to report.
    const QByteArray pdf = PdfService::generatePayslipsPdf(
        std::nullopt, {{.employeeName = QStringLiteral("أ")}, {.employeeName = QStringLiteral("ب")}});
    PdfService::previewPdf(context, pdf, QStringLiteral("payslips_PR-1"));
    auto* page = shownWindow<PdfPreviewPage>(QStringLiteral("pdfPreviewPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("previewTitleLabel"))->text(),
              QStringLiteral("payslips_PR-1.pdf"));
    // The page count is meaningful only once the document is ready, and loading may take some
    // turns of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->document()->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(page->document()->pageCount(), 2);

    QStringList tips;
    QList<QToolButton*> buttons;
    // Collected in the order save, share, print. The tooltips are compared in this order, and the
    // positions below show that it runs from right to left.
    for (const char* name : {"previewSaveButton", "previewShareButton", "previewPrintButton"})
        buttons << page->findChild<QToolButton*>(QString::fromLatin1(name));
    for (QToolButton* b : buttons)
        tips << b->toolTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("حفظ"), QStringLiteral("مشاركة"), QStringLiteral("طباعة")}));
    EXPECT_GT(buttons[0]->x(), buttons[1]->x()) << "save first, from the right";
    EXPECT_GT(buttons[1]->x(), buttons[2]->x());

    QTest::mouseClick(buttons[2], Qt::LeftButton);
    // Checked at once, without a wait: on the preview the print starts within the click, unlike an
    // action chosen on the sheet.
    ASSERT_EQ(platform.printCalls.size(), 1u);
    EXPECT_EQ(platform.printCalls[0].jobName, QStringLiteral("payslips_PR-1.pdf"));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    auto* bar = page->findChild<PdfNoticeBar*>(QStringLiteral("pdfNoticeBar"));
    ASSERT_TRUE(bar) << "the preview's own messages appear on the preview";
    // The context's own callback stays unused, because its messages would appear on the screen
    // behind the preview.
    EXPECT_TRUE(notices.empty());
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("previewBackButton")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isVisible(); }));

    // The context now refers to a screen that no longer exists, so the preview must not open at
    // all.
    screen.reset();
    PdfService::previewPdf(context, pdf, QStringLiteral("x"));
    // Lets a window that was only scheduled appear before the search for one.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<PdfPreviewPage*>(w) && w->isVisible()) << "no screen, no preview";
}

// The view's render thread reads pages through the document, and the document
// reads from the buffer: a preview left while a page is still being drawn must
// take them down in that order, at any width.
TEST_F(PdfDeliveryTest, PreviewsOpenedAndLeftQuicklyTakeDownTheViewThenTheDocumentThenTheBuffer) {
    screen->show();
    // Eight payslips give eight pages, enough to keep the view drawing when the preview is left.
    std::vector<PayslipPdfData> slips;
    for (int i = 0; i < 8; ++i)
        slips.push_back({.employeeName = QStringLiteral("موظف %1").arg(i)});
    const QByteArray pdf = PdfService::generatePayslipsPdf(std::nullopt, slips);
    // The width decides the scale of the pages and so how long drawing takes, which moves the
    // moment of leaving within the work.
    for (const int width : {437, 535, 1280}) {
        screen->resize(width, 700);
        for (int wait = 0; wait < 4; ++wait) {
            SCOPED_TRACE(QStringLiteral("%1 px, left after %2 ms").arg(width).arg(wait * 3).toStdString());
            PdfService::previewPdf(context, pdf, QStringLiteral("payslips"));
            // Leaving deletes the page, and the QPointer turning null is the sign that it is gone.
            QPointer<PdfPreviewPage> page = shownWindow<PdfPreviewPage>(QStringLiteral("pdfPreviewPage"));
            ASSERT_TRUE(page);
            QStringList gone;
            // The three parts are listed in the order in which they have to go: the view, then the
            // document it draws from, then the buffer the document reads.
            for (QObject* part : std::initializer_list<QObject*>{
                     page->findChild<QWidget*>(QStringLiteral("previewPdfView")), page->document(),
                     page->findChild<QIODevice*>(QStringLiteral("previewPdfBuffer"))}) {
                ASSERT_TRUE(part);
                // The name is copied when connecting, so the handler never has to ask an object
                // that is being destroyed.
                QObject::connect(part, &QObject::destroyed, [&gone, name = part->objectName()] { gone << name; });
            }
            // The waits are 0, 3, 6 and 9 ms.
            QTest::qWait(wait * 3); // left at another moment of the document's loading each time
            QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("previewBackButton")), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }));
            // The document has no name of its own.
            EXPECT_EQ(gone, (QStringList{QStringLiteral("previewPdfView"), QString(),
                                         QStringLiteral("previewPdfBuffer")}));
        }
    }
}

// Fitted to the width, a one-page invoice at a phone's width is about as tall
// as the window: at some heights it fits only once the scroll bar is gone,
// and a scroll bar shown as needed then comes and goes without end, each turn
// resizing the view again while the window stands still.
TEST_F(PdfDeliveryTest, ANarrowInvoicePreviewSettlesAtEveryHeight) {
    // The preview starts at a phone's width, where a fitted page is nearly as tall as the window.
    screen->resize(535, 700);
    screen->show();
    const QByteArray pdf = PdfService::generateInvoicePdf(sampleInvoice(3));
    PdfService::previewPdf(context, pdf, QStringLiteral("invoice_INV-2025-00012"));
    auto* page = shownWindow<PdfPreviewPage>(QStringLiteral("pdfPreviewPage"));
    ASSERT_TRUE(page);
    // Until the document is ready there is no page to fit, and the resizes counted below would say
    // nothing about the scroll bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->document()->status() == QPdfDocument::Status::Ready; }));
    auto* view = page->findChild<QPdfView*>(QStringLiteral("previewPdfView"));
    ASSERT_TRUE(view);
    // Counts the resize events it sees and returns false, so each event still reaches the view and
    // the layout is not disturbed.
    struct ResizeCount : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            count += e->type() == QEvent::Resize;
            return false;
        }
    } resizes;
    // Installed on the viewport, as that is the part whose size changes when a scroll bar comes or
    // goes while the window stays the same.
    view->viewport()->installEventFilter(&resizes);
    for (const int width : {520, 535, 550}) {
        // Steps of 3 from 700 to 859 try 54 heights at each of the three widths, since only some
        // heights bring out the loop.
        for (int height = 700; height <= 860; height += 3) {
            // Reset before every size, so that each count belongs to one resize of the window.
            resizes.count = 0;
            page->resize(width, height);
            // Turns enough for an endless loop to resize the view a third time.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            // Two are allowed: one for the new window size and one for a scroll bar that changes
            // with it. A third means the view has not come to rest.
            ASSERT_LE(resizes.count, 2) << width << " x " << height;
        }
    }
}

// The lightness of an icon's lines: the mean of its drawn pixels.
double lineLightness(const QIcon& icon) {
    const QImage image = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int drawn = 0;
    // Only pixels with an alpha above 200 count. The soft edges and the empty background would
    // otherwise pull the mean away from the color of the lines.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > 200) {
                sum += c.lightnessF();
                ++drawn;
            }
    // Lightness runs from 0 for black to 1 for white, so -1 marks an icon without a drawn pixel
    // and also avoids dividing by zero.
    return drawn ? sum / drawn : -1;
}

TEST_F(PdfDeliveryTest, ThePreviewsIconsFollowTheTheme) {
    // Palette and style sheet belong to the whole application, so they are kept here and put back
    // at the end for the tests that follow.
    const QPalette palette = QApplication::palette();
    const QString sheet = qApp->styleSheet();
    screen->show();
    const QByteArray pdf = PdfService::generatePayslipsPdf(std::nullopt, {{.employeeName = QStringLiteral("أ")}});
    for (const bool dark : {true, false}) {
        AppTheme::apply(dark ? AppTheme::dark(AppTheme::defaultAccent()) : AppTheme::light(AppTheme::defaultAccent()));
        // Opened anew after the theme is applied, so the icons are those of a page built under
        // that theme.
        PdfService::previewPdf(context, pdf, QStringLiteral("p"));
        auto* page = shownWindow<PdfPreviewPage>(QStringLiteral("pdfPreviewPage"));
        ASSERT_TRUE(page);
        for (const char* name : {"previewBackButton", "previewSaveButton", "previewShareButton", "previewPrintButton"}) {
            const double lightness = lineLightness(page->findChild<QToolButton*>(QString::fromLatin1(name))->icon());
            // The limits leave a gap from 0.4 to 0.6: a mid gray fails on both themes, as it would
            // stand out on neither.
            if (dark)
                EXPECT_GT(lightness, 0.6) << name << " drawn dark on the dark theme";
            else
                EXPECT_LT(lightness, 0.4) << name;
        }
        // The old page has to be gone before the next pass, which looks for a visible window of
        // the same name.
        page->close();
        QApplication::processEvents();
    }
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
}

TEST(PdfPrintingTest, EveryPageReachesThePrinter) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Prints into a PDF file, so no real printer is needed and the result can be read back page by
    // page.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("invoice_INV-1.pdf"));
    // Three payslips, so that stopping after the first page or losing the last one would show in
    // the count.
    const QByteArray pdf =
        PdfService::generatePayslipsPdf(std::nullopt, {{.employeeName = QStringLiteral("أ")},
                                                       {.employeeName = QStringLiteral("ب")},
                                                       {.employeeName = QStringLiteral("ج")}});
    printPdfPages(pdf, printer);
    QFile printed(dir.filePath(QStringLiteral("printed.pdf")));
    // The file can be read here only if the printing function has finished its painting before it
    // returns.
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const PdfReadBack readBack(printed.readAll());
    EXPECT_EQ(readBack.pageCount(), 3);
    // The payslips are A5, about 420 by 595 points, but the printed page has the size of the
    // printer's paper: the paper comes from the printer, not from the document.
    EXPECT_EQ(readBack.pageSize(1), QSizeF(595, 842)) << "A4 paper";

    // Bytes that are no PDF must end in an exception, so that the caller can report it and not
    // count an empty job as printed.
    EXPECT_THROW(printPdfPages("not a pdf", printer), AppException);
}

} // namespace pdf_delivery_tests
} // namespace tamvoria::test
