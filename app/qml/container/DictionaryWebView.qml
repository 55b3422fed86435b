import QtQuick
import QtWebView

// The dictionary's page in the native web view; loaded only when first opened.
WebView {
    id: web
    objectName: "dictionaryWebView"

    signal pageLoaded
    signal pageFailed

    onLoadingChanged: function (request) {
        if (request.status === WebView.LoadSucceededStatus)
            web.pageLoaded();
        else if (request.status === WebView.LoadFailedStatus)
            web.pageFailed();
    }
}
