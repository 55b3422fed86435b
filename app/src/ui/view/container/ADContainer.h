#pragma once

#include "manager/PromotionEntry.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PictureLoader;

// The promotion pop-up: the promoted picture as a button over a white card,
// and a close button under it. Construction starts the picture load; the pop-up
// reports ready once the picture is in, and is never shown without it.
class ADContainer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ADContainerBackend)
    QML_UNCREATABLE("Made by the intro screen's promotion check")
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY completed)
    Q_PROPERTY(QString pictureSource READ pictureSource NOTIFY completed)
    Q_PROPERTY(bool isComplete READ isComplete NOTIFY completed)
    Q_PROPERTY(QString closeLabel READ closeLabel CONSTANT)

public:
    static inline const QString CLOSE_LABEL = QStringLiteral("닫 기");

    explicit ADContainer(const PromotionEntry &entry, QObject *parent = nullptr);
    ~ADContainer() override;

    // The store page the picture opens on this platform.
    static QString marketUrl(const PromotionEntry &entry, bool isIOS);

    // The decoded picture's own size in pixels; empty until it is in.
    QSize pictureSize() const { return _pictureSize; }
    QString pictureSource() const { return _pictureSource; }
    bool isComplete() const { return _complete; }
    QString closeLabel() const { return CLOSE_LABEL; }
    const PromotionEntry &entry() const { return _entry; }

    // Opens the store page; the pop-up stays. Does nothing before the picture.
    Q_INVOKABLE void pressPicture();
    // The close button: asks its owner to close it.
    Q_INVOKABLE void pressClose();

    // Takes a decoded picture as if it had just been fetched.
    void setPicture(const QImage &picture);

signals:
    // The picture is in: the pop-up may be shown.
    void completed();
    // The picture could not be fetched or decoded.
    void failed();
    void closeRequested();

private:
    QSize _pictureSize;
    PromotionEntry _entry;
    QString _pictureSource;
    bool _complete = false;
    bool _closeSent = false;
    PictureLoader *_loader = nullptr;
};
