/*
 * Composes the frames into one still picture and a small moving part, then draws them as scene
 * graph textures. Changes to the inputs or the size go through rebuild() to a polish, where
 * build() makes the images; updatePaintNode() then turns them into textures. A new frame number
 * skips all that and only selects another texture. updatePaintNode() runs while the GUI thread is
 * blocked, so it reads the images and flags without a lock.
 */
#include "theme/FrameLoop.h"

#include "theme/BaseTheme.h"
#include "theme/PictureProvider.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The pictures last made: the two parts of one loop share them, uncopied.
struct Made
{
    QString key;
    // Used only to compare addresses, so pictures from another engine's provider are not reused.
    const PictureProvider *provider = nullptr;
    QImage still;
    QList<QImage> moving;
    QRect box;
};

// Where two pictures of one size differ.
QRect differing(const QImage &a, const QImage &b)
{
    // The bounds start inside out, so the first differing pixel sets all four, and right stays -1
    // when there is none. Both images must have the same size and 32-bit pixels, because rows are
    // read as QRgb.
    int left = a.width(), right = -1, top = a.height(), bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] != lb[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both corners are inclusive: a single differing pixel gives a 1 by 1 rectangle.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The textures live as long as the node: a new frame only points the moving
// part's node at another of them.
class LoopNode : public QSGNode
{
public:
    std::vector<std::unique_ptr<QSGTexture>> textures;
    QSGImageNode *still = nullptr;
    QSGImageNode *moving = nullptr;
    // Index of frame 0's texture: 1 when the still picture is drawn too, 0 when only the moving
    // part is.
    std::size_t firstMoving = 0;
};

} // namespace

FrameLoop::FrameLoop(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void FrameLoop::setBackdrop(const QString &name)
{
    if (_backdrop == name)
        return;
    _backdrop = name;
    emit backdropChanged();
    rebuild();
}

void FrameLoop::setFrames(const QStringList &names)
{
    if (_frames == names)
        return;
    _frames = names;
    emit framesChanged();
    rebuild();
}

void FrameLoop::setFrame(int frame)
{
    if (_frame == frame)
        return;
    _frame = frame;
    emit frameChanged();
    // The frame number has no visible effect with fewer than two moving pictures or when only the
    // still part is drawn, so no repaint is requested.
    if (_moving.size() > 1 && _part != Part::Still)
        update();
}

void FrameLoop::setPart(Part part)
{
    if (_part == part)
        return;
    _part = part;
    emit partChanged();
    // The composed images serve every part, so only the nodes and textures are made again, not the
    // pictures.
    _texturesDirty = true;
    update();
}

void FrameLoop::setPixelsPerUnit(qreal pixelsPerUnit)
{
    if (qFuzzyCompare(_pixelsPerUnit, pixelsPerUnit))
        return;
    _pixelsPerUnit = pixelsPerUnit;
    emit pixelsPerUnitChanged();
    rebuild();
}

QRectF FrameLoop::movingRect() const
{
    if (_box.isEmpty() || _still.isNull())
        return {};
    // Converts pixels to item units: for a still picture 200 pixels wide on an item 100 units
    // wide, sx is 0.5, and a box starting at pixel 40 starts at unit 20.
    const qreal sx = width() / _still.width(), sy = height() / _still.height();
    return {_box.x() * sx, _box.y() * sy, _box.width() * sx, _box.height() * sy};
}

bool FrameLoop::movingOpaque() const
{
    // build() converts either all the moving pictures to a format without alpha or none, so the
    // first speaks for all.
    return !_moving.isEmpty() && !_moving.first().hasAlphaChannel();
}

void FrameLoop::componentComplete()
{
    QQuickItem::componentComplete();
    rebuild();
}

void FrameLoop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves its pictures valid; only a new size needs them made again.
    if (newGeometry.size() != oldGeometry.size())
        rebuild();
}

PictureProvider *FrameLoop::provider() const
{
    QQmlEngine *engine = qmlEngine(this);
    return engine
               ? dynamic_cast<PictureProvider *>(engine->imageProvider(BaseTheme::ASSETS_PROVIDER))
               : nullptr;
}

void FrameLoop::rebuild()
{
    // Once before the next frame, however many of its inputs changed.
    _buildDue = true;
    polish();
}

void FrameLoop::updatePolish()
{
    if (std::exchange(_buildDue, false))
        build();
}

void FrameLoop::build()
{
    // A build that falls due before the properties are all set is dropped here;
    // componentComplete() requests another.
    if (!isComponentComplete())
        return;
    _still = {};
    _moving.clear();
    _box = {};
    // An item 100 units wide at 2.5 pixels a unit gets pictures 250 pixels wide.
    const QSize pixels(qRound(width() * _pixelsPerUnit), qRound(height() * _pixelsPerUnit));
    PictureProvider *pictures = provider();
    // The room's two parts of one loop are made from the same pictures.
    static Made last;
    const QString key = _backdrop + u'|' + _frames.join(u'|') + u'|' +
                        QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    if (pictures && !pixels.isEmpty() && last.key == key && last.provider == pictures) {
        _still = last.still;
        _moving = last.moving;
        _box = last.box;
    } else if (pictures && !pixels.isEmpty()) {
        // Brings each picture to the same size and 32-bit format, which differing() relies on. The
        // pixel ratio of 1 makes drawImage() lay pixel on pixel.
        const auto loaded = [&](const QString &name) {
            QImage image = name.isEmpty() ? QImage() : pictures->picture(name);
            if (image.isNull())
                return image;
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(1);
            return image;
        };
        QImage backdrop = loaded(_backdrop);
        if (backdrop.isNull()) {
            backdrop = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            backdrop.fill(Qt::transparent);
        }
        QList<QImage> composed;
        for (const QString &name : std::as_const(_frames)) {
            // Shares the backdrop's data until the painter writes to it, which detaches a copy, so
            // each frame starts from a clean backdrop.
            QImage frame = backdrop;
            const QImage over = loaded(name);
            if (!over.isNull()) {
                QPainter painter(&frame);
                painter.drawImage(0, 0, over);
            }
            composed.append(frame);
        }
        // Without frames the backdrop alone is the picture; the box stays empty and nothing moves.
        if (composed.isEmpty())
            composed.append(backdrop);
        // Comparing with the first frame is enough: a pixel that matches it in every frame never
        // changes. The box is the union of all the differences.
        for (const QImage &frame : std::as_const(composed))
            _box |= differing(composed.first(), frame);
        _still = composed.first();
        if (!_box.isEmpty()) {
            // The moving part is drawn over a hole, so a frame's own
            // transparent pixels show what lies beneath the loop, not frame 0.
            QPainter painter(&_still);
            // Clearing detaches _still from composed.first(), so the copies taken below still
            // contain frame 0's full pixels.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(_box, Qt::transparent);
            painter.end();
            bool opaque = true;
            for (const QImage &frame : std::as_const(composed)) {
                _moving.append(frame.copy(_box));
                opaque = opaque && PictureProvider::isSolid(_moving.last());
            }
            // One part with transparency keeps the alpha channel for all of them, since
            // movingOpaque() answers for the whole loop.
            if (opaque) {
                for (QImage &part : _moving)
                    part = part.convertToFormat(QImage::Format_RGB32);
            }
        }
        last = {key, pictures, _still, _moving, _box};
    }
    _texturesDirty = true;
    emit picturesChanged();
    update();
}

QSGNode *FrameLoop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<LoopNode *>(old);
    if (_still.isNull()) {
        delete node;
        return nullptr;
    }
    if (node && _texturesDirty) {
        // Deletes the child nodes and textures along with it; everything is then built from the
        // new images.
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = new LoopNode;
        const auto imageNode = [&](const QImage &first) {
            QSGImageNode *image = window()->createImageNode();
            // The pictures already have the pixel size of the item, so smoothing would only blur
            // them.
            image->setFiltering(QSGTexture::Nearest);
            node->textures.emplace_back(window()->createTextureFromImage(first));
            image->setTexture(node->textures.back().get());
            node->appendChildNode(image);
            return image;
        };
        if (_part != Part::Moving)
            node->still = imageNode(_still);
        if (_part != Part::Still && !_moving.isEmpty()) {
            node->moving = imageNode(_moving.first());
            node->firstMoving = node->textures.size() - 1;
            // All frames are uploaded at once, so stepping through the loop later needs no upload.
            for (qsizetype i = 1; i < _moving.size(); ++i)
                node->textures.emplace_back(window()->createTextureFromImage(_moving.at(i)));
        }
        _texturesDirty = false;
    }
    // Setting a node's rect marks it dirty even when it stays: only a new
    // frame may, and only the moving part's.
    if (node->still && node->still->rect() != boundingRect())
        node->still->setRect(boundingRect());
    if (node->moving) {
        const int count = int(_moving.size());
        // The double modulo maps any frame number into range, even a negative one: with 4 frames,
        // 5 gives 1, and -1 gives (-1 + 4) % 4 = 3.
        QSGTexture *texture =
            node->textures.at(node->firstMoving + ((_frame % count) + count) % count).get();
        if (node->moving->texture() != texture)
            node->moving->setTexture(texture);
        if (node->moving->rect() != movingRect())
            node->moving->setRect(movingRect());
    }
    return node;
}
