#pragma once

#include "theme/TextFormat.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The look of a button-like control (button, list row, toggle thumb or track):
// what a named button style resolves to. Pictures are image URLs, sizes design
// units; a grid is the stretchable centre of the skin (empty: no slicing).
class ButtonSkin
{
    Q_GADGET
    QML_VALUE_TYPE(buttonSkin)
    Q_PROPERTY(QString styleName MEMBER styleName)
    Q_PROPERTY(QString upSkin MEMBER upSkin)
    Q_PROPERTY(QString downSkin MEMBER downSkin)
    Q_PROPERTY(QRectF skinGrid MEMBER skinGrid)
    Q_PROPERTY(QRectF downSkinGrid MEMBER downSkinGrid)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString selectedIcon MEMBER selectedIcon)
    Q_PROPERTY(TextFormat label MEMBER label)
    Q_PROPERTY(QColor downLabelColor MEMBER downLabelColor)
    Q_PROPERTY(bool hasLabel MEMBER hasLabel)
    Q_PROPERTY(qreal labelOffsetY MEMBER labelOffsetY)
    Q_PROPERTY(qreal labelHeight MEMBER labelHeight)
    Q_PROPERTY(qreal downScale MEMBER downScale)
    Q_PROPERTY(qreal paddingTop MEMBER paddingTop)
    Q_PROPERTY(qreal paddingBottom MEMBER paddingBottom)
    Q_PROPERTY(qreal paddingLeft MEMBER paddingLeft)
    Q_PROPERTY(qreal paddingRight MEMBER paddingRight)
    Q_PROPERTY(qreal gap MEMBER gap)
    Q_PROPERTY(qreal minWidth MEMBER minWidth)
    Q_PROPERTY(qreal minHeight MEMBER minHeight)
    Q_PROPERTY(qreal minTouchWidth MEMBER minTouchWidth)
    Q_PROPERTY(qreal minTouchHeight MEMBER minTouchHeight)
    Q_PROPERTY(qreal fixedWidth MEMBER fixedWidth)
    Q_PROPERTY(qreal fixedHeight MEMBER fixedHeight)
    Q_PROPERTY(bool keepsOwnSize MEMBER keepsOwnSize)
    Q_PROPERTY(bool accessoryAtEdge MEMBER accessoryAtEdge)

public:
    QString styleName; // empty for a default look
    QString upSkin;
    QString downSkin; // empty: the up skin in every state
    QRectF skinGrid;
    QRectF downSkinGrid;
    QString icon;
    QString selectedIcon;
    TextFormat label;
    QColor downLabelColor; // invalid: the label colour in every state
    bool hasLabel = true;
    qreal labelOffsetY = 0; // downward; negative raises the label
    qreal labelHeight = 0;  // 0: the label's own height
    qreal downScale = 1;
    qreal paddingTop = 0;
    qreal paddingBottom = 0;
    qreal paddingLeft = 0;
    qreal paddingRight = 0;
    qreal gap = 0;
    qreal minWidth = 0;
    qreal minHeight = 0;
    qreal minTouchWidth = 0;
    qreal minTouchHeight = 0;
    qreal fixedWidth = 0; // 0: sized by content and minimums
    qreal fixedHeight = 0;
    bool keepsOwnSize = false; // toggle parts: the skin's own size, no minimums
    bool accessoryAtEdge = false;
};
