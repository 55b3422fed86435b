#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The movie of the very first run, over the starting app. It ends at its last
// frame, on a second tap, or when the app leaves the foreground; ending it
// marks the first run as over.
class IntroMovie : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(IntroMovieBackend)
    QML_UNCREATABLE("Started by the start sequence")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(QUrl source READ source CONSTANT)

public:
    static inline const QString TAP_TOAST =
        QStringLiteral("한번 더 누르면 동영상재생이 종료 됩니다.");

    explicit IntroMovie(const QString &installDir, QObject *parent = nullptr);

    bool playing() const { return _playing; }
    QUrl source() const;

    void start();
    // The view reports that the movie has loaded and can be tapped.
    Q_INVOKABLE void loaded();
    Q_INVOKABLE void tap();
    // The last frame was reached.
    Q_INVOKABLE void reachedEnd() { end(); }
    // The movie cannot be played: it goes away but is not counted as seen.
    Q_INVOKABLE void failed();
    void end();

signals:
    void playingChanged();
    void ended();

private:
    void finish(bool seen);

    QString _installDir;
    bool _playing = false;
    bool _loaded = false;
    int _taps = 0;
};
