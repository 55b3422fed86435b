/*
 * Loads the promotion file and emits promotionDue if its entry is switched on and was not closed
 * too recently.
 */
#include "manager/PromotionCheck.h"

#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "net/NetManager.h"

PromotionCheck *PromotionCheck::instance()
{
    static PromotionCheck *check = new PromotionCheck;
    return check;
}

void PromotionCheck::start(NetManager *net)
{
    if (_started || !net)
        return;
    // Set before the load and left set if it fails, so a later start() does not try again unless
    // reset() is called.
    _started = true;
    net->loadURL(NetManager::SITE_FTP() + AD_PATH, this, [this](const QString &text) {
        const std::optional<PromotionEntry> entry = PromotionEntry::parse(text);
        if (!entry || !entry->isOn())
            return;
        if (!PromotionEntry::isDue(LocalSaveData::closeAdTimeStamp(), AppSettings::nowTime()))
            return;
        emit promotionDue(*entry);
    });
}

void PromotionCheck::closedByLearner()
{
    LocalSaveData::setCloseAdTimeStamp(AppSettings::nowTime());
}
