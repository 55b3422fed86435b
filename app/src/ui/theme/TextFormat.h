#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The look of a text: what a named label style or one of the shared text
// formats resolves to. Sizes are design units.
class TextFormat
{
    Q_GADGET
    QML_VALUE_TYPE(textFormat)
    Q_PROPERTY(QString styleName MEMBER styleName)
    Q_PROPERTY(QString font MEMBER font)
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(int size MEMBER size)
    Q_PROPERTY(bool bold MEMBER bold)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(qreal baselineShift MEMBER baselineShift)
    Q_PROPERTY(bool wordWrap MEMBER wordWrap)
    Q_PROPERTY(int horizontalAlignment MEMBER horizontalAlignment)
    Q_PROPERTY(int verticalAlignment MEMBER verticalAlignment)
    Q_PROPERTY(qreal leading MEMBER leading)
    Q_PROPERTY(qreal boxWidth MEMBER boxWidth)
    Q_PROPERTY(qreal boxHeight MEMBER boxHeight)

public:
    QString styleName; // empty for a default look
    QString font;      // the app's font name (MAIN_FONT or BOLD_FONT)
    QString family;    // the family that font resolves to
    int size = 24;
    bool bold = false;
    QColor color = Qt::black;
    qreal baselineShift = 0; // upward, in units
    bool wordWrap = false;
    int horizontalAlignment = Qt::AlignLeft;
    int verticalAlignment = Qt::AlignTop;
    qreal leading = 0;  // extra space between lines, in units
    qreal boxWidth = 0; // fixed text box, 0 for the text's own size
    qreal boxHeight = 0;

    bool operator==(const TextFormat &other) const;
    bool operator!=(const TextFormat &other) const { return !(*this == other); }
};
