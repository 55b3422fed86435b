#pragma once

#include "platform/api/ToastService.h"

#include <QStringList>

// Toasts drawn by the app's overlay, which listens to toastRequested.
class DesktopToastService : public ToastService
{
    Q_OBJECT
public:
    static constexpr int KEPT_TEXTS = 8;

    using ToastService::ToastService;

    void show(const QString &text) override;
    // The latest texts shown, oldest first.
    QStringList recentTexts() const { return _recentTexts; }

private:
    QStringList _recentTexts;
};
