/*
 * Abstract exit hook whose code defaults to zero; subclasses supply the action.
 */
#pragma once

#include <QObject>

// Ends the app.
class AppExitService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AppExitService() override = default;

    virtual void exit(int code = 0) = 0;
};
