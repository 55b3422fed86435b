#pragma once

#include "view/screens/BaseScreen.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class SettingRowModel;

// The settings menu: the alarm, background-play and keep-screen-on switches,
// the tutor introduction, the contact mail, the store rating, deleting the
// cached content, and the version.
class SettingScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingScreenBackend)
    Q_PROPERTY(SettingRowModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)

public:
    static inline const QString ALARM_ON_TOAST = QStringLiteral("알림이 설정되었습니다.");
    static inline const QString ALARM_OFF_TOAST = QStringLiteral("알림이 해제되었습니다.");
    static inline const QString DELETED_TOAST = QStringLiteral("삭제되었습니다.");

    explicit SettingScreen(QObject *parent = nullptr);

    // Reads the stored flags into the switches and fills in the version.
    void initialize() override;
    // Pop-ups first; then the screen closes.
    void backKey() override;

    // A row pressed outside its switch: the row's action, every time.
    Q_INVOKABLE void pressRow(int row);
    // A switch moved to on or off.
    Q_INVOKABLE void setSwitch(int row, bool on);
    Q_INVOKABLE void pressClose() { backKey(); }

    SettingRowModel *rows() const { return _rows; }
    QString versionText() const { return _versionText; }

    // The store page of the app: the App Store on iOS, Google Play on
    // Android; a desktop build opens the App Store's web page.
    static QUrl ratingUrl(bool isIOS, bool isDesktop);
    static bool isDesktopBuild();
    // Starts deleting the cache; false when there is nothing to delete.
    static bool removeCache();

signals:
    void versionTextChanged();

private:
    void setAlarm(bool on);
    void setBackgroundPlay(bool on);
    void setWakeScreen(bool on);
    void openMail();

    SettingRowModel *_rows;
    QString _versionText;
};
