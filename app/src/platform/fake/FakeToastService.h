/*
 * Records shown and withdrawn texts, while still announcing each toast by signal and passing each
 * withdrawal on to the base class.
 */
#pragma once

#include "platform/api/ToastService.h"

#include <QStringList>

class FakeToastService : public ToastService
{
    Q_OBJECT
public:
    using ToastService::ToastService;

    void show(const QString &text) override
    {
        texts.append(text);
        emit toastRequested(text);
    }

    void withdraw(const QString &text) override
    {
        withdrawn.append(text);
        ToastService::withdraw(text);
    }

    QStringList texts;
    QStringList withdrawn;
};
