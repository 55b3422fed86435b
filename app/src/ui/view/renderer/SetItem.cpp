/*
 * Holds the state of one set button and derives its picture, title, status text and spoken name
 * from it. Both assign methods store their fields first and end in setStatusCode(), which builds
 * the status text and emits the one signal that covers them. The static statusOf() and
 * timeLeftText() are pure calculations on a progress row or a time. Glow has its own signal and is
 * left alone by assignment.
 */
#include "view/renderer/SetItem.h"

#include "appdata/AppSettings.h"
#include "utils/NumberFormat.h"

#include <algorithm>

SetItem::SetItem(int index, int statusCode, double pushTime, QObject *parent)
    : QObject(parent), _index(index), _pushTime(pushTime)
{
    // Goes last because a booked status computes its text from the push time, which must already
    // be set.
    setStatusCode(statusCode);
}

SetItem *SetItem::placeholder(int index, double opacity, QObject *parent)
{
    auto *item = new SetItem(index, NOT_STUDIED, 0, parent);
    item->assignPlaceholder(index, opacity);
    return item;
}

void SetItem::assign(int index, int statusCode, double pushTime)
{
    _index = index;
    _pushTime = pushTime;
    _placeholder = false;
    _opacity = 1;
    setStatusCode(statusCode);
}

void SetItem::assignPlaceholder(int index, double opacity)
{
    _index = index;
    _pushTime = 0;
    _placeholder = true;
    _opacity = opacity;
    setStatusCode(NOT_STUDIED);
}

QStringList SetItem::pictureNames()
{
    QStringList names;
    // Status codes count from 0 and pictures from 1, so the loop gives btnStudy1_n to btnStudy4_n,
    // matching picture().
    for (int status = NOT_STUDIED; status <= REVIEW_DUE; ++status)
        names.append(QStringLiteral("btnStudy%1_n").arg(status + 1));
    return names;
}

// Later checks override earlier ones: studied, then booked, then due. With now at 1000, a push
// time of 500 is due and 2000 is booked, even when progress is 1023. With push time 0, progress
// 1023 is studied, and a lower progress is due if repeat is above 0, otherwise not studied.
int SetItem::statusOf(int progress, int repeat, double pushtime, double now)
{
    // A review time that has passed is due whatever the repeat count (a booking
    // without a finished pass, or a migrated row, has repeat 0).
    const bool due =
        (pushtime > 0 && pushtime < now) || (repeat > 0 && pushtime == 0 && progress != 1023);
    int status = NOT_STUDIED;
    if (progress == 1023)
        status = STUDIED;
    if (pushtime > 0)
        status = REVIEW_BOOKED;
    if (due)
        status = REVIEW_DUE;
    return status;
}

// Both times are in milliseconds. Above one day, the whole days are counted and one is added: 25
// hours is 90000000, which gives 1 + 1 and reads "2일". Exactly one day is not above the limit and
// goes to the hour format as 86400 seconds.
QString SetItem::timeLeftText(double pushTime, double now)
{
    // Never a negative countdown, should the moment pass between two redraws.
    const qint64 left = std::max<qint64>(0, qint64(pushTime - now));
    if (left > 86400000)
        return QString::number(left / 86400000 + 1) + QStringLiteral("일");
    return NumberFormat::secondToHour3(left / 1000);
}

void SetItem::setStatusCode(int code)
{
    // There is no check for an unchanged code: the signal also announces the index, push time,
    // placeholder and opacity, which may have changed under the same status.
    _statusCode = code;
    switch (code) {
    case STUDIED:
        _statusText = QStringLiteral("학 습");
        break;
    case REVIEW_BOOKED:
        _statusText = timeLeftText(_pushTime, AppSettings::nowTime());
        break;
    case REVIEW_DUE:
        _statusText = QStringLiteral("복 습");
        break;
    default:
        _statusText = QStringLiteral("미학습");
        break;
    }
    emit statusChanged();
}

QString SetItem::spokenName() const
{
    const QString set =
        QStringLiteral("세트 ") + QString::number(_index + 1) + QStringLiteral(", ");
    switch (_statusCode) {
    case STUDIED:
        return set + QStringLiteral("학습 완료");
    case REVIEW_BOOKED:
        // Reuses the text worked out when the status was set, so the spoken time matches the shown
        // one and does not count down by itself.
        return set + QStringLiteral("복습까지 ") + _statusText + QStringLiteral(" 남음");
    case REVIEW_DUE:
        return set + QStringLiteral("복습할 차례");
    default:
        return set + QStringLiteral("미학습");
    }
}

QString SetItem::picture() const
{
    return QStringLiteral("btnStudy%1_n").arg(_statusCode + 1);
}

void SetItem::setGlow(bool glow)
{
    if (_glow == glow)
        return;
    _glow = glow;
    emit glowChanged();
}

void SetItem::press()
{
    // A placeholder swallows the press, so listeners hear from real sets only.
    if (!_placeholder)
        emit pressed(this);
}
