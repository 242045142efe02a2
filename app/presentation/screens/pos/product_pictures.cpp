// Fetching, capping and decoding the product pictures.
#include "presentation/screens/pos/product_pictures.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria::pos {

namespace product_pictures_detail {

// Keeps no cookie and offers none.
class NoCookies final : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // The manager asks the jar for each request's cookies and hands it those received; both
    // answers are empty, whatever the request's own attributes say.
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Aborting a reply from inside the signal it is emitting (its progress, its
// headers, its redirect) frees buffers the network code still uses after the
// signal returns; the abort runs on the next turn of the event loop instead.
void abortSoon(QNetworkReply* reply) {
    QMetaObject::invokeMethod(reply, [reply] { reply->abort(); }, Qt::QueuedConnection);
}

// Checked for the first address and again for each redirect, so a web address cannot lead on to a
// local file or another scheme.
bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

// Runs on a worker thread and works on its own bytes alone. A null image stands for every failure:
// an unknown format, an unreadable size, too many pixels or broken data.
QImage decodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size is read before the pixels are decoded, so a small file that unpacks to a huge
    // picture is refused before its memory is taken. The product is 64-bit: 50000 by 50000 is 2.5
    // billion, more than an int holds.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > ProductPictures::kMaxPixels)
        return {};
    // Smaller pictures keep their size. A larger one has its longer side brought to kDecodedSide:
    // one four times as wide as tall ends a quarter as high as that.
    if (std::max(size.width(), size.height()) > ProductPictures::kDecodedSide)
        reader.setScaledSize(
            size.scaled(ProductPictures::kDecodedSide, ProductPictures::kDecodedSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace product_pictures_detail

ProductPictures::ProductPictures(int timeoutMs, QObject* parent)
    : QObject(parent), _network(new QNetworkAccessManager(this)), _timeoutMs(timeoutMs) {
    _network->setCookieJar(new product_pictures_detail::NoCookies(_network));
    // Under this policy each redirect waits for redirectAllowed(), which fetch() emits after
    // checking the scheme.
    _network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    // No credentials are ever given: the request then fails as unauthorised.
    connect(_network, &QNetworkAccessManager::authenticationRequired, this, [](QNetworkReply*, auto*) {});
}

ProductPictures::~ProductPictures() = default;

bool ProductPictures::isFetchable(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && product_pictures_detail::isWebScheme(url);
}

// The first call for an address starts its fetch and returns null; settled() tells when to ask
// again. A failed address keeps its state and is not tried again. The pointer leads into _images,
// where finish() may drop the picture, so it is not to be kept.
const QImage* ProductPictures::picture(const QString& address) {
    const auto image = _images.constFind(address);
    if (image != _images.cend())
        return &*image;
    if (!_states.contains(address)) {
        if (!isFetchable(address))
            _states.insert(address, State::notFetchable);
        else
            fetch(address);
    }
    return nullptr;
}

// Starts nothing: an address not yet asked for reads as loading if it could be fetched.
ProductPictures::State ProductPictures::state(const QString& address) const {
    if (_images.contains(address))
        return State::ready;
    return _states.value(address, isFetchable(address) ? State::loading : State::notFetchable);
}

void ProductPictures::fetch(const QString& address) {
    // Marked before the request goes out, so another call of picture() for the address does not
    // start a second one.
    _states.insert(address, State::loading);
    QUrl url(address.trimmed(), QUrl::StrictMode);
    // A name or password written into the address is removed before the request is made.
    url.setUserInfo(QString());
    QNetworkRequest request(url);
    request.setTransferTimeout(_timeoutMs);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = _network->get(request);
    reply->setReadBufferSize(0);
    // Refused past the cap, whether the length is announced or only counted.
    const auto tooLarge = [reply](qint64 received) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        return received > kMaxBytes || (announced.isValid() && announced.toLongLong() > kMaxBytes);
    };
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& to) {
        if (product_pictures_detail::isWebScheme(to))
            emit reply->redirectAllowed();
        else
            product_pictures_detail::abortSoon(reply);
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        // No bytes are counted yet; this tests the announced length alone and stops an oversized
        // body early. Without that header, the count in the progress signal decides.
        if (tooLarge(0))
            product_pictures_detail::abortSoon(reply);
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (tooLarge(received))
            product_pictures_detail::abortSoon(reply);
    });
    // Aborted requests end here too, with an error set, so each outcome reaches finish(). An
    // aborted reply is already closed, hence the check before reading. The size is tested once
    // more on the bytes actually read.
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, tooLarge] {
        reply->deleteLater();
        const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
        if (reply->error() != QNetworkReply::NoError || bytes.isEmpty() || tooLarge(bytes.size())) {
            finish(address, {});
            return;
        }
        decode(address, bytes);
    });
}

void ProductPictures::decode(const QString& address, const QByteArray& bytes) {
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so a decode that ends quickly is not missed. The result is
    // handled on this object's thread, so the maps need no lock.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, address] {
        watcher->deleteLater();
        finish(address, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&product_pictures_detail::decodePicture, bytes));
}

void ProductPictures::finish(const QString& address, QImage image) {
    if (image.isNull()) {
        _states.insert(address, State::failed);
    } else {
        _states.insert(address, State::ready);
        _images.insert(address, std::move(image));
        _keptOrder.push_back(address);
        // Drops the picture that arrived first, not the one least used, as picture() does not
        // touch the order. Its state goes too, so the next request for that address fetches it
        // again.
        while (_keptOrder.size() > kKept) {
            const QString oldest = _keptOrder.takeFirst();
            _images.remove(oldest);
            _states.remove(oldest);
        }
    }
    // Sent for failures as well, and after the maps are updated, so a receiver can read the new
    // state at once.
    emit settled(address);
}

const ValueProvider<ProductPictures> productPicturesProvider{
    "productPicturesProvider", [](ProviderRef&) { return std::make_unique<ProductPictures>(); }};

} // namespace tamvoria::pos
