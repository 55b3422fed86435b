import QtQuick
import QtWebView

// The dictionary's page in the native web view; loaded only when first opened.
// The stage is scaled to the window; the web view lays its page out in device
// pixels, so it is sized in them and scaled back to fill its place; the page
// is zoomed to the design space, as the cards are.
Item {
    id: holder

    property alias url: web.url
    readonly property real deviceScale: holder.Window.width > 0 ? holder.Window.width / 640 : 1

    // The page's CSS pixel becomes a design unit: its width is the design width.
    readonly property string zoomScript: "document.documentElement.style.zoom = String(window.innerWidth / 640); true"

    signal pageLoaded
    signal pageFailed

    WebView {
        id: web
        objectName: "dictionaryWebView"
        width: holder.width * holder.deviceScale
        height: holder.height * holder.deviceScale
        scale: 1 / holder.deviceScale
        transformOrigin: Item.TopLeft

        onLoadingChanged: function (request) {
            if (request.status === WebView.LoadSucceededStatus) {
                // Shown once zoomed, so the page never shows at its device size.
                web.runJavaScript(holder.zoomScript, function () {
                    holder.pageLoaded();
                });
            } else if (request.status === WebView.LoadFailedStatus) {
                holder.pageFailed();
            }
        }
    }
}
