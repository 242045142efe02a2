// The routed window as a person sees it: the page a route shows until its
// screen exists (route, location and arguments named), the error page and
// its way home, the layout direction of each language, no clipped text, and
// screenshots in Arabic and English, light and dark, written as PNG files
// under the build folder for a person to look at.
#include "app_test_support.h"
#include "main/quorvane_app.h"
#include "presentation/router/route_pages.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>

namespace tamvoria::test {
namespace route_pages_tests {

class RoutedWindowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        window.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
        QLocale::setDefault(QLocale::c());
    }

    QuorvaneApp& open(const QLocale& locale, ThemeMode mode = ThemeMode::light) {
        window = std::make_unique<QuorvaneApp>(QuorvaneAppOptions{.locale = locale, .themeMode = mode});
        window->resize(1280, 720);
        window->show();
        settle();
        return *window;
    }
    void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QWidget* page() const { return window->router().currentPage(); }
    QString text(const char* name) const {
        auto* l = page()->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // Every visible label shows its whole text at the size it was given.
    void expectNothingClipped(const QString& scene) const {
        for (QLabel* l : window->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(window.get()) || l->text().isEmpty())
                continue;
            const QSize hint = l->sizeHint();
            if (l->wordWrap())
                EXPECT_GE(l->height(), l->heightForWidth(l->width()))
                    << scene.toStdString() << " " << l->text().toStdString();
            else
                EXPECT_GE(l->width(), hint.width()) << scene.toStdString() << " " << l->text().toStdString();
        }
    }
    // Whether the caption of the location row stands right of its value.
    bool captionRightOfValue() const {
        auto* value = page()->findChild<QLabel*>(QStringLiteral("routeLocationLabel"));
        auto* form = page()->findChild<QFormLayout*>();
        if (!value || !form || !form->labelForField(value))
            return false;
        const QWidget* caption = form->labelForField(value);
        return caption->mapTo(window.get(), QPoint(0, 0)).x() > value->mapTo(window.get(), QPoint(0, 0)).x();
    }
    QString shoot(const QString& scene) const {
        const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString file = dir + u'/' + scene + QStringLiteral(".png");
        const QImage image = window->grab().toImage();
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        // Not a blank picture: the page background and the card differ.
        EXPECT_NE(image.pixelColor(5, image.height() - 5), image.pixelColor(image.width() / 2, 120));
        return file;
    }

    std::unique_ptr<QuorvaneApp> window;
};

TEST_F(RoutedWindowTest, ThePendingPageNamesTheRouteAndItsArgumentsInArabic) {
    QuorvaneApp& app = open(QLocale(QLocale::Arabic));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.router().location(), QStringLiteral("/"));
    EXPECT_EQ(page()->objectName(), QStringLiteral("routePendingPage"));
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("لوحة التحكم"));
    EXPECT_TRUE(text("routeNameLabel").contains(QStringLiteral("dashboard")));
    shoot(QStringLiteral("dashboard_ar"));
    expectNothingClipped(QStringLiteral("dashboard_ar"));

    app.router().go(QStringLiteral("/invoices?type=sales&open=inv-1"));
    settle();
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("الفواتير"));
    EXPECT_TRUE(text("routeLocationLabel").contains(QStringLiteral("/invoices?type=sales&open=inv-1")));
    EXPECT_TRUE(text("routeArgumentsLabel").contains(QStringLiteral("initialTab = 1")));
    EXPECT_TRUE(text("routeArgumentsLabel").contains(QStringLiteral("open = inv-1")));
    EXPECT_TRUE(captionRightOfValue());
    shoot(QStringLiteral("invoices_ar"));
    expectNothingClipped(QStringLiteral("invoices_ar"));
}

TEST_F(RoutedWindowTest, EnglishIsLeftToRight) {
    QuorvaneApp& app = open(QLocale(QLocale::English));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("Dashboard"));
    shoot(QStringLiteral("dashboard_en"));
    app.router().go(QStringLiteral("/invoices?type=sales&open=inv-1"));
    settle();
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("Invoices"));
    EXPECT_FALSE(captionRightOfValue());
    EXPECT_TRUE(text("routePendingNotice").startsWith(QStringLiteral("This screen")));
    shoot(QStringLiteral("invoices_en"));
    expectNothingClipped(QStringLiteral("invoices_en"));

    app.router().push(QStringLiteral("/verify-transfer"),
                      QVariantMap{{"invoiceId", QStringLiteral("inv-1")}, {"expectedAmount", 1250.75}});
    settle();
    EXPECT_TRUE(text("routeArgumentsLabel").contains(QStringLiteral("expectedAmount = 1250.75")));
    EXPECT_TRUE(text("routeArgumentsLabel").contains(QStringLiteral("debtId = —")));
}

TEST_F(RoutedWindowTest, TheErrorPageLeadsHome) {
    for (const auto& [locale, scene] :
         {std::pair{QLocale(QLocale::Arabic), QStringLiteral("error_ar_dark")},
          std::pair{QLocale(QLocale::English), QStringLiteral("error_en_dark")}}) {
        QuorvaneApp& app = open(locale, ThemeMode::dark);
        app.router().go(QStringLiteral("/no/such/page"));
        settle();
        EXPECT_EQ(page()->objectName(), QStringLiteral("routeErrorPage"));
        EXPECT_TRUE(text("routeErrorLocation").contains(QStringLiteral("/no/such/page")));
        shoot(scene);
        expectNothingClipped(scene);
        auto* home = page()->findChild<QPushButton*>(QStringLiteral("routeErrorHomeButton"));
        ASSERT_NE(home, nullptr);
        QTest::mouseClick(home, Qt::LeftButton);
        settle();
        EXPECT_EQ(app.router().location(), QStringLiteral("/"));
        EXPECT_EQ(page()->objectName(), QStringLiteral("routePendingPage"));
    }
}

TEST(RoutePagesTest, TitlesAndArgumentTexts) {
    EXPECT_EQ(screenTitle(QStringLiteral("PosScreen"), QLocale(QLocale::Arabic)),
              QStringLiteral("نقطة البيع"));
    EXPECT_EQ(screenTitle(QStringLiteral("PosScreen"), QLocale(QLocale::English)),
              QStringLiteral("Point of Sale"));
    EXPECT_EQ(screenTitle(QStringLiteral("Unknown"), QLocale(QLocale::English)), QStringLiteral("Unknown"));
    EXPECT_EQ(argumentText(QVariant()), QStringLiteral("—"));
    EXPECT_EQ(argumentText(true), QStringLiteral("true"));
    EXPECT_EQ(argumentText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(argumentText(2), QStringLiteral("2"));
}

} // namespace route_pages_tests
} // namespace tamvoria::test
