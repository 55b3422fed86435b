#pragma once

#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QRect>
#include <QStringList>

class PictureProvider;

// A loop of frames over a backdrop (pictures of the "assets" folders), drawn
// as two textures at the pixels the item covers: the still picture, and over
// it the one part that differs between the frames. A new frame changes only
// that part, so a frame of the window redraws only it; where the backdrop is
// solid the part is opaque and nothing beneath it is drawn.
class FrameLoop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
    Q_PROPERTY(QStringList frames READ frames WRITE setFrames NOTIFY framesChanged)
    Q_PROPERTY(int frame READ frame WRITE setFrame NOTIFY frameChanged)
    // Which of the two it draws: both, or one, so that the still picture can
    // lie in a texture drawn once while the moving part is drawn above it.
    Q_PROPERTY(Part part READ part WRITE setPart NOTIFY partChanged)
    // Device pixels a design unit covers; the pictures are made that large.
    Q_PROPERTY(
        qreal pixelsPerUnit READ pixelsPerUnit WRITE setPixelsPerUnit NOTIFY pixelsPerUnitChanged)
    // The part the frames change, in the item's units; empty while nothing moves.
    Q_PROPERTY(QRectF movingRect READ movingRect NOTIFY picturesChanged)
    // The pictures' size in pixels, and whether the moving part covers all beneath it.
    Q_PROPERTY(QSize pixelSize READ pixelSize NOTIFY picturesChanged)
    Q_PROPERTY(bool movingOpaque READ movingOpaque NOTIFY picturesChanged)

public:
    enum class Part { Whole, Still, Moving };
    Q_ENUM(Part)

    explicit FrameLoop(QQuickItem *parent = nullptr);

    QString backdrop() const { return _backdrop; }
    void setBackdrop(const QString &name);
    QStringList frames() const { return _frames; }
    void setFrames(const QStringList &names);
    int frame() const { return _frame; }
    void setFrame(int frame);
    Part part() const { return _part; }
    void setPart(Part part);
    qreal pixelsPerUnit() const { return _pixelsPerUnit; }
    void setPixelsPerUnit(qreal pixelsPerUnit);

    QRectF movingRect() const;
    QSize pixelSize() const { return _still.size(); }
    bool movingOpaque() const;

signals:
    void backdropChanged();
    void framesChanged();
    void frameChanged();
    void partChanged();
    void pixelsPerUnitChanged();
    void picturesChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void updatePolish() override;

private:
    void rebuild();
    void build();
    PictureProvider *provider() const;

    QString _backdrop;
    QStringList _frames;
    int _frame = 0;
    Part _part = Part::Whole;
    qreal _pixelsPerUnit = 1;

    // The first frame over the backdrop with the moving part cut out, and
    // each frame's moving part over the backdrop.
    QImage _still;
    QList<QImage> _moving;
    QRect _box;
    bool _texturesDirty = true;
    bool _buildDue = false;
};
