#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One set button of the study room's strip. Each slot of the strip keeps its
// button; assigning a set re-skins it and, for a booked review, computes the
// time left once.
class SetItem : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SetItemBackend)
    QML_UNCREATABLE("Made by the study room")
    Q_PROPERTY(int index READ index NOTIFY statusChanged)
    Q_PROPERTY(int statusCode READ statusCode WRITE setStatusCode NOTIFY statusChanged)
    Q_PROPERTY(double pushTime READ pushTime WRITE setPushTime NOTIFY statusChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY statusChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool statusTextVisible READ statusTextVisible NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(QString spokenName READ spokenName NOTIFY statusChanged)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY glowChanged)
    Q_PROPERTY(bool placeholder READ placeholder NOTIFY statusChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY statusChanged)

public:
    enum Status { NOT_STUDIED = 0, STUDIED = 1, REVIEW_BOOKED = 2, REVIEW_DUE = 3 };

    SetItem(int index, int statusCode, double pushTime, QObject *parent = nullptr);
    // A stand-in for a set of the neighbouring month: status 0, does nothing.
    static SetItem *placeholder(int index, double opacity, QObject *parent);

    // Shows another set (or a stand-in) in this button.
    void assign(int index, int statusCode, double pushTime);
    void assignPlaceholder(int index, double opacity);

    int index() const { return _index; }
    int statusCode() const { return _statusCode; }
    void setStatusCode(int code);
    double pushTime() const { return _pushTime; }
    void setPushTime(double ms) { _pushTime = ms; }
    QString picture() const;
    QString statusText() const { return _statusText; }
    bool statusTextVisible() const { return _statusCode == REVIEW_BOOKED; }
    QString title() const { return QStringLiteral(" Set ") + QString::number(_index + 1); }
    // The set and its status as a screen reader says them.
    QString spokenName() const;
    bool glow() const { return _glow; }
    void setGlow(bool glow);
    bool placeholder() const { return _placeholder; }
    double opacity() const { return _opacity; }

    Q_INVOKABLE void press();

    // Every picture a set button can show.
    static QStringList pictureNames();
    // The status of a progress row at now: 0 to 3.
    static int statusOf(int progress, int repeat, double pushtime, double now);
    // The time left until a booked review: days above one day, else hh:mm.
    static QString timeLeftText(double pushTime, double now);

signals:
    void pressed(SetItem *item);
    void statusChanged();
    void glowChanged();

private:
    int _index;
    int _statusCode = NOT_STUDIED;
    double _pushTime;
    QString _statusText;
    bool _glow = false;
    bool _placeholder = false;
    double _opacity = 1;
};
