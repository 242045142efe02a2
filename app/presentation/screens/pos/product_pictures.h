// ProductPictures: the pictures of the counter's product cards, fetched from
// the products' addresses and kept in memory by address. A product row may come
// from a data package or a restore, so its address is outside input:
//   1. only http and https addresses are fetched; any other scheme (file:,
//      data:, qrc:, ...) is never read and the card shows its icon; user
//      names and passwords in an address are dropped;
//   2. a fetch sends no cookies and stores none, answers no authentication
//      request, follows redirects only to http or https, ends after its
//      time-out and is cut off past kMaxBytes;
//   3. the bytes are decoded by Qt's image reader off the UI thread, refused
//      when their header announces more than kMaxPixels, and scaled down to
//      at most kDecodedSide on the longer side;
//   4. each address is fetched once; a failure is remembered like a picture;
//      past kKept pictures the oldest is dropped (and fetched again if shown).
// UI thread.
#pragma once

#include "providers/provider_kinds.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QStringList>

class QNetworkAccessManager;

namespace tamvoria::pos {

class ProductPictures final : public QObject {
    Q_OBJECT
  public:
    enum class State { notFetchable, loading, ready, failed };

    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
    static constexpr qint64 kMaxPixels = 4096LL * 4096LL;
    static constexpr int kDecodedSide = 256;
    static constexpr int kKept = 400;

    explicit ProductPictures(int timeoutMs = kTimeoutMs, QObject* parent = nullptr);
    ~ProductPictures() override;

    static bool isFetchable(const QString& address);
    // The picture when it is ready; otherwise starts its fetch (once) and gives none.
    const QImage* picture(const QString& address);
    State state(const QString& address) const;

  signals:
    // The address's picture is ready, or its fetch failed.
    void settled(const QString& address);

  private:
    void fetch(const QString& address);
    void decode(const QString& address, const QByteArray& bytes);
    void finish(const QString& address, QImage image);

    QNetworkAccessManager* _network = nullptr;
    int _timeoutMs;
    QHash<QString, State> _states;
    QHash<QString, QImage> _images;
    QStringList _keptOrder; // oldest first
};

// One cache for the container's life, so reopening the counter fetches nothing again.
extern const ValueProvider<ProductPictures> productPicturesProvider;

} // namespace tamvoria::pos
