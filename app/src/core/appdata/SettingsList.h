#pragma once

// The build settings of the app: one row a setting (type, accessor, key in the
// settings file, development default). The defaults point at the local server;
// a settings file read at start on the desktop can point the app elsewhere.
// Rows marked SECRET are never logged.
#define VEMBRIK_SETTINGS(X)                                                                        \
    X(QString, SITE_FTP, "siteFtp", QStringLiteral("http://127.0.0.1:8470/content/"), PLAIN)       \
    X(QString, REMOTE_URL, "remoteUrl", QStringLiteral("http://127.0.0.1:8470/10"), PLAIN)         \
    X(QString, CIPHER_KEY, "cipherKey", QStringLiteral("Vb1kD3v8"), SECRET)                        \
    X(int, SHIFT_EVEN, "shiftEven", 3, PLAIN)                                                      \
    X(int, SHIFT_ODD, "shiftOdd", 5, PLAIN)                                                        \
    X(bool, ALLOW_HTTP, "allowHttp", true, PLAIN)                                                  \
    X(QString, APP_ID_ANDROID, "appIdAndroid", QStringLiteral(VEMBRIK_ANDROID_APP_ID), PLAIN)      \
    X(QString, APP_ID_IOS, "appIdIos", QStringLiteral("1480523190"), PLAIN)                        \
    X(QString, APP_STORE_PAGE, "appStorePage", QStringLiteral("https://apps.apple.com/app/id"),    \
      PLAIN)                                                                                       \
    X(QString, SUPPORT_MAIL, "supportMail", QStringLiteral("support@plendix.net"), PLAIN)          \
    X(QString, TUTOR_PAGE_PROFILE, "tutorPageProfile",                                             \
      QStringLiteral("http://127.0.0.1:8470/content/tutor/profile.html"), PLAIN)                   \
    X(QString, TUTOR_PAGE_LECTURE, "tutorPageLecture",                                             \
      QStringLiteral("http://127.0.0.1:8470/content/tutor/lecture.html"), PLAIN)                   \
    X(QString, DICTIONARY_BASE, "dictionaryBase", QStringLiteral("http://127.0.0.1:8470/dict/"),   \
      PLAIN)
