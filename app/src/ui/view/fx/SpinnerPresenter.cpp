/*
 * Reads the spinner's frame rectangles once from the compiled-in atlas and passes on the shared
 * ProcessIndicator's visibility, speed and opacity to QML.
 */
#include "view/fx/SpinnerPresenter.h"

#include "theme/TextureAtlas.h"
#include "utils/ProcessIndicator.h"

#include <QFile>
#include <QQmlEngine>
#include <QRectF>

SpinnerPresenter::SpinnerPresenter(QObject *parent) : QObject(parent)
{
    // If the list cannot be opened or parsed, there are no frames and the scale stays 1.
    QFile list(QStringLiteral(":/spinner/loading.xml"));
    if (list.open(QIODevice::ReadOnly)) {
        TextureAtlas atlas;
        if (atlas.parse(list.readAll(), 1)) {
            _scale = atlas.scale();
            QStringList names = atlas.names();
            // This is text order, so "loading_10" would come before "loading_2"; frame numbers
            // need equal width to play in sequence.
            names.sort();
            for (const QString &name : std::as_const(names)) {
                if (name.startsWith(QLatin1String("loading_")))
                    _frames.append(QRectF(atlas.frame(name)));
            }
        }
    }
    connect(ProcessIndicator::shared(), &ProcessIndicator::visibleChanged, this,
            &SpinnerPresenter::visibleChanged);
}

SpinnerPresenter *SpinnerPresenter::create(QQmlEngine *, QJSEngine *)
{
    static SpinnerPresenter *presenter = new SpinnerPresenter;
    // Without this the QML engine could delete the instance that the static pointer still holds.
    QQmlEngine::setObjectOwnership(presenter, QQmlEngine::CppOwnership);
    return presenter;
}

bool SpinnerPresenter::visible() const
{
    return ProcessIndicator::shared()->visible();
}

int SpinnerPresenter::framesPerSecond() const
{
    return ProcessIndicator::FRAMES_PER_SECOND;
}

qreal SpinnerPresenter::opacity() const
{
    return ProcessIndicator::OPACITY;
}
