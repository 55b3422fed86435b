#pragma once

#include "manager/PromotionEntry.h"

#include <QObject>

class NetManager;

// Decides once a run whether the promotion shows. It outlives the intro screen
// that starts it: the file arrives when the study room is already on show.
class PromotionCheck : public QObject
{
    Q_OBJECT

public:
    static inline const QString AD_PATH = QStringLiteral("ad/ad_contents.xml");

    static PromotionCheck *instance();

    // Loads the promotion file; runs at most once a run. Nothing happens when
    // the file cannot be loaded or read.
    void start(NetManager *net);
    // The promotion was closed with its close button: keep it away three days.
    void closedByLearner();
    bool started() const { return _started; }
    // Lets a test run the check again.
    void reset() { _started = false; }

signals:
    void promotionDue(const PromotionEntry &entry);

private:
    using QObject::QObject;
    bool _started = false;
};
