/*
 * Fetches a picture and reports it by signal. load starts the request and the deadline timer
 * together; a refused address, the timeout and the finished reply all end in finish, which lets
 * only the first outcome through. Because its flag is never reset, an instance serves a single
 * load.
 */
#include "net/PictureLoader.h"

#include "net/NetLog.h"
#include "net/RequestLimits.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

PictureLoader::PictureLoader(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , _network(network ? network : new QNetworkAccessManager(this))
    , _deadline(new QTimer(this))
{
    _deadline->setSingleShot(true);
    connect(_deadline, &QTimer::timeout, this, [this] {
        qCInfo(lcPicture) << "picture took too long";
        if (_reply)
            _reply->abort();
        // The abort normally reaches finish already through onFinished, which makes this call a
        // no-op; it still guarantees an outcome when no reply is left.
        finish(QImage());
    });
}

PictureLoader::~PictureLoader()
{
    if (_reply) {
        // Aborting emits finished, so the signals are cut first to keep onFinished from running on
        // an object under destruction.
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

void PictureLoader::load(const QString &url)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCInfo(lcPicture) << "not a web address of a picture";
        // Queued so that a caller may connect to failed after calling load.
        QMetaObject::invokeMethod(
            this, [this] { finish(QImage()); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(target);
    request.setTransferTimeout(_deadlineMs);
    RequestLimits::keepAlive(request);
    _reply = _network->get(request);
    // The deadline is read when load runs, so setDeadline must be called before it.
    _deadline->start(_deadlineMs);
    connect(_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > MAX_BYTES && _reply) {
            qCInfo(lcPicture) << "picture larger than" << MAX_BYTES << "bytes";
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::finished, this, &PictureLoader::onFinished);
}

void PictureLoader::onFinished()
{
    QNetworkReply *reply = _reply;
    if (!reply)
        return;
    reply->deleteLater();
    _reply = nullptr;
    // Without an HTTP status the value is 0, which counts as a failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        qCInfo(lcPicture) << "picture not fetched:" << reply->error() << status;
        finish(QImage());
        return;
    }
    // The one extra byte tells a body at the cap from a larger one: 4194304 bytes are decoded,
    // 4194305 are refused.
    const QByteArray bytes = reply->read(MAX_BYTES + 1);
    finish(bytes.size() > MAX_BYTES ? QImage() : decode(bytes));
}

QImage PictureLoader::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so a small file that declares 30000 x
    // 30000 is refused without allocating that image. A format that cannot tell its size in
    // advance is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MAX_SIDE || size.height() > MAX_SIDE)
        return {};
    return reader.read();
}

void PictureLoader::finish(const QImage &picture)
{
    if (_done)
        return;
    // Set before emitting, so a slot that causes another finish cannot produce a second signal.
    _done = true;
    _deadline->stop();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        emit failed();
        return;
    }
    emit loaded(picture);
}
