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

    onVisibleChanged: {
        if (view.visible)
            player.play();
        else
            player.stop();
    }

    MediaPlayer {
        id: player
        source: view.movie ? view.movie.source : ""
        videoOutput: output

        onMediaStatusChanged: {
            if (!view.movie)
                return;
            if (player.mediaStatus === MediaPlayer.LoadedMedia || player.mediaStatus === MediaPlayer.BufferedMedia)
                view.movie.loaded();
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

    VideoOutput {
        id: output
        x: view.movie ? view.movie.frame.x : 0
        y: view.movie ? view.movie.frame.y : 0
        width: view.movie ? view.movie.frame.width : 0
        height: view.movie ? view.movie.frame.height : 0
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
