/*
 * Opens the tutor pop-up through the shared pop-up layer and remembers it in one static slot,
 * which show checks before building another and current reads; the two links go to the system's
 * URL opener and leave the pop-up in place.
 */
#include "view/container/TutorInfoContainer.h"

#include "appdata/AppSettings.h"
#include "platform/api/Platform.h"
#include "view/container/PopUpManager.h"

#include <QPointer>
#include <QUrl>

namespace {

QPointer<TutorInfoContainer> &openOne()
{
    // A QPointer becomes null when its object is deleted, so the slot cannot dangle.
    static QPointer<TutorInfoContainer> popUp;
    return popUp;
}

} // namespace

TutorInfoContainer::TutorInfoContainer(QObject *parent) : QObject(parent) {}

void TutorInfoContainer::show()
{
    PopUpManager *layer = PopUpManager::instance();
    // The object may outlive its time on the layer, so the layer is asked too.
    if (openOne() && layer->isOpen(openOne()))
        return;
    openOne() = new TutorInfoContainer;
    layer->addPopUp(openOne(),
                    QUrl(QStringLiteral("qrc:/Vembrik/qml/container/TutorInfoContainer.qml")));
}

TutorInfoContainer *TutorInfoContainer::current()
{
    return openOne() && PopUpManager::instance()->isOpen(openOne()) ? openOne().data() : nullptr;
}

void TutorInfoContainer::pressSocial()
{
    Platform::urlOpener()->openUrl(QUrl(AppSettings::TUTOR_PAGE_PROFILE()));
}

void TutorInfoContainer::pressVideo()
{
    Platform::urlOpener()->openUrl(QUrl(AppSettings::TUTOR_PAGE_LECTURE()));
}

void TutorInfoContainer::pressClose()
{
    PopUpManager::instance()->removePopUp(this);
}
