/*
 * Holds one visible flag and signals real changes only.
 */
#include "utils/ProcessIndicator.h"

ProcessIndicator::ProcessIndicator(QObject *parent) : QObject(parent) {}

ProcessIndicator *ProcessIndicator::shared()
{
    // Built on first use and owned here, so callers must not delete it.
    static ProcessIndicator indicator;
    return &indicator;
}

void ProcessIndicator::setVisible(bool visible)
{
    if (_visible == visible)
        return;
    _visible = visible;
    emit visibleChanged(visible);
}
