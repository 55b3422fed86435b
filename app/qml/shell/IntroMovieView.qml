import QtQuick
import QtMultimedia
import Vembrik

// The first run's movie over the starting app: full width, placed as the
// movie's frame asks. A first tap warns, a second one ends it.
Item {
    id: view
    objectName: "introMovie"

    property IntroMovieBackend movie

    visible: view.movie !== null && view.movie.playing
    // The player holds the movie's file.
    property bool holding: false

    // The source is set only while the movie plays: a start without the movie
    // opens no file and builds no decoder for it.
    onVisibleChanged: {
        if (view.visible) {
            // Played once loaded: a movie ended before then has no pipeline to stop.
            player.source = view.movie.source;
            view.holding = true;
        } else {
            view.release();
        }
    }

    // Stopping or clearing a movie that is still loading holds the UI thread
    // until the load is over (about a second here): a movie ended that
    // early is let go once it has loaded.
    function release() {
        if (view.visible || !view.holding || player.mediaStatus === MediaPlayer.LoadingMedia)
            return;
        player.stop();
        player.source = "";
        view.holding = false;
    }

    // Out of the player's own signal, so that stopping does not run inside it.
    Timer {
        id: lateRelease
        interval: 0
        onTriggered: view.release()
    }

    MediaPlayer {
        id: player
        objectName: "introPlayer"
        videoOutput: output

        onMediaStatusChanged: {
            if (!view.visible) {
                lateRelease.restart();
                return;
            }
            if (!view.movie)
                return;
            if (player.mediaStatus === MediaPlayer.LoadedMedia || player.mediaStatus === MediaPlayer.BufferedMedia) {
                if (player.playbackState !== MediaPlayer.PlayingState)
                    player.play();
                view.movie.loaded();
            }
            else if (player.mediaStatus === MediaPlayer.EndOfMedia)
                view.movie.reachedEnd();
            else if (player.mediaStatus === MediaPlayer.InvalidMedia)
                view.movie.failed();
        }
        // A movie that cannot play must not hold the app, nor count as seen.
        onErrorOccurred: {
            if (view.movie)
                view.movie.failed();
        }
    }

    // The movie is made for a 480 x 856 frame: shown at the full width, a
    // little below the centre.
    VideoOutput {
        id: output
        objectName: "introFrame"

        readonly property real k: view.width / 480

        width: view.width
        height: 856 * output.k
        y: (view.height - output.height) / 2 + 28 * output.k
        fillMode: VideoOutput.Stretch
    }

    // A first tap warns, a second one ends the movie.
    TapArea {
        anchors.fill: parent
        name: "동영상 건너뛰기"
        onActivated: {
            if (view.movie)
                view.movie.tap();
        }
    }
}
