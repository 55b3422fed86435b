#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the view needs to draw the loading spinner: whether it shows, and the
// "loading_" frames of the small sheet compiled into the app.
class SpinnerPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QUrl sheet READ sheet CONSTANT)
    Q_PROPERTY(QVariantList frames READ frames CONSTANT)
    Q_PROPERTY(qreal sheetScale READ sheetScale CONSTANT)
    Q_PROPERTY(int framesPerSecond READ framesPerSecond CONSTANT)
    Q_PROPERTY(qreal opacity READ opacity CONSTANT)

public:
    static SpinnerPresenter *create(QQmlEngine *, QJSEngine *);

    bool visible() const;
    QUrl sheet() const { return QUrl(QStringLiteral("qrc:/spinner/loading.png")); }
    // Frame rectangles in sheet pixels, in name order.
    QVariantList frames() const { return _frames; }
    qreal sheetScale() const { return _scale; }
    int framesPerSecond() const;
    qreal opacity() const;

signals:
    void visibleChanged();

private:
    explicit SpinnerPresenter(QObject *parent = nullptr);

    QVariantList _frames;
    qreal _scale = 1;
};
