#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches one picture from the web and decodes it, within a deadline and a
// size cap. Ends in exactly one of loaded or failed, always later from the
// event loop.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MAX_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_SIDE = 4096;
    static constexpr int DEFAULT_DEADLINE_MS = 20000;

    // network may be shared; without one the loader makes its own.
    explicit PictureLoader(QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~PictureLoader() override;

    // Only absolute http(s) URLs are fetched; anything else fails.
    void load(const QString &url);
    void setDeadline(int ms) { _deadlineMs = ms; }

    // A null image when the bytes are no picture or one too large to show.
    static QImage decode(const QByteArray &bytes);

signals:
    void loaded(const QImage &picture);
    void failed();

private:
    void finish(const QImage &picture);
    void onFinished();

    QNetworkAccessManager *_network;
    QPointer<QNetworkReply> _reply;
    QTimer *_deadline;
    int _deadlineMs = DEFAULT_DEADLINE_MS;
    bool _done = false;
};
