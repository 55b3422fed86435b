#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The tutor introduction: the tutor's picture and links to the tutor's social
// and video pages. One at a time; the pages open in the system and the pop-up
// stays until its close button (or the back key) removes it.
class TutorInfoContainer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TutorInfoContainerBackend)
    QML_UNCREATABLE("Opened by the settings screen")

public:
    static inline const QString TITLE = QStringLiteral("선생님 소개");

    // Builds the pop-up and slides it in, unless one is open already.
    static void show();
    // The one open now, or null.
    static TutorInfoContainer *current();

    Q_INVOKABLE void pressSocial();
    Q_INVOKABLE void pressVideo();
    Q_INVOKABLE void pressClose();

private:
    explicit TutorInfoContainer(QObject *parent = nullptr);
};
