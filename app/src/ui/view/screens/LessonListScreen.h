#pragma once

#include "view/renderer/LessonListItem.h"
#include "view/renderer/LessonListModel.h"
#include "view/screens/BaseScreen.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// All 25 lessons with their best quiz scores; choosing one opens the study
// room on it and remembers it across runs.
class LessonListScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LessonListScreenBackend)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString columnHeading READ columnHeading CONSTANT)
    Q_PROPERTY(LessonListModel *rows READ rows CONSTANT)

public:
    static inline const QString TITLE = QStringLiteral("벰브릭 영단어");
    static inline const QString COLUMN_HEADING =
        QStringLiteral("         StudyRoom                             Test");

    explicit LessonListScreen(QObject *parent = nullptr);

    void initialize() override;
    void backKey() override;

    // A tap on a row; ignored while the list is still scrolling.
    Q_INVOKABLE void choose(int rowIndex, bool scrolling = false);

    QString title() const { return TITLE; }
    QString columnHeading() const { return COLUMN_HEADING; }
    const QList<LessonListItem> &items() const { return _rows->items(); }
    // For each row: text and background picture.
    LessonListModel *rows() const { return _rows; }
    int selectedRow() const { return _rows->selected(); }

private:
    LessonListModel *_rows;
};
