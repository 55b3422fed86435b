#include "view/container/ADContainer.h"

#include "Root.h"
#include "appdata/AppSettings.h"
#include "net/NetManager.h"
#include "net/PictureLoader.h"
#include "platform/api/Platform.h"

#include <QBuffer>
#include <QUrl>

ADContainer::ADContainer(const PromotionEntry &entry, QObject *parent)
    : QObject(parent), _entry(entry)
{
    if (!_entry.isOn())
        return;
    NetManager *net = Root::netManager();
    _loader = new PictureLoader(net ? net->network() : nullptr, this);
    connect(_loader, &PictureLoader::loaded, this, &ADContainer::setPicture);
    connect(_loader, &PictureLoader::failed, this, &ADContainer::failed);
    _loader->load(_entry.imgurl);
}

ADContainer::~ADContainer() = default;

QString ADContainer::marketUrl(const PromotionEntry &entry, bool isIOS)
{
    return isIOS ? entry.marketUrlIos : entry.marketUrlAnd;
}

void ADContainer::setPicture(const QImage &picture)
{
    if (_complete || picture.isNull())
        return;
    // Handed to the view as a data URL of a picture already decoded here, so
    // the view shows exactly what was checked.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        emit failed();
        return;
    }
    _pictureSource = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    _pictureSize = picture.size();
    _complete = true;
    emit completed();
}

void ADContainer::pressPicture()
{
    if (!_complete)
        return;
    // The address comes from a downloaded file: the opener lets only web and
    // store links through.
    Platform::urlOpener()->openUrl(QUrl(marketUrl(_entry, AppSettings::isIOS)));
}

void ADContainer::pressClose()
{
    if (_closeSent)
        return;
    _closeSent = true;
    emit closeRequested();
}
